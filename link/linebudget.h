#pragma once
// A budget of lines per sender: a burst, then a steady rate. What a flood
// would print, show or log beyond it is held back and counted, and the count
// goes with the next line let through, so nothing is hidden without a trace.
// Not thread-safe: the owner locks.

#include <chrono>
#include <cstdint>
#include <unordered_map>

class LineBudget
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr long kHeldBack = -1;

    LineBudget(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    // kHeldBack when the sender's budget is spent (the line is counted), else
    // how many of its lines were held back since its last one let through.
    long take(uint64_t sender, Clock::time_point now)
    {
        // A flood of made-up senders must not grow the table without end.
        if (buckets_.size() >= kMaxSenders && buckets_.find(sender) == buckets_.end()) buckets_.clear();
        auto [it, fresh] = buckets_.try_emplace(sender);
        Bucket &b = it->second;
        if (fresh) {
            b.tokens = burst_;
        } else {
            const double elapsed = std::chrono::duration<double>(now - b.last).count();
            if (elapsed > 0) b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
        }
        b.last = now;
        if (b.tokens < 1) {
            ++b.held;
            return kHeldBack;
        }
        b.tokens -= 1;
        const long held = b.held;
        b.held = 0;
        return held;
    }

private:
    static constexpr size_t kMaxSenders = 4096;
    struct Bucket {
        double tokens = 0;
        Clock::time_point last{};
        long held = 0;
    };
    double perSecond_;
    double burst_;
    std::unordered_map<uint64_t, Bucket> buckets_;
};
