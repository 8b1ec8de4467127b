#ifndef ROSBRIDGEPROTOCOL_H
#define ROSBRIDGEPROTOCOL_H

#include <QString>
#include <QVector>

// One row of the page's topic table.
struct TopicEntry
{
    QString topic;
    int kind = 0;   // TopicKind
};

// The texts the page sends to a vehicle's rosbridge server.
namespace RosbridgeProtocol {

QVector<TopicEntry> vehicleTopics(int uavId);
QString goalTopic(int uavId);
QString subscribeText(const QString &topic);

// A goal field as typed: C-locale number syntax; false when empty, not a
// number or not finite.
bool parseGoalField(const QString &text, double *value);

// Heading of the goal, degrees counter-clockwise from +X: the direction from
// the goal towards the vehicle's last position; 0 when both coincide.
double goalYawDegrees(double gx, double gy, double vx, double vy);

// The "publish" text of a goal pose at (gx, gy, gz), headed as goalYawDegrees.
QString goalPublishText(const QString &topic, double gx, double gy, double gz, double vx, double vy);

} // namespace RosbridgeProtocol

#endif // ROSBRIDGEPROTOCOL_H
