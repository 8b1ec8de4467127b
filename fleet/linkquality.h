#pragma once
// Per-vehicle link quality 0 to 4, stepped once a second by whether a
// heartbeat arrived since the last step.

#include <QString>
#include <QVector>

class LinkQuality
{
public:
    static constexpr int kMax = 4;
    static constexpr int kInitial = 3;

    struct Entry {
        QString ip;
        int quality = kInitial;
        int lastSeenTime = 0;       // heartbeat time already counted
        int lastHeartbeatTime = 0;  // arrival of the last heartbeat, whole seconds
    };

    // One step over the vehicles in key order. Vehicles that follow one
    // another on the same IP address (simulations on one computer) take the
    // quality of the first of them.
    static void tick(QVector<Entry> &entries);
};
