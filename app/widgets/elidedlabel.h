#pragma once
// A one-line label that gives way on a narrow window: it asks for the room
// of its whole text but takes less when there is none, down to the room of
// its first few characters and an ellipsis; it shows its text elided then and
// carries the whole text as its tool tip while it does. For plain text
// without indent. Its own style sheet may colour its text (a state shown in
// red or grey); its tool tip keeps the look's tool-tip colours all the same.

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The label is never narrower than its first characters characters and
    // the ellipsis, nor than its whole text when that is shorter.
    void setMinimumLength(int characters);
    // Where the ellipsis goes (at the end unless set).
    void setElideMode(Qt::TextElideMode mode);
    QSize minimumSizeHint() const override;
    // The text as it is drawn in the room the label has now.
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRoom() const;

    int minimumLength = 1;
    Qt::TextElideMode elideMode = Qt::ElideRight;
};
