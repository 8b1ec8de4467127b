#include "recordvalues.h"

namespace RecordValues {

QString valueName(const QStringList &table, int value)
{
    return valueName(table, value, QString::number(value));
}

QString valueName(const QStringList &table, int value, const QString &fallback)
{
    return value >= 0 && value < table.size() ? table.at(value) : fallback;
}

const QStringList &LocationSource::names()
{
    static const QStringList names{"MOCAP", "T265",         "GAZEBO", "FAKE_ODOM", "GPS",
                                   "RTK",   "UWB",          "OPTICAL_FLOW", "VIOBOT", "UNKNOW"};
    return names;
}

const QStringList &LocationSource::statusStripNames()
{
    static const QStringList names{"MOCAP", "T265", "GAZEBO",       "FAKE_ODOM", "GPS",   "RTK",
                                   "UWB",   "VINS", "OPTICAL_FLOW", "VIOBOT",    "UNKNOW"};
    return names;
}

const QStringList &GpsFix::names()
{
    static const QStringList names{"GPS_FIX_TYPE_NO_GPS",     "GPS_FIX_TYPE_NO_FIX",     "GPS_FIX_TYPE_2D_FIX",
                                   "GPS_FIX_TYPE_3D_FIX",     "GPS_FIX_TYPE_DGPS",       "GPS_FIX_TYPE_RTK_FLOATR",
                                   "GPS_FIX_TYPE_RTK_FIXEDR", "GPS_FIX_TYPE_STATIC",     "GPS_FIX_TYPE_PPP"};
    return names;
}

const QStringList &ControlState::names()
{
    static const QStringList names{"INIT", "RC_POS_CONTROL", "COMMAND_CONTROL", "LAND_CONTROL"};
    return names;
}

const QStringList &PosController::names()
{
    static const QStringList names{"PX4_ORIGIN", "PID", "UDE", "NE"};
    return names;
}

const QStringList &TextLevel::names()
{
    static const QStringList names{"INFO", "WARN", "ERROR", "FATAL"};
    return names;
}

QColor TextLevel::color(int level)
{
    static const QColor colors[] = {QColor(Qt::green), QColor(Qt::yellow), QColor(255, 127, 80), QColor(Qt::red)};
    return level >= Info && level <= Fatal ? colors[level] : colors[Error];
}

const QStringList &TrackingMode::names()
{
    static const QStringList names{"yawPitch", "rollPitch", "mix"};
    return names;
}

const QStringList &AgentCommand::names()
{
    static const QStringList names{"NULL", "Init_Pos_Hover", "Current_Pos_Hover", "Land", "Move", "User_Mode1"};
    return names;
}

const QStringList &MoveMode::names()
{
    static const QStringList names{"XYZ_POS",      "XY_VEL_Z_POS",      "XYZ_VEL",    "XYZ_POS_BODY", "XYZ_VEL_BODY",
                                   "XY_VEL_Z_POS_BODY", "TRAJECTORY", "XYZ_ATT",    "LAT_LON_ALT"};
    return names;
}

}  // namespace RecordValues
