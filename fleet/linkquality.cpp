/*
 * Moves each vehicle's quality one step per tick: up when a heartbeat time not yet counted has
 * arrived, down otherwise, always within 0 to kMax.
 */
#include "linkquality.h"

namespace {

void step(LinkQuality::Entry &e)
{
    if (e.lastHeartbeatTime == e.lastSeenTime) {
        if (e.quality > 0) --e.quality;
    } else {
        e.lastSeenTime = e.lastHeartbeatTime;
        if (e.quality < LinkQuality::kMax) ++e.quality;
    }
}

}  // namespace

void LinkQuality::tick(QVector<Entry> &entries)
{
    QString runIp;
    int runQuality = 0;
    for (Entry &e : entries) {
        // A run continues while addresses repeat, and only the run's first entry sets runQuality.
        const bool inRun = e.ip == runIp;
        if (inRun && !e.hasBeaten()) {
            e.quality = runQuality;
            continue;
        }
        step(e);
        if (!inRun) {
            runIp = e.ip;
            runQuality = e.quality;
        }
    }
}
