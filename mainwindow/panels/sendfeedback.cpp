/*
 * Turns send reports into operator-facing text and decides when that text is shown.
 * sendFailureText builds one line from a report's record kind, detail, vehicle and outcome.
 * sendFailureFoldKey picks the key that RepeatFolding groups those lines by. RepeatFolding lets
 * the first line of a key through and counts later ones until due() reports them at the end of the
 * window. FieldsClearedOnSend keeps each panel's typed values until the report for that send's
 * ticket arrives.
 */
#include "sendfeedback.h"

#include "communication.h"
#include "descriptorbudget.h"

#include <QLineEdit>
#include <QObject>

#include <algorithm>

namespace {

QString vehicleNameOfKey(int key)
{
    // Negative keys are UGVs, numbered by their magnitude, so -3 gives "UGV3" and 5 gives "UAV5".
    return key < 0 ? QStringLiteral("UGV%1").arg(-key) : QStringLiteral("UAV%1").arg(key);
}

QString seconds(int milliseconds)
{
    // Three significant digits in seconds, so 2500 gives "2.5" and 10000 gives "10".
    return QString::number(milliseconds / 1000.0, 'g', 3);
}

QString failureReason(const SendReport &r)
{
    switch (r.outcome) {
    case SendOutcome::Unreachable: return QObject::tr("无法连接 %1（连接被拒绝或地址不可达）").arg(r.address);
    case SendOutcome::ConnectTimedOut:
        return QObject::tr("连接 %1 超时（%2 秒无应答）").arg(r.address, seconds(Communication::kConnectTimeoutMs));
    case SendOutcome::SendTimedOut:
        return QObject::tr("发送超时（%1 在 %2 秒内未接收数据）").arg(r.address, seconds(Communication::kSendTimeoutMs));
    case SendOutcome::ConnectionBroken: return QObject::tr("与 %1 的连接已断开，重新连接失败").arg(r.address);
    case SendOutcome::Stale:
        return QObject::tr("前面的发送受阻，等待超过 %1 秒，已丢弃，不会延后发出")
            .arg(seconds(static_cast<int>(Communication::kSendMaxAge.count())));
    case SendOutcome::Oversize: return QObject::tr("记录过大，超出单帧上限");
    case SendOutcome::NoDescriptors: return QObject::tr("未能建立发送连接：%1").arg(DescriptorBudget::shortageText());
    // Sent and Aborted are not failures, so they fall through to the generic reason after the
    // switch.
    case SendOutcome::Sent:
    case SendOutcome::Aborted: break;
    }
    return QObject::tr("未知原因");
}

}  // namespace

QString sendFailureText(const SendReport &report, const QString &vehicleName)
{
    // "UAVCommand（降落）未发送" or "UAVCommand 未发送"
    QString what = recordKindName(report.type);
    // With no detail a plain space still separates the kind from the words that follow it.
    what += report.detail.isEmpty() ? QStringLiteral(" ") : QObject::tr("（%1）").arg(report.detail);
    // An empty name means the vehicle is gone, so the name is rebuilt from the report's key.
    const QString vehicle = vehicleName.isEmpty() ? vehicleNameOfKey(report.key) : vehicleName;
    return QObject::tr("%1 的 %2未发送：%3").arg(vehicle, what, failureReason(report));
}

QString repeatedFailureText(const QString &text, int count)
{
    return QObject::tr("%1（另有 %2 次同样未发送）").arg(text).arg(count);
}

QString sendFailureFoldKey(const SendReport &report, const QString &text)
{
    // Passing "*" as the vehicle gives every vehicle the same text, so a fleet-wide shortage folds
    // under one key.
    return report.outcome == SendOutcome::NoDescriptors ? sendFailureText(report, QStringLiteral("*")) : text;
}

QString linksNotOpenedText(const QStringList &names, int limit, int neededLimit)
{
    // A name continues the run when it has the run's prefix and the next number.
    QStringList runs;
    QString first, last, prefix;
    int number = 0;
    const auto endRun = [&] {
        // A run of one name is written alone, and a longer run as first–last.
        if (!first.isEmpty()) runs << (first == last ? first : first + QStringLiteral("–") + last);
    };
    for (const QString &name : names) {
        bool ok = false;
        // The first three characters are the prefix and the rest the number; a tail that does not
        // parse always starts a new run.
        const int n = name.mid(3).toInt(&ok);
        // For example UAV86, UAV87, UAV88, UGV1 gives "UAV86–UAV88、UGV1". The names must come in
        // order, or runs break apart.
        if (first.isEmpty() || !ok || name.left(3) != prefix || n != number + 1) {
            endRun();
            first = name;
        }
        last = name;
        prefix = name.left(3);
        number = n;
    }
    endRun();
    return QObject::tr("打开文件数上限 %1 不够全部车辆使用：%2 没有发送线程和连接，发给它们的命令不会发出；"
                       "请把打开文件数上限（ulimit -n，或 systemd 的 LimitNOFILE）提高到至少 %3 后重启地面站")
        .arg(limit)
        .arg(runs.join(QStringLiteral("、")))
        .arg(neededLimit);
}

bool RepeatFolding::admit(const QString &key, const QString &text, Clock::time_point now)
{
    auto it = entries_.find(key);
    // Inside the window the repeat is only counted, and the stored text stays the one shown first.
    if (it != entries_.end() && now < it->windowEnd) {
        ++it->repeats;
        return false;
    }
    // A new key, or one whose window has ended, opens a fresh window and is shown now.
    entries_.insert(key, Entry{now + window_, 0, text});
    return true;
}

QList<RepeatFolding::Repeats> RepeatFolding::due(Clock::time_point now)
{
    QList<std::pair<Clock::time_point, Repeats>> ended;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now < it->windowEnd) {
            ++it;
            continue;
        }
        // A window that ended without repeats is dropped, which is what lets idle() become true.
        if (it->repeats == 0) {
            it = entries_.erase(it);
            continue;
        }
        ended.append({it->windowEnd, Repeats{it->text, it->repeats}});
        *it = Entry{now + window_, 0, it->text};
        ++it;
    }
    // Sorting by the old window end puts the oldest summary first; the hash itself keeps no order.
    std::sort(ended.begin(), ended.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Repeats> out;
    for (const auto &e : ended) out.append(e.second);
    return out;
}

void FieldsClearedOnSend::expect(quint64 ticket, const QList<QLineEdit *> &edits)
{
    // Ticket 0 is not recorded, so nothing is cleared for that send.
    if (ticket == 0) return;
    QList<Field> fields;
    // The text is captured now so that settle can tell whether the operator typed over the field
    // in the meantime.
    for (QLineEdit *edit : edits) fields.append(Field{edit, edit->text()});
    pending_.insert(ticket, fields);
}

void FieldsClearedOnSend::settle(const SendReport &report)
{
    // The entry is removed whatever the outcome, so a failed send leaves nothing pending. An
    // unknown ticket yields an empty list.
    const QList<Field> fields = pending_.take(report.ticket);
    if (!report.sent()) return;
    for (const Field &field : fields)
        if (field.edit && field.edit->text() == field.text) field.edit->clear();
}
