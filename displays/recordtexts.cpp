/*
 * Turns records into the text rows of the state tables. Each row list is a static list built on
 * the first call, and entry i labels text i of the matching texts function, so the two must change
 * together. Numbers go through fixed or decimal, enumerated fields through valueName with the
 * vocabulary's names, and arrays through vectorText.
 */
#include "recordtexts.h"

#include "recordvalues.h"

using namespace RecordValues;

namespace RecordTexts {

const QStringList &uavStateRows()
{
    // Kept static, so the returned reference stays valid for the program's lifetime.
    static const QStringList rows{"uav_id", "location_source", "mode", "connected", "armed",
                                  "odom_valid", "gps_status", "gps_num", "latitude", "longitude",
                                  "altitude", "position", "velocity", "attitude", "attitude_q",
                                  "attitude_rate", "battery_state", "battery_percetage"};
    return rows;
}

const QStringList &uavControlStateRows()
{
    static const QStringList rows{"uav_id", "control_state", "pos_controller", "failsafe"};
    return rows;
}

const QStringList &uavCommandRows()
{
    static const QStringList rows{"Agent_CMD", "Move_mode", "position_ref", "velocity_ref",
                                  "acceleration_ref", "yaw_ref", "Yaw_Rate_Mode", "yaw_rate_ref",
                                  "att_ref", "latitude", "longitude", "altitude", "Command_ID"};
    return rows;
}

const QStringList &gimbalStateRows()
{
    static const QStringList rows{"Id", "feedbackMode", "mode", "isRecording", "zoomState",
                                  "zoomVal", "imuAngle", "rotorAngle", "imuAngleVel",
                                  "rotorAngleTarget"};
    return rows;
}

const QStringList &visionDiffRows()
{
    static const QStringList rows{"id", "detect", "objectX", "objectY", "objectWidth",
                                  "objectHeight", "frameWidth", "frameHeight", "kp", "ki", "kd",
                                  "ctlMode", "currSize", "maxSize", "minSize",
                                  "trackIgnoreError", "autoZoom"};
    return rows;
}

const QStringList &ugvStateRows()
{
    static const QStringList rows{"ugv_id", "position", "velocity", "attitude", "battery",
                                  "attitude_q"};
    return rows;
}

QString fixed(double value, int decimals)
{
    // Always writes exactly that many decimals: fixed(1.5, 2) gives "1.50" and fixed(1.0, 6) gives
    // "1.000000".
    return QString::number(value, 'f', decimals);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString decimal(qint64 value)
{
    // Taking qint64 lets every integer field of the records widen without loss.
    return QString::number(value);
}

static QString text(const std::string &s)
{
    // The record text ends at its first NUL, as a C string would.
    return QString::fromUtf8(s.c_str());
}

// The state records use the spaced separator, so a position of 1, 2, 3 reads "1.00 , 2.00 , 3.00";
// commands use the bare comma, giving "1.00,2.00,3.00".
static const QString kSpaced = QStringLiteral(" , ");
static const QString kComma = QStringLiteral(",");

QStringList uavStateTexts(const UAVState &s)
{
    // Coordinates keep six decimals and battery values two; mode is passed as its own text instead
    // of being named through valueName.
    return {decimal(s.uav_id),
            valueName(LocationSource::names(), s.location_source),
            text(s.mode),
            boolText(s.connected),
            boolText(s.armed),
            boolText(s.odom_valid),
            valueName(GpsFix::names(), s.gps_status),
            decimal(s.gps_num),
            fixed(s.latitude, 6),
            fixed(s.longitude, 6),
            fixed(s.altitude, 6),
            vectorText(s.position, kSpaced),
            vectorText(s.velocity, kSpaced),
            vectorText(s.attitude, kSpaced),
            vectorText(s.attitude_q, kSpaced),
            vectorText(s.attitude_rate, kSpaced),
            fixed(s.battery_state, 2),
            fixed(s.battery_percetage, 2)};
}

QStringList uavControlStateTexts(const UAVControlState &s)
{
    // Entries follow uavControlStateRows: id, then the two named modes, then failsafe as true or
    // false.
    return {decimal(s.uav_id), valueName(ControlState::names(), s.control_state),
            valueName(PosController::names(), s.pos_controller), boolText(s.failsafe)};
}

QStringList uavCommandTexts(const UAVCommand &c)
{
    // Both leading command fields are named through their own vocabularies; yaw values get two
    // decimals, coordinates six.
    return {valueName(AgentCommand::names(), c.Agent_CMD),
            valueName(MoveMode::names(), c.Move_mode),
            vectorText(c.position_ref, kComma),
            vectorText(c.velocity_ref, kComma),
            vectorText(c.acceleration_ref, kComma),
            fixed(c.yaw_ref, 2),
            boolText(c.Yaw_Rate_Mode),
            fixed(c.yaw_rate_ref, 2),
            vectorText(c.att_ref, kComma),
            fixed(c.latitude, 6),
            fixed(c.longitude, 6),
            fixed(c.altitude, 6),
            decimal(c.Command_ID)};
}

QStringList gimbalStateTexts(const GimbalState &s)
{
    // The gimbal's mode fields are shown as plain numbers, not names.
    return {decimal(s.Id),
            decimal(s.feedbackMode),
            decimal(s.mode),
            boolText(s.isRecording),
            decimal(s.zoomState),
            fixed(s.zoomVal, 2),
            vectorText(s.imuAngle, kSpaced),
            vectorText(s.rotorAngle, kSpaced),
            vectorText(s.imuAngleVel, kSpaced),
            vectorText(s.rotorAngleTarget, kSpaced)};
}

QStringList visionDiffTexts(const VisionDiff &d)
{
    // The pixel fields travel as 16-bit integers but are never negative.
    auto u16 = [](int16_t v) { return decimal(static_cast<uint16_t>(v)); };
    return {decimal(d.id),
            decimal(d.detect),
            u16(d.objectX),
            u16(d.objectY),
            u16(d.objectWidth),
            u16(d.objectHeight),
            u16(d.frameWidth),
            u16(d.frameHeight),
            fixed(d.kp, 2),
            fixed(d.ki, 2),
            fixed(d.kd, 2),
            valueName(TrackingMode::names(), static_cast<int8_t>(d.ctlMode)),
            fixed(d.currSize, 2),
            fixed(d.maxSize, 2),
            fixed(d.minSize, 2),
            fixed(d.trackIgnoreError, 2),
            boolText(d.autoZoom)};
}

QStringList ugvStateTexts(const UGVState &s)
{
    // Battery comes before attitude_q here, matching ugvStateRows.
    return {decimal(s.ugv_id),
            vectorText(s.position, kSpaced),
            vectorText(s.velocity, kSpaced),
            vectorText(s.attitude, kSpaced),
            fixed(s.battery, 2),
            vectorText(s.attitude_q, kSpaced)};
}

}  // namespace RecordTexts
