#pragma once
// Hints that look like hints. Qt 5.15's style sheets give a line edit's
// placeholder the colour of its text, so an empty field looks filled. Watching
// the whole application, this gives every line edit, after each palette the
// sheets set on it, a placeholder in the hint colour of its own text on its
// own field (Legibility::hintColour), so every kind of field in either look
// shows its hint apart from what is typed.

#include <QObject>

class HintColours : public QObject
{
    Q_OBJECT
public:
    explicit HintColours(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
