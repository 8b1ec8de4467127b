/*
 * Builds the texts sent to a vehicle's rosbridge server: the topic table to subscribe, a subscribe
 * request, and a goal pose publish whose heading points from the goal towards the last vehicle
 * position. The functions share no state; goalPublishText gets its heading from goalYawDegrees,
 * and parseGoalField turns one typed field into a finite number.
 */
#include "rosbridgeprotocol.h"

#include "topickind.h"

#include <QLocale>

#include <cmath>

namespace RosbridgeProtocol {

QVector<TopicEntry> vehicleTopics(int uavId)
{
    // Every topic but the octomap one carries the vehicle number; uavId 2 gives
    // /uav2_ego_planner_node/... for the grid map.
    const QString id = QString::number(uavId);
    return {
        {QStringLiteral("/uav%1_ego_planner_node/grid_map/occupancy_inflate/reduce_the_frequency/compressed").arg(id),
         GridMapCloud},
        {QStringLiteral("/uav%1/corvanthel/uav_mesh/reduce_the_frequency").arg(id), VehicleMeshPose},
        {QStringLiteral("/uav%1_ego_planner_node/optimal_list/reduce_the_frequency").arg(id), OptimalList},
        {QStringLiteral("/octomap_point_cloud_centers/reduce_the_frequency/compressed"), OctomapCloud},
        {QStringLiteral("/uav%1/corvanthel/trajectory/reduce_the_frequency").arg(id), Trajectory},
    };
}

QString goalTopic(int uavId)
{
    return QStringLiteral("/uav%1/corvanthel/motion_planning/goal").arg(uavId);
}

QString subscribeText(const QString &topic)
{
    return QStringLiteral("{\"op\":\"subscribe\",\"topic\":\"%1\"}").arg(topic);
}

bool parseGoalField(const QString &text, double *value)
{
    bool ok = false;
    // C locale: "1,5" fails, while " 2.5 " passes after trimming; any infinite or NaN result is
    // rejected, and *value is left untouched on failure.
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

double goalYawDegrees(double gx, double gy, double vx, double vy)
{
    const double pi = 3.141592653589793;
    return std::atan2(vy - gy, vx - gx) * 180.0 / pi;
}

QString goalPublishText(const QString &topic, double gx, double gy, double gz, double vx, double vy)
{
    const double pi = 3.141592653589793;
    // h is half the yaw in radians, as a unit quaternion about Z needs: goal (0, 0) and vehicle
    // (1, 1) give 45 degrees, h = pi/8, so z is about 0.382683 and w about 0.92388.
    const double h = goalYawDegrees(gx, gy, vx, vy) * pi / 180.0 * 0.5;
    const auto number = [](double value) { return QString::number(value, 'g', 6); };
    // QString::arg takes at most nine strings, so the first call fills %1 to %9 and the second
    // fills the lowest markers left, %10 to %12; numbers keep six significant digits, so
    // 12.3456789 becomes 12.3457.
    return QStringLiteral("{\"msg\":{\"header\":{\"frame_id\":\"%1\",\"seq\":%2,\"stamp\":{\"secs\":%3,\"nsecs\":%4}},"
                          "\"pose\":{\"position\":{\"x\":%5,\"y\":%6,\"z\":%7},"
                          "\"orientation\":{\"x\":%8,\"y\":%9,\"z\":%10,\"w\":%11}}},"
                          "\"op\":\"publish\",\"topic\":\"%12\"}")
        .arg(QStringLiteral("world"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), number(gx),
             number(gy), number(gz), number(0.0), number(0.0))
        .arg(number(std::sin(h)), number(std::cos(h)), topic);
}

} // namespace RosbridgeProtocol
