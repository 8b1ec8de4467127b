/*
 * Keeps the latest UAV state, control state, UGV state and text record of one vehicle, and turns
 * each into a block of text lines for its log file. In mode 0 an arriving record is only marked,
 * and a one-second timer writes the marked blocks together. In mode 1 the timer stops and each
 * record's block is written as it arrives. open must create the file first; without one, records
 * are still kept but nothing is written. On destruction the file is deleted outright when modeNull
 * is set, and otherwise only if it is empty.
 */
#include "logmanagement.h"

#include "datafolder.h"
#include "recordvalues.h"

#include <QDateTime>

namespace {

using namespace RecordValues;

// The log's own line forms around the value names.
QString locationText(uint8_t source)
{
    // A source past the table is written as the table's last name, UNKNOW.
    const QStringList &names = LocationSource::names();
    return "Location: [ " + valueName(names, source, names.last()) + " ] ";
}

QString gpsFixText(uint8_t fix)
{
    return " [" + valueName(GpsFix::names(), fix, QStringLiteral("GPS_FIX_TYPE_UNKNOWN")) + "] ";
}

QString controlStateText(uint8_t state)
{
    // The log has always written an empty line for control state 4.
    if (state == 4) return QString();
    return "CONTROL_STATE: [ " + valueName(ControlState::names(), state, QStringLiteral("UNKNOWN")) + " ] ";
}

QString controllerText(uint8_t controller)
{
    return "Controller: [ " + valueName(PosController::names(), controller, QStringLiteral("UNKNOWN")) + " ] ";
}

QString levelText(uint8_t level)
{
    return valueName(TextLevel::names(), level, QStringLiteral("UNKNOWN")) + " ";
}

QString f2(double value)
{
    return QString::number(value, 'f', 2);
}

// Radians to degrees as the log has always shown them: the product in single
// precision, the division in double.
double degrees(float radians)
{
    const float scaled = radians * 180.0f;
    return static_cast<double>(scaled) / 3.141592653589793;
}

}  // namespace

LogManagement::LogManagement(QObject *parent) : QObject(parent)
{
    // The timer is only configured here; setMode(0) starts it.
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, &LogManagement::saveData);
}

LogManagement::~LogManagement()
{
    timer.stop();
    if (modeNull)
        file.closeAndRemove();
    else
        file.closeAndRemoveIfEmpty();
}

void LogManagement::open(QString fileName)
{
    // The result is not checked: after a failed create, isOpen stays false and every write is
    // skipped.
    file.create(DataFolder::logPath(), fileName, "log management creater fail");
}

void LogManagement::setMode(int mode_)
{
    // Checking isActive keeps a repeated setMode(0) from restarting the interval. Any mode other
    // than 0 or 1 just stores the value.
    if (mode_ == 0 && !timer.isActive()) timer.start();
    if (mode_ == 1 && timer.isActive()) timer.stop();
    mode = mode_;
}

template <class R>
void LogManagement::keep(Kept<R> &kept, R record, Block block)
{
    kept.record = std::move(record);
    // A second record of the same kind arriving before the tick replaces the first, so each tick
    // writes only the latest.
    if (mode == 0) kept.marked = true;
    // Without a file nothing is written, so nothing counts for the removal rule.
    if (mode == 1 && file.isOpen()) file.writeLines((this->*block)());
}

void LogManagement::setUAVState(UAVState state)
{
    // Records with uav_id 0 are dropped: neither kept nor marked.
    if (state.uav_id != 0) keep(uavState, std::move(state), &LogManagement::stateBlock);
}

void LogManagement::setUAVControlState(UAVControlState state)
{
    if (state.uav_id != 0) keep(controlState, std::move(state), &LogManagement::controlBlock);
}

void LogManagement::setUGVState(UGVState state)
{
    keep(ugvState, std::move(state), &LogManagement::ugvBlock);
}

void LogManagement::setTextInfo(TextInfo info)
{
    keep(textInfo, std::move(info), &LogManagement::textBlock);
}

