#pragma once
// A modal box would hold a test inside its own event loop: while a
// ModalWatch lives, any modal box that opens is noted and closed, so the
// test fails on seen() instead of hanging.

#include <QApplication>
#include <QTimer>
#include <QWidget>

class ModalWatch
{
public:
    ModalWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modalSeen = true;
                modal->close();
            }
        });
        timer.start(50);
    }

    bool seen() const { return modalSeen; }

private:
    QTimer timer;
    bool modalSeen = false;
};
