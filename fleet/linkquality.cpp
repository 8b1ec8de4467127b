#include "linkquality.h"

void LinkQuality::tick(QVector<Entry> &entries)
{
    QString lastIp;
    int q = 0;
    for (Entry &e : entries) {
        if (e.ip == lastIp) {
            e.quality = q;
            continue;
        }
        q = e.quality;
        if (e.lastHeartbeatTime == e.lastSeenTime) {
            if (q > 0) --q;
        } else {
            e.lastSeenTime = e.lastHeartbeatTime;
            if (q < kMax) ++q;
        }
        e.quality = q;
        lastIp = e.ip;
    }
}
