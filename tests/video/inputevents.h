#pragma once
// Input events for the overlay and joystick tables: each row of a table is a
// list of these, sent to the widget in order as the window system would.

#include "gimbalpacer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

struct InputEvent {
    enum Kind { Press, Move, Release, DoubleClick, Wheel, Wait };
    Kind kind;
    QPoint pos;
    Qt::MouseButton button = Qt::LeftButton;
    int wheelDelta = 0;
};

inline InputEvent press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { return {InputEvent::Press, {x, y}, b}; }
// A move while the button is held (as in a drag that began in an earlier list).
inline InputEvent move(int x, int y, Qt::MouseButton b = Qt::LeftButton) { return {InputEvent::Move, {x, y}, b}; }
inline InputEvent release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { return {InputEvent::Release, {x, y}, b}; }
inline InputEvent doubleClick(int x, int y, Qt::MouseButton b = Qt::LeftButton) { return {InputEvent::DoubleClick, {x, y}, b}; }
inline InputEvent wheel(int delta) { return {InputEvent::Wheel, {10, 10}, Qt::NoButton, delta}; }
// The operator holds still until the widget's waiting gimbal command (they
// leave at most once per 200 ms) has gone out.
inline InputEvent pause() { return {InputEvent::Wait, {}, Qt::NoButton, 0}; }

// A double click as the window system delivers it.
inline std::vector<InputEvent> doubleClickSequence(int x, int y, Qt::MouseButton b = Qt::LeftButton)
{
    return {press(x, y, b), release(x, y, b), doubleClick(x, y, b), release(x, y, b)};
}

inline void sendInput(QWidget *w, const std::vector<InputEvent> &events)
{
    Qt::MouseButtons held;
    for (const InputEvent &e : events) {
        const QPointF global = w->mapToGlobal(e.pos);
        switch (e.kind) {
        case InputEvent::Press:
        case InputEvent::DoubleClick: {
            held |= e.button;
            QMouseEvent m(e.kind == InputEvent::Press ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick,
                          e.pos, global, e.button, held, Qt::NoModifier);
            QApplication::sendEvent(w, &m);
            break;
        }
        case InputEvent::Move: {
            QMouseEvent m(QEvent::MouseMove, e.pos, global, Qt::NoButton, held | e.button, Qt::NoModifier);
            QApplication::sendEvent(w, &m);
            break;
        }
        case InputEvent::Release: {
            held &= ~Qt::MouseButtons(e.button);
            QMouseEvent m(QEvent::MouseButtonRelease, e.pos, global, e.button, held, Qt::NoModifier);
            QApplication::sendEvent(w, &m);
            break;
        }
        case InputEvent::Wheel: {
            QWheelEvent m(e.pos, global, QPoint(), QPoint(0, e.wheelDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &m);
            break;
        }
        case InputEvent::Wait:
            if (const GimbalPacer *pacer = w->findChild<GimbalPacer *>())
                QTRY_VERIFY(!pacer->hasWaiting());
            break;
        }
    }
}

inline void sendKey(QWidget *w, QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent k(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &k);
}
