#pragma once
// Reading of a heartbeat's message: comma-separated "key:value" items, for
// example "CPUUsage:23.5,rosnode:/uav_control".

#include <QString>
#include <QStringList>

#include <string>

class HeartbeatText
{
public:
    // The value of the last item whose text contains "CPUUsage"; 0 when there
    // is none or its value is not a number.
    static double cpuUsage(const std::string &message);
    // The value of every item whose text contains "rosnode", in order.
    static QStringList rosNodes(const std::string &message);

private:
    // Second colon-separated piece of each item containing key; an item
    // without a colon has no value and is skipped.
    static QStringList values(const std::string &message, const QString &key);
};
