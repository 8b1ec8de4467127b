#include "inputrules.h"

#include "robot.h"

namespace InputRules {

QRegularExpression vehicleIpPattern()
{
    return QRegularExpression(QStringLiteral(R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-4]|[01]?\d\d?))"));
}

QRegularExpression formationDistancePattern()
{
    // The dot is escaped: a comma or other character must not pass as a
    // separator and then read as 0.
    return QRegularExpression(QStringLiteral(R"((^([1-9][0-9]*)+(\.[0-9]{1,6})?$))"));
}

bool isVehicleIp(const QString &text)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(vehicleIpPattern().pattern()));
    return whole.match(text).hasMatch();
}

int vehicleKey(const QString &name)
{
    const QString prefix = name.left(3).toUpper();
    const int type = prefix == QLatin1String("UAV") ? Robot::UAVType : prefix == QLatin1String("UGV") ? Robot::UGVType : 0;
    return Robot::keyOf(type, name.mid(3).toLongLong());
}

} // namespace InputRules
