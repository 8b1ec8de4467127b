/*
 * Holds the name table of each enumerated record field as a function-local static built on first
 * use, and the lookups over them. valueName treats an out-of-range value and an empty entry alike,
 * so a table with gaps falls back to the number. valueOf refuses an empty name, so it never
 * matches such a gap. The derived tables copy a base table once and alter it.
 */
#include "recordvalues.h"

namespace RecordValues {

QString valueName(const QStringList &table, int value)
{
    // For example, value 12 in a ten-entry table yields "12".
    return valueName(table, value, QString::number(value));
}

QString valueName(const QStringList &table, int value, const QString &fallback)
{
    // The range check comes first, so a negative or too large value never reaches at(); the empty
    // string then stands for an unnamed value.
    const QString name = value >= 0 && value < table.size() ? table.at(value) : QString();
    return name.isEmpty() ? fallback : name;
}

int valueOf(const QStringList &table, const QString &name)
{
    // Without the empty check, an empty name would match a gap entry such as SwarmCmd's 9 and
    // return a value the table does not name.
    return name.isEmpty() ? -1 : table.indexOf(name);
}

QStringList valueNames(const QStringList &table, const QList<int> &values)
{
    QStringList names;
    // Every value, unnamed ones included, gives one item, so an item's index matches its position
    // in values.
    for (int value : values) names << valueName(table, value);
    return names;
}

QString numberedNames(const QStringList &table, int count)
{
    QStringList parts;
    // Stops at the table's end even when count is larger; for example, count 2 over ControlState
    // gives "0 for INIT, 1 for RC_POS_CONTROL".
    for (int value = 0; value < count && value < table.size(); ++value)
        parts << QStringLiteral("%1 for %2").arg(value).arg(table.at(value));
    return parts.join(QStringLiteral(", "));
}

const QStringList &LocationSource::names()
{
    static const QStringList names{"MOCAP", "T265", "GAZEBO", "FAKE_ODOM", "GPS", "RTK", "UWB", "OPTICAL_FLOW", "VIOBOT", "UNKNOW"};
    return names;
}

const QStringList &LocationSource::statusStripNames()
{
    // Built once from a copy of names(); inserting after Uwb shifts OPTICAL_FLOW, VIOBOT and
    // UNKNOW up by one, to 8 to 10 instead of 7 to 9.
    static const QStringList names = [] {
        QStringList strip = LocationSource::names();
        strip.insert(Uwb + 1, QStringLiteral("VINS"));
        return strip;
    }();
    return names;
}

const QList<int> &LocationSource::swarmChoices()
{
    static const QList<int> choices{Mocap, Gps, Rtk, Uwb};
    return choices;
}

QString LocationSource::swarmName(int value)
{
    // A source outside swarmChoices gets an empty name even though names() has one, such as T265
    // (1); Gps (4) gives "gps".
    return swarmChoices().contains(value) ? names().at(value).toLower() : QString();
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
    // The array is indexed only after the range check; any other level, negative ones included,
    // takes colors[Error], the rgb(255, 127, 80) entry.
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

const QStringList &UgvMode::names()
{
    static const QStringList names{"Hold", "Direct_Control_BODY", "Direct_Control_ENU", "Point_Control", "Path_Control", "Test"};
    return names;
}

const QStringList &SwarmCmd::names()
{
    // The two empty entries leave 9 and 10 unnamed, so "follow" sits at index 11, its enum value.
    static const QStringList names{"Ready",  "init", "start", "hold", "stop", "formation", "Col_Around_Circle",
                                   "Col_Follow_UAV", "Col_Follow_UGV", "", "", "follow"};
    return names;
}

const QStringList &FormationShape::names()
{
    static const QStringList names{"One_column", "Triangle", "Square", "Circular", "Around_Circle"};
    return names;
}

const QStringList &FormationShape::echoNames()
{
    static const QStringList names = [] {
        QStringList echo = FormationShape::names();
        // Only AroundCircle is lowered, "Around_Circle" becoming "around_circle"; the other
        // entries keep the panel's spelling.
        echo[AroundCircle] = echo.at(AroundCircle).toLower();
        return echo;
    }();
    return names;
}

const QStringList &GimbalParam::names()
{
    // QT_TRANSLATE_NOOP only marks each text for the "frmMain" context, so the list holds the
    // untranslated source texts.
    static const QStringList names{
        QT_TRANSLATE_NOOP("frmMain", "gimbal_kp"), QT_TRANSLATE_NOOP("frmMain", "gimbal_kd"),
        QT_TRANSLATE_NOOP("frmMain", "x_velocity_bias"), QT_TRANSLATE_NOOP("frmMain", "x_velocity_kp"),
        QT_TRANSLATE_NOOP("frmMain", "x_velocity_kd"), QT_TRANSLATE_NOOP("frmMain", "y_velocity_kp"),
        QT_TRANSLATE_NOOP("frmMain", "y_velocity_kd"), QT_TRANSLATE_NOOP("frmMain", "z_velocity_kp"),
        QT_TRANSLATE_NOOP("frmMain", "z_velocity_kd"), QT_TRANSLATE_NOOP("frmMain", "max_horizontal_velocity"),
        QT_TRANSLATE_NOOP("frmMain", "max_vertical_velocity"), QT_TRANSLATE_NOOP("frmMain", "tolerance_error_angle"),
        QT_TRANSLATE_NOOP("frmMain", "tolerance_error_angle_lockdown"),
        QT_TRANSLATE_NOOP("frmMain", "threshold_lockdown_for_detection"), QT_TRANSLATE_NOOP("frmMain", "lockdown_hight"),
        QT_TRANSLATE_NOOP("frmMain", "detection_mission_decay"),
        QT_TRANSLATE_NOOP("frmMain", "detection_mission_to_landing_count_max"), QT_TRANSLATE_NOOP("frmMain", "GetConfig")};
    return names;
}

}  // namespace RecordValues
