#pragma once
// Warnings that a flood raises for many senders at once: records the window
// could not take in time (receive overload), records of a vehicle from an
// address other than its registered one, and the count of text messages the
// feedback fold held back. Summed across all senders they make one line a
// second at most, giving how many senders and messages, so that they never
// push the operator's messages out of the feedback list. Each sender's
// details stay in the log.

#include <QString>

#include <chrono>
#include <functional>
#include <map>

class ReceiveWarnings
{
public:
    using Clock = std::chrono::steady_clock;
    // How a line names a single sender (a vehicle's name, or its key).
    using Label = std::function<QString(int key)>;
    static constexpr std::chrono::milliseconds kInterval{1000};

    void noteOverload(int key, long records);
    void noteWrongSource(int key, long frames, const QString &registered, const QString &seen);

    // How long until the next line may be shown (zero: now).
    std::chrono::milliseconds wait(Clock::time_point now) const;
    // The line for lead (the fold's report, or empty) and what was noted
    // since the last line, which it clears; empty when there is nothing to
    // say. Call it only when wait() is zero.
    QString takeLine(const QString &lead, const Label &label, Clock::time_point now);

private:
    struct WrongSource {
        long frames = 0;
        QString registered;
        QString seen;
    };
    QString overloadText(const Label &label) const;
    QString wrongSourceText(const Label &label) const;

    std::map<int, long> overload_;
    std::map<int, WrongSource> wrongSource_;
    Clock::time_point lastLine_{};
    bool shown_ = false;
};
