/*
 * Reports only changes: a vehicle whose lost state matches the remembered set is skipped.
 */
#include "linklosswatch.h"

#include "vehiclehealth.h"

QVector<LinkLossWatch::Change> LinkLossWatch::update(const QVector<Vehicle> &vehicles)
{
    QVector<Change> changes;
    QSet<int> watched;
    for (const Vehicle &v : vehicles) {
        watched.insert(v.key);
        const bool lost = VehicleHealth::linkLost(v.signalQuality);
        if (lost == lost_.contains(v.key))
            continue;
        if (lost)
            lost_.insert(v.key);
        else
            lost_.remove(v.key);
        changes.append({v.name, lost});
    }
    // Drops vehicles absent from this call.
    lost_.intersect(watched);
    return changes;
}
