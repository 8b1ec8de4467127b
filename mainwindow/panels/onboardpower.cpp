/*
 * Plans reboot or shutdown of onboard computers: it picks the addressees, builds one selection per
 * vehicle and words the confirmation question.
 */
#include "onboardpower.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }
}  // namespace

Built<PowerPlan> powerPlan(PowerAction action, std::optional<int> selectedId, QList<VehicleRef> registered)
{
    // The list is a copy, so sorting by id leaves the caller's alone; registered ids 3 and 1 send
    // to 1 first.
    std::sort(registered.begin(), registered.end(),
              [](const VehicleRef &a, const VehicleRef &b) { return a.id < b.id; });
    if (selectedId) {
        const auto it = std::find_if(registered.begin(), registered.end(),
                                     [&](const VehicleRef &v) { return v.id == *selectedId; });
        if (it == registered.end()) return Built<PowerPlan>::refused(tr("所选车辆未注册"));
        registered = {*it};
    }
    // Reached when nothing is selected and the registered list is empty.
    if (registered.isEmpty()) return Built<PowerPlan>::refused(tr("没有已注册的车辆"));

    PowerPlan plan;
    QStringList names;
    // Mode 9 reboots and 10 shuts down; each send carries flag 1 and its own addressee's id.
    const uint8_t mode = action == PowerAction::Reboot ? 9 : 10;
    for (const VehicleRef &v : registered) {
        names << v.name;
        plan.sends << AddressedSelection{v.id, selectionFor(v.id, mode, 1)};
    }
    const QString target = selectedId ? names.first() : allVehiclesText(names);
    plan.question = action == PowerAction::Reboot ? tr("是否重启%1的NX?").arg(target)
                                                  : tr("是否关闭%1的NX?并且再次启动需要拔插电源。").arg(target);
    return {plan, {}};
}
