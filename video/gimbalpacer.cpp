/*
 * Drives GimbalRateLimiter from a clock started at construction. submit offers a command and emits
 * it at once when the limiter allows. After every offer or release, schedule arms the single-shot
 * timer for the waiting command's release time, and its timeout calls releaseDue.
 */
#include "gimbalpacer.h"

#include <algorithm>

GimbalPacer::GimbalPacer(QObject *parent) : QObject(parent)
{
    clock.start();
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &GimbalPacer::releaseDue);
}

void GimbalPacer::submit(const GimbalControl &command)
{
    if (const std::optional<GimbalControl> now = limiter.offer(command, clock.elapsed()))
        emit send(*now);
    schedule();
}

void GimbalPacer::releaseDue()
{
    if (const std::optional<GimbalControl> due = limiter.release(clock.elapsed()))
        emit send(*due);
    schedule();
}

void GimbalPacer::schedule()
{
    if (const std::optional<int64_t> at = limiter.releaseTime()) {
        // A running timer already aims at this release time, because lastSent moves only when a
        // command leaves.
        if (!timer.isActive())
            timer.start(int(std::max<int64_t>(0, *at - clock.elapsed())));
    } else {
        timer.stop();
    }
}
