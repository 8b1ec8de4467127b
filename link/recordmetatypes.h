#pragma once
// Qt meta-types of the received records, so queued signals can carry copies of them.

#include "receivedrecords.h"

#include <QMetaType>

#define LINK_RECEIVED_METATYPE(R, ...) Q_DECLARE_METATYPE(R)
LINK_RECEIVED_RECORDS(LINK_RECEIVED_METATYPE)
#undef LINK_RECEIVED_METATYPE

// Registers the received records under their own names and under the
// "struct X" names the rest of the station uses. Safe to call more than once.
void registerRecordMetaTypes();
