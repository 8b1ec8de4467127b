/*
 * Accumulates per-sender overload and wrong-address counts and releases them as one joined line at
 * most once per kInterval. The caller polls wait, and when it is zero passes the fold's report to
 * takeLine, which clears what it reported.
 */
#include "receivewarnings.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("frmMain", text);
}

}  // namespace

void ReceiveWarnings::noteOverload(int key, long records)
{
    overload_[key] += records;
}

void ReceiveWarnings::noteWrongSource(int key, long frames, const QString &registered, const QString &seen)
{
    WrongSource &w = wrongSource_[key];
    w.frames += frames;
    // Frames add up, while the addresses are those of the latest report.
    w.registered = registered;
    w.seen = seen;
}

std::chrono::milliseconds ReceiveWarnings::wait(Clock::time_point now) const
{
    if (!shown_) return std::chrono::milliseconds(0);
    // Rounded up to whole milliseconds, so 599.8 ms left waits 600; before any line has been
    // shown, nothing waits.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(lastLine_ + kInterval - now);
    return std::max(left, std::chrono::milliseconds(0));
}

QString ReceiveWarnings::takeLine(const QString &lead, const Label &label, Clock::time_point now)
{
    QStringList parts;
    if (!lead.isEmpty()) parts << lead;
    if (!overload_.empty()) parts << overloadText(label);
    if (!wrongSource_.empty()) parts << wrongSourceText(label);
    overload_.clear();
    wrongSource_.clear();
    // Returning here leaves lastLine_ alone, so a call with nothing to say does not delay the next
    // line.
    if (parts.isEmpty()) return {};
    lastLine_ = now;
    shown_ = true;
    return parts.join(QStringLiteral("；"));
}

QString ReceiveWarnings::overloadText(const Label &label) const
{
    long records = 0;
    for (const auto &entry : overload_) records += entry.second;
    // One sender is named through label; several are only counted, with the details left to the
    // log.
    if (overload_.size() == 1)
        return tr("接收过载：%1 的 %2 条消息未能处理").arg(label(overload_.begin()->first)).arg(records);
    return tr("接收过载：%1 个发送方的 %2 条消息未能处理（各发送方的明细见日志）").arg(overload_.size()).arg(records);
}

QString ReceiveWarnings::wrongSourceText(const Label &label) const
{
    long frames = 0;
    for (const auto &entry : wrongSource_) frames += entry.second.frames;
    if (wrongSource_.size() == 1) {
        const auto &[key, w] = *wrongSource_.begin();
        return tr("%1 的消息来自 %2，与登记的地址 %3 不符，已丢弃 %4 条").arg(label(key), w.seen, w.registered).arg(frames);
    }
    return tr("%1 辆车的 %2 条消息来自与登记的地址不符的地址，已丢弃（各车的明细见日志）")
        .arg(wrongSource_.size())
        .arg(frames);
}
