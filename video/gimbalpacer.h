#pragma once
// Paces an overlay's gimbal commands with GimbalRateLimiter on the GUI
// thread's clock and timers: nothing sleeps, a waiting command goes out by
// a single-shot timer.

#include "gimbalratelimiter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class GimbalPacer : public QObject
{
    Q_OBJECT
public:
    explicit GimbalPacer(QObject *parent = nullptr);

    void submit(const GimbalControl &command);
    bool hasWaiting() const { return limiter.releaseTime().has_value(); }

signals:
    void send(GimbalControl command);

private:
    void releaseDue();
    void schedule();

    GimbalRateLimiter limiter;
    QElapsedTimer clock;
    QTimer timer;
};
