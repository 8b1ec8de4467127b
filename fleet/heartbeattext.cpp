/*
 * Splits a heartbeat message on commas and takes, from each item whose text contains the key
 * anywhere, the text between its first and second colon. The CPU reading is the last such value.
 */
#include "heartbeattext.h"

QStringList HeartbeatText::values(const std::string &message, const QString &key)
{
    QStringList result;
    const QStringList items = QString::fromUtf8(message.data(), static_cast<int>(message.size())).split(',');
    for (const QString &item : items) {
        if (!item.contains(key)) continue;
        const QStringList pieces = item.split(':');
        // A value that holds a further colon is cut there.
        if (pieces.size() > 1) result.append(pieces.at(1));
    }
    return result;
}

double HeartbeatText::cpuUsage(const std::string &message)
{
    const QStringList found = values(message, QStringLiteral("CPUUsage"));
    return found.isEmpty() ? 0.0 : found.last().toDouble();
}

QStringList HeartbeatText::rosNodes(const std::string &message)
{
    return values(message, QStringLiteral("rosnode"));
}
