#pragma once
// How the main window shows records as they arrive: feedback lines, the
// geofence carried in control parameters, the chart target of a command echo,
// and the swarm echo labels. Plain functions, so the rules have their own tests.

#include "records.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <chrono>

// Level names ("INFO " ... each with its trailing space) and colours; a level
// outside the table gets a name with its number and the error colour.
QString textLevelName(int level);
QColor textLevelColor(int level);

// "  [Node<id> <LEVEL> yyyy.MM.dd hh:mm:ss] <message>"; a sender that is not a
// registered vehicle is marked after its id.
QString feedbackLine(int id, const TextInfo &info, bool registered);

// "  [Station <LEVEL> yyyy.MM.dd hh:mm:ss] <text>": what the station itself has
// to tell the operator (a send that failed, a link lost, a file not written).
QString stationLine(int level, const QString &text, const QDateTime &when);

// stationLine at ERROR: "文件无法打开：<path>（<reason>）"
QString fileErrorLine(const QString &path, const QString &reason, const QDateTime &when);

struct GeoFence {
    QPointF topLeft;      // (x_max, y_max)
    QPointF bottomRight;  // (x_min, y_min)
};
// Reads the fence from a control parameter set; absent entries count as 0 and
// a later entry of the same name wins.
GeoFence geoFenceFromParams(const ParamSettings &params);

// Where a command echo puts the vehicle's target on the chart: absolute moves
// as given, body-frame moves from the vehicle's position rotated by its yaw,
// anything else hidden (9999, 9999).
QPointF echoTargetPoint(const UAVCommand &command, const UAVState &vehicle);
constexpr double kHiddenTarget = 9999;

// The swarm echo's texts, named as the swarm panel names the values; a value
// the panel does not name shows empty.
struct SwarmEchoTexts {
    QString number, locationSource, command, position, size, shape;
};
SwarmEchoTexts swarmEchoTexts(const SwarmCommand &cmd);

// Limits toasts so a flood of messages cannot bury the window: a burst of a
// few, then one per interval; every line still reaches the feedback list.
class ToastThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    explicit ToastThrottle(int burst = 3, std::chrono::milliseconds interval = std::chrono::milliseconds(1000))
        : burst_(burst), interval_(interval), tokens_(burst)
    {
    }
    bool allow(Clock::time_point now);

private:
    int burst_;
    std::chrono::milliseconds interval_;
    double tokens_;
    Clock::time_point last_{};
    bool started_ = false;
};
