/*
 * Keeps the last vehicle position behind one mutex, so each read or write copies all three
 * coordinates together.
 */
#include "vehicleposition.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex positionMutex;
VehiclePosition lastPosition;
} // namespace

VehiclePosition vehiclePosition()
{
    QMutexLocker lock(&positionMutex);
    return lastPosition;
}

void setVehiclePosition(const VehiclePosition &position)
{
    QMutexLocker lock(&positionMutex);
    lastPosition = position;
}
