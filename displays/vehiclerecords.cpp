/*
 * Builds one snapshot per vehicle in the hub's map under the same key, and skips null entries.
 * Only the state records that match the vehicle's type are copied. Gimbal and vision data are
 * copied only when the vehicle has an image display; everything else stays default-constructed.
 */
#include "vehiclerecords.h"

#include "robot.h"
#include "showimage.h"

VehicleRecordMap vehicleRecords(const QMap<int, Robot *> &robots)
{
    VehicleRecordMap result;
    for (auto it = robots.cbegin(); it != robots.cend(); ++it) {
        const Robot *robot = it.value();
        if (!robot) continue;
        VehicleRecords v;
        v.name = robot->getName();
        v.type = robot->getType();
        v.signalQuality = robot->signalQuality;
        if (v.type == Robot::UAVType) {
            v.uavState = robot->getUAVState();
            v.uavControlState = robot->getUAVControlState();
            v.uavCommand = robot->getUAVCommand();
        } else if (v.type == Robot::UGVType) {
            v.ugvState = robot->getUGVState();
        }
        if (robot->showImage) {
            v.gimbalState = robot->showImage->getGimbalState();
            v.visionDiff = robot->showImage->getVisionDiff();
        }
        result.insert(it.key(), v);
    }
    return result;
}
