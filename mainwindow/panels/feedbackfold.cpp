/*
 * Decides for each text line whether it is shown or held back and counted, then drains those
 * counts for one worded report; takeFolded empties them, and reportText words what it returned.
 */
#include "feedbackfold.h"

#include <QCoreApplication>
#include <QStringList>

bool FeedbackFold::admit(int sender, bool registered, Clock::time_point now)
{
    // Registered keys pass as 32-bit values, so they stay apart from the reserved 64-bit keys of
    // the unregistered and whole-list budgets.
    const uint64_t budget = registered ? static_cast<uint32_t>(sender) : kUnregisteredBudget;
    LineBudget &own = registered ? perSender_ : shared_;
    // && skips the whole-list take when the sender's own budget holds the line back.
    if (own.take(budget, now) != LineBudget::kHeldBack && wholeList_.take(kWholeList, now) != LineBudget::kHeldBack)
        return true;
    if (registered) {
        ++foldedRegistered_[sender];
    } else {
        ++foldedUnregistered_;
        lastUnregistered_ = sender;
    }
    return false;
}

QVector<FeedbackFold::Folded> FeedbackFold::takeFolded()
{
    QVector<Folded> folded;
    for (const auto &[sender, count] : foldedRegistered_) folded.append({sender, true, count});
    if (foldedUnregistered_ > 0) folded.append({lastUnregistered_, false, foldedUnregistered_});
    foldedRegistered_.clear();
    foldedUnregistered_ = 0;
    return folded;
}

QString FeedbackFold::reportText(const QVector<Folded> &folded)
{
    QStringList parts;
    for (const Folded &f : folded) {
        // Positive registered keys read as UAVs and the others as UGVs by their negated key, so -2
        // shows as UGV2; unregistered senders show as Node with their key.
        const QString sender =
            f.registered ? (f.sender > 0 ? QStringLiteral("UAV%1").arg(f.sender) : QStringLiteral("UGV%1").arg(-f.sender))
                         : QStringLiteral("Node%1").arg(f.sender) +
                               QCoreApplication::translate("frmMain", "(未注册)等未注册发送方");
        parts << QCoreApplication::translate("frmMain", "%1 %2 条").arg(sender).arg(f.count);
    }
    return QCoreApplication::translate("frmMain", "消息过多，未显示：%1（已注册车辆的消息都已写入其文本日志）")
        .arg(parts.join(QStringLiteral("，")));
}
