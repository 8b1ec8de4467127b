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
    averageCost = drawnOnce ? 0.8 * averageCost + 0.2 * costMs : costMs;
    drawnOnce = true;
    gap = std::clamp(int(std::lround(averageCost / maxShare)), minGap, maxGap);
}
