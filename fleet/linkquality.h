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
        int lastHeartbeatTime = 0;  // arrival of the last heartbeat, whole seconds; 0 before the first
        bool hasBeaten() const { return lastHeartbeatTime != 0; }
    };

    // One step over the vehicles in key order. A vehicle that has sent a
    // heartbeat of its own is judged by its own heartbeats alone. One that has
    // never sent any, and follows vehicles on the same IP address (simulations
    // on one computer that beat for the first of them), takes the quality of
    // the first vehicle of that run.
    static void tick(QVector<Entry> &entries);
};
