#include "inputrules.h"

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

} // namespace InputRules
