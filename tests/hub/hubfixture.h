#pragma once
// What the hub tests share: a private data folder, message boxes answered by
// the test, and a vehicle peer on 127.0.0.1 that takes the station's commands.

#include "fleettestenv.h"
#include "groundstation.h"
#include "boxrecorder.h"
#include "vehiclepeer.h"

#include <QList>
#include <QPair>
#include <QtTest>

// Frames the peer received of one record type, decoded, with their keys.
template <class R> QList<QPair<int, R>> receivedOf(const VehiclePeer &peer)
{
    QList<QPair<int, R>> out;
    for (const ReceivedFrame &f : peer.received) {
        R record{};
        if (f.type == MsgTypeOf<R>::value && f.as(record)) out.append({f.key, record});
    }
    return out;
}
