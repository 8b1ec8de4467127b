#pragma once
// Where a parameter edit goes when "修改全部无人机" is chosen. The parameters
// are the UAV bridge's; a ground robot has none of them, so it gets none.

#include "vehicleref.h"

#include <QList>
#include <QString>

// Every registered UAV, in the order given (the hub's key order).
QList<VehicleRef> paramRecipients(const QList<VehicleRef> &registered);

// Told when there is none: "没有已注册的无人机，参数未发送".
QString noParamRecipientsText();

// Asked before an edit goes to them, naming how many and which.
QString paramToAllQuestion(const QList<VehicleRef> &recipients);
