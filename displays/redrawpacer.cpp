#include "redrawpacer.h"

#include <algorithm>
#include <cmath>

RedrawPacer::RedrawPacer(int minGapMs, double share, int maxGapMs)
    : minGap(minGapMs), maxShare(share), maxGap(maxGapMs), gap(minGapMs)
{
}

bool RedrawPacer::due(qint64 nowMs) const
{
    return pending && (!drawnOnce || nowMs - lastDraw >= gap);
}

void RedrawPacer::drawn(qint64 startMs, double costMs)
{
    pending = false;
    lastDraw = startMs;
    // A running average, so one slow frame (a resize, a full redraw of the
    // legend) does not hold back the next ones for long.
    lastWeight = drawnOnce ? 0.2 : 1.0;
    averageCost = (1 - lastWeight) * averageCost + lastWeight * costMs;
    drawnOnce = true;
    updateGap();
}

void RedrawPacer::painted(double costMs)
{
    averageCost += lastWeight * costMs;
    updateGap();
}

void RedrawPacer::updateGap()
{
    gap = std::clamp(int(std::lround(averageCost / maxShare)), minGap, maxGap);
}
