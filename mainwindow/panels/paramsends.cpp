/*
 * Picks the recipients of a parameter edit from the registered vehicles and words the confirmation
 * question for them.
 */
#include "paramsends.h"

#include <QCoreApplication>
#include <QStringList>

QList<VehicleRef> paramRecipients(const QList<VehicleRef> &registered)
{
    QList<VehicleRef> uavs;
    for (const VehicleRef &vehicle : registered)
        if (vehicle.type == static_cast<int>(VehicleKind::UAV)) uavs << vehicle;
    return uavs;
}

QString noParamRecipientsText()
{
    return QCoreApplication::translate("frmMain", "没有已注册的无人机，参数未发送");
}

QString paramToAllQuestion(const QList<VehicleRef> &recipients)
{
    QStringList names;
    for (const VehicleRef &vehicle : recipients) names << vehicle.name;
    // Names are joined with the translated enumeration comma.
    return QCoreApplication::translate("frmMain", "确定将该参数修改发送给全部 %1 架无人机（%2）？")
        .arg(recipients.size())
        .arg(names.join(QCoreApplication::translate("frmMain", "、")));
}
