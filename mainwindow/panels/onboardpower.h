#pragma once
// Reboot and shut-down of vehicles' onboard computers: the question the
// operator answers first, naming every addressee, and the selections to send.

#include "addressedselection.h"
#include "built.h"
#include "vehicleref.h"

#include <QList>
#include <QString>

#include <optional>

enum class PowerAction { Reboot, Shutdown };  // btnRebootNX "重启", btnExitNX "关机"

struct PowerPlan {
    QString question;  // for confirmWarning
    QList<AddressedSelection> sends;
};

// With a vehicle row selected (`selectedId`), that vehicle alone; otherwise
// every registered vehicle in ascending key order, each copy naming only its
// addressee. Refused when the selected id is not registered or no vehicle is.
Built<PowerPlan> powerPlan(PowerAction action, std::optional<int> selectedId, QList<VehicleRef> registered);
