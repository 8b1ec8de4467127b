#pragma once
// "No picture for a while" rule of a playing video stream, shared by both video
// routes. Plain arithmetic on a millisecond clock the caller supplies (any
// monotonic one, e.g. QElapsedTimer::msecsSinceReference or steady_clock), so
// it can be driven from any thread and checked case by case.
//
// The caller arms the watch when the stream starts playing, feeds it every
// picture and asks it from a timer; each state change is reported once.
// A paused or stopped stream is disarmed: it never counts as stalled.

#include <cstdint>

class StreamWatch
{
public:
    enum Change {
        None,
        Stalled,  // no picture for the limit while armed: say so over the last picture
        Resumed,  // a picture arrived after a stall
        Cleared,  // disarmed while stalled: the stream was stopped, hide the notice quietly
    };

    static constexpr std::int64_t defaultLimitMs = 3000;

    explicit StreamWatch(std::int64_t limitMs = defaultLimitMs) : limit(limitMs) {}

    // The stream (re)starts playing at now: the limit counts from here, since
    // the first picture may take a moment to come.
    Change arm(std::int64_t now);
    // The stream was paused or stopped by the operator.
    Change disarm();
    // A decoded picture reached the view at now.
    Change pictureAt(std::int64_t now);
    // Called from a timer; reports Stalled once when the limit has passed.
    Change checkAt(std::int64_t now);

    bool isArmed() const { return armed; }
    bool isStalled() const { return stalled; }

private:
    std::int64_t limit;
    std::int64_t lastPicture = 0;
    bool armed = false;
    bool stalled = false;
};
