#pragma once
// A short-lived label that slides up over the bottom of its parent window and
// removes itself.

#include <QLabel>

class Toast : public QLabel
{
    Q_OBJECT
public:
    Toast(QWidget *parent, const QString &text, int hMargin, int vMargin, const QString &styleSheet);

    void showAnimation();

    int startX() const { return x; }
    int startYPos() const { return startY; }
    int endYPos() const { return endY; }

private slots:
    void animationFinished();

private:
    int x = 0;
    int startY = 0;
    int endY = 0;
};
