#pragma once
// A short-lived label that slides up over the bottom of its parent window and
// removes itself.

#include <QLabel>

class QTimer;

class Toast : public QLabel
{
    Q_OBJECT
public:
    Toast(QWidget *parent, const QString &text, int hMargin, int vMargin, const QString &styleSheet);

    void showAnimation();
    // Shows text in place of the current one and starts the toast's time on
    // screen again: one toast window carries the latest line.
    void replaceText(const QString &text);

    int startX() const { return x; }
    int startYPos() const { return startY; }
    int endYPos() const { return endY; }

private slots:
    void animationFinished();

private:
    void placeLabel();

    QLabel *label = nullptr;
    QTimer *removal = nullptr;
    bool arrived = false;
    int x = 0;
    int startY = 0;
    int endY = 0;
};
