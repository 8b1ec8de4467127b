#pragma once
// At most one gimbal command per interval on the wire: a command offered
// sooner waits for the next free moment, and a later one replaces it, so the
// gimbal always gets the operator's latest wish and nothing waits in line.
// Plain arithmetic on a millisecond clock the caller supplies.

#include "records.h"

#include <cstdint>
#include <optional>

class GimbalRateLimiter
{
public:
    static constexpr int64_t defaultIntervalMs = 200;

    explicit GimbalRateLimiter(int64_t intervalMs = defaultIntervalMs) : interval(intervalMs) {}

    // The command if it may go at once; otherwise it waits (replacing any waiting one).
    std::optional<GimbalControl> offer(const GimbalControl &command, int64_t now);
    // When the waiting command may go; empty when none waits.
    std::optional<int64_t> releaseTime() const;
    // The waiting command once its time has come.
    std::optional<GimbalControl> release(int64_t now);

private:
    bool free(int64_t now) const { return !sentAny || now - lastSent >= interval; }

    int64_t interval;
    int64_t lastSent = 0;
    bool sentAny = false;
    std::optional<GimbalControl> waiting;
};
