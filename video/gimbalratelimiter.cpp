/*
 * Keeps the time of the last send and at most one parked command. offer either sends or parks, and
 * release sends the parked one once the interval has passed since lastSent.
 */
#include "gimbalratelimiter.h"

std::optional<GimbalControl> GimbalRateLimiter::offer(const GimbalControl &command, int64_t now)
{
    if (!free(now)) {
        waiting = command;
        return std::nullopt;
    }
    // Anything still waiting is older than this command.
    waiting.reset();
    lastSent = now;
    sentAny = true;
    return command;
}

std::optional<int64_t> GimbalRateLimiter::releaseTime() const
{
    if (!waiting)
        return std::nullopt;
    return lastSent + interval;
}

std::optional<GimbalControl> GimbalRateLimiter::release(int64_t now)
{
    if (!waiting || !free(now))
        return std::nullopt;
    std::optional<GimbalControl> out;
    // The swap empties waiting, so releaseTime reports none until the next parked offer.
    out.swap(waiting);
    lastSent = now;
    return out;
}
