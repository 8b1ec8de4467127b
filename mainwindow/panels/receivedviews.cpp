/*
 * Formats arriving records for display: feedback and station lines, the fence from control
 * parameters, a command echo's chart target and the swarm echo labels. ToastThrottle holds its own
 * state, a token bucket the caller consults before raising each toast.
 */
#include "receivedviews.h"

#include "recordvalues.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

QString textLevelName(int level)
{
    using namespace RecordValues;
    // The fallback only applies to levels the table lacks, so a missing level such as 7 gives
    // "LEVEL7 "; the space appended here separates the name from what follows.
    return valueName(TextLevel::names(), level, QStringLiteral("LEVEL%1").arg(level)) + QLatin1Char(' ');
}

QColor textLevelColor(int level)
{
    return RecordValues::TextLevel::color(level);
}

QString feedbackLine(int id, const TextInfo &info, bool registered)
{
    const QString sender = registered ? QString::number(id)
                                      : QString::number(id) + QCoreApplication::translate("frmMain", "(未注册)");
    // No space is added before the timestamp because textLevelName already ends in one; the
    // timestamp is read as seconds since the epoch and shown in local time.
    return QStringLiteral("  [Node") + sender + QLatin1Char(' ') + textLevelName(info.level) +
           QDateTime::fromSecsSinceEpoch(info.timestamp).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) +
           QStringLiteral("] ") + QString::fromStdString(info.message);
}

QString stationLine(int level, const QString &text, const QDateTime &when)
{
    return QStringLiteral("  [Station ") + textLevelName(level) + when.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) +
           QStringLiteral("] ") + text;
}

QString fileErrorLine(const QString &path, const QString &reason, const QDateTime &when)
{
    return stationLine(2, QCoreApplication::translate("frmMain", "文件无法打开：%1（%2）").arg(path, reason), when);
}

GeoFence geoFenceFromParams(const ParamSettings &params)
{
    double xMax = 0, yMax = 0, xMin = 0, yMin = 0;
    const std::pair<const char *, double *> names[] = {{"/communication_bridge/geo_fence/x_max", &xMax},
                                                       {"/communication_bridge/geo_fence/y_max", &yMax},
                                                       {"/communication_bridge/geo_fence/x_min", &xMin},
                                                       {"/communication_bridge/geo_fence/y_min", &yMin}};
    // Text that does not parse as a number also reads as 0.
    for (const ParamEntry &entry : params.params)
        for (const auto &[name, value] : names)
            if (entry.name == name) *value = QString::fromStdString(entry.value).toDouble();
    return {QPointF(xMax, yMax), QPointF(xMin, yMin)};
}

QPointF echoTargetPoint(const UAVCommand &command, const UAVState &vehicle)
{
    using namespace RecordValues;
    if (command.Agent_CMD == AgentCommand::Move && command.Move_mode == MoveMode::XyzPos)
        return QPointF(command.position_ref[0], command.position_ref[1]);
    if (command.Agent_CMD == AgentCommand::Move && command.Move_mode == MoveMode::XyzPosBody) {
        const double yaw = vehicle.attitude[2];
        const double x = command.position_ref[0], y = command.position_ref[1];
        // Rotates the body-frame offset by yaw: at (10, 5) with yaw π/2, an offset of (1, 0) lands
        // at (10, 6).
        return QPointF(vehicle.position[0] + x * std::cos(yaw) - y * std::sin(yaw),
                       vehicle.position[1] + x * std::sin(yaw) + y * std::cos(yaw));
    }
    return QPointF(kHiddenTarget, kHiddenTarget);
}

SwarmEchoTexts swarmEchoTexts(const SwarmCommand &cmd)
{
    using namespace RecordValues;
    SwarmEchoTexts t;
    t.number = QString::number(cmd.swarm_num);
    t.locationSource = LocationSource::swarmName(cmd.location_source);
    t.command = valueName(SwarmCmd::names(), cmd.swarm_cmd, QString());
    // Leader position and size keep two decimals, so 1.5 shows as 1.50.
    t.position = QStringLiteral("%1,%2,%3")
                     .arg(cmd.leader_pos[0], 0, 'f', 2)
                     .arg(cmd.leader_pos[1], 0, 'f', 2)
                     .arg(cmd.leader_pos[2], 0, 'f', 2);
    t.size = QString::number(cmd.formation_size, 'f', 2);
    t.shape = valueName(FormationShape::echoNames(), cmd.formation_shape, QString());
    return t;
}

bool ToastThrottle::allow(Clock::time_point now)
{
    if (started_) {
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        // Adds tokens in proportion to elapsed intervals, capped at burst; the first call adds
        // none. With burst 3 and 1 s, three calls at 0 s pass, a fourth fails, one at 0.5 s fails
        // with 0.5 tokens, and one at 1 s passes.
        tokens_ = std::min<double>(burst_, tokens_ + elapsed / std::chrono::duration<double>(interval_).count());
    }
    started_ = true;
    // Refused calls move last_ too; the time they covered is already counted in tokens_.
    last_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}