void LogManagement::saveData()
{
    // Without a file the marks stay set, so the latest records are written at the first tick after
    // a file exists.
    if (!file.isOpen()) return;
    // The marked blocks of one tick go out in one write.
    QStringList lines;
    const auto takeMarked = [this, &lines](auto &kept, Block block) {
        if (!kept.marked) return;
        lines += (this->*block)();
        kept.marked = false;
    };
    // Blocks always go out in this order, whatever order the records arrived in.
    takeMarked(uavState, &LogManagement::stateBlock);
    takeMarked(controlState, &LogManagement::controlBlock);
    takeMarked(ugvState, &LogManagement::ugvBlock);
    takeMarked(textInfo, &LogManagement::textBlock);
    // An empty list makes writeLines return without touching the file.
    file.writeLines(lines);
}

QString LogManagement::timeLine()
{
    // Every vehicle's log writes this line each second, and reading the local
    // time consults the time zone files each time: the text is made once a
    // second.
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    // Example: calls at 10.2 s and 10.9 s share one text, and a call at 11.0 s rebuilds it.
    if (now != second) {
        second = now;
        text = QString("[ time : %1 ]").arg(QDateTime::fromSecsSinceEpoch(now).toString("yyyy-MM-dd hh:mm:ss"));
    }
    return text;
}

QStringList LogManagement::stateBlock()
{
    const UAVState &s = uavState.record;
    const QString mode = QString::fromStdString(s.mode);
    QStringList lines;
    lines << timeLine();
    lines << QString(">>>>>>>>>>>>>>>>>>>> UAV%1 State  <<<<<<<<<<<<<<<<<<<<").arg(int(s.uav_id));
    lines << QString("PX4 State: %1 %2 %3")
                 .arg(s.connected ? "[ Connected ]" : "[ UnConnected ]", s.armed ? "[ Armed ]" : "[ DisArmed ]",
                      "[ " + mode + " ]");
    const QString location = locationText(s.location_source);
    // Fix type and coordinates are written only for GPS or RTK; other sources get the location
    // line alone.
    if (s.location_source == LocationSource::Gps || s.location_source == LocationSource::Rtk) {
        lines << location + gpsFixText(s.gps_status);
        lines << QString("GPS [lat lon alt] : %1 [ deg ] %2 [ deg ] %3 [ m ] ")
                     .arg(f2(s.latitude), f2(s.longitude), f2(s.altitude));
    } else {
        lines << location;
    }
    lines << QString("Odom State: [ %1 ]").arg(s.odom_valid ? "Valid" : "Invalid");
    lines << QString("Position [X Y Z] : %1 [ m ] %2 [ m ] %3 [ m ]")
                 .arg(f2(s.position[0]), f2(s.position[1]), f2(s.position[2]));
    lines << QString("Velocity [X Y Z] : %1 [m/s] %2 [m/s] %3 [m/s]")
                 .arg(f2(s.velocity[0]), f2(s.velocity[1]), f2(s.velocity[2]));
    lines << QString("Attitude [R P Y] : %1 [deg] %2 [deg] %3 [deg]")
                 .arg(f2(degrees(s.attitude[0])), f2(degrees(s.attitude[1])), f2(degrees(s.attitude[2])));
    lines << QString("Battery Voltage : %1 [V]   Battery Percent : %2")
                 .arg(f2(s.battery_state), f2(s.battery_percetage));
    // The empty line becomes a lone line feed, separating this block from the next.
    lines << QString();
    // nonNullStateWritten never resets, so modeNull stays false once any built state block has had
    // a mode other than NULL.
    if (mode != QLatin1String("NULL")) nonNullStateWritten = true;
    modeNull = !nonNullStateWritten;
    return lines;
}

QStringList LogManagement::controlBlock()
{
    const UAVControlState &c = controlState.record;
    return {timeLine(), QString(">>>>>>>>>>>>>>>>>> UAV%1 Controller  <<<<<<<<<<<<<<<<<<").arg(int(c.uav_id)),
            controlStateText(c.control_state), controllerText(c.pos_controller), QString()};
}

QStringList LogManagement::ugvBlock()
{
    // Holds only the time line and the separator; none of the UGV record's fields are written.
    return {timeLine(), QString()};
}

QStringList LogManagement::textBlock()
{
    const TextInfo &t = textInfo.record;
    // The timestamp is read as whole seconds since the epoch and shown in local time.
    const QString when = QDateTime::fromSecsSinceEpoch(t.timestamp).toString("yyyy.MM.dd hh:mm:ss");
    return {"[" + levelText(t.level) + when + "] " + QString::fromStdString(t.message), QString()};
}
