#pragma once
// What the state tables and status cards read of one vehicle at a refresh: a
// copy of its kept records, taken at the moment of the refresh.

#include "records.h"

#include <QMap>
#include <QString>

struct VehicleRecords {
    QString name;
    int type = 0;  // 1 UAV, 2 UGV
    int signalQuality = 0;
    UAVState uavState;
    UAVControlState uavControlState;
    UAVCommand uavCommand;
    UGVState ugvState;
    GimbalState gimbalState;
    VisionDiff visionDiff;
};

// Keyed like the fleet hub: UAV n under n, UGV n under -n.
using VehicleRecordMap = QMap<int, VehicleRecords>;

class Robot;

// Copies what the displays show of every vehicle of the hub's map.
VehicleRecordMap vehicleRecords(const QMap<int, Robot *> &robots);
