#pragma once
// How a flood of text messages stays readable: each registered vehicle may put
// a few lines a second into the feedback list, the floating panel and the
// toasts; senders whose key is not registered share one small budget, and the
// whole list has one too. What is held back is counted per sender, for the
// window's one summary line a second (ReceiveWarnings); every message still
// reaches its vehicle's text log, which the hub writes before anything is shown.

#include "linebudget.h"

#include <QString>
#include <QVector>

#include <map>

class FeedbackFold
{
public:
    using Clock = LineBudget::Clock;

    struct Folded {
        int sender;       // the vehicle key; for unregistered senders, the last one seen
        bool registered;  // false: all unregistered senders together
        long count;
    };

    // True when the line of this sender is shown now; false when it is held
    // back and counted.
    bool admit(int sender, bool registered, Clock::time_point now);
    // What was held back since the last call, registered senders by key, then
    // the unregistered ones together; empties the counts.
    QVector<Folded> takeFolded();

    // The report line's text: "未显示的消息（已写入文本日志）：UAV3 12 条，..."
    static QString reportText(const QVector<Folded> &folded);

private:
    static constexpr uint64_t kUnregisteredBudget = ~uint64_t(0);
    static constexpr uint64_t kWholeList = ~uint64_t(0) - 1;
    LineBudget perSender_{2, 5};
    LineBudget shared_{1, 3};
    LineBudget wholeList_{10, 20};
    std::map<int, long> foldedRegistered_;
    long foldedUnregistered_ = 0;
    int lastUnregistered_ = 0;
};
