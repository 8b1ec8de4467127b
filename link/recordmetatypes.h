#pragma once
// Qt meta-types of the records, so queued signals can carry copies of them.

#include "records.h"

#include <QMetaType>

Q_DECLARE_METATYPE(UAVState)
Q_DECLARE_METATYPE(TextInfo)
Q_DECLARE_METATYPE(GimbalState)
Q_DECLARE_METATYPE(VisionDiff)
Q_DECLARE_METATYPE(UGVState)
Q_DECLARE_METATYPE(Heartbeat)
Q_DECLARE_METATYPE(MultiDetectionInfo)
Q_DECLARE_METATYPE(UAVControlState)
Q_DECLARE_METATYPE(UAVCommand)
Q_DECLARE_METATYPE(ParamSettings)
Q_DECLARE_METATYPE(SwarmCommand)

// Registers the eleven received records under their own names and under the
// "struct X" names the rest of the station uses. Safe to call more than once.
void registerRecordMetaTypes();
