#pragma once
// A pause that grows after each repeated error (10 ms, doubling, at most 1 s)
// and shrinks back after a success, so a lasting failure (no descriptors left,
// a socket that keeps failing) never spins a receive thread on a core.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

class Backoff
{
public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds kFirst{10};
    static constexpr std::chrono::milliseconds kLongest{1000};

    explicit Backoff(Sleep sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); })
        : sleep_(std::move(sleep))
    {
    }
    void fail()
    {
        ++failures_;
        sleep_(delay_);
        delay_ = std::min(delay_ * 2, kLongest);
    }
    void reset()
    {
        delay_ = kFirst;
        failures_ = 0;
    }
    // Failures since the last success.
    int failures() const { return failures_; }

private:
    Sleep sleep_;
    std::chrono::milliseconds delay_{kFirst};
    int failures_ = 0;
};
