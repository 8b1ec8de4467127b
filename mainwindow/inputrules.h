#pragma once
// Patterns for the form's typed entries, shared by the field validators and by
// the code that reads the fields.

#include <QRegularExpression>
#include <QString>

namespace InputRules {

// Four dotted octets; the last one stops at 254 (255 is the broadcast address).
QRegularExpression vehicleIpPattern();
// A positive distance in metres: no leading zero, up to six decimals after a dot.
QRegularExpression formationDistancePattern();

// True when the whole text is a vehicle address the station can talk to.
bool isVehicleIp(const QString &text);
// The registry key a vehicle name gets (UAV n: n, UGV n: -n, either case);
// 0 when the registry would refuse the name.
int vehicleKey(const QString &name);

} // namespace InputRules
