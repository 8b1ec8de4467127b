#pragma once
// When the planar chart redraws: only when something drawn has changed, and
// never so often that drawing takes more than a set share of the GUI thread.
// A small chart redraws at every tick of its timer; a large fleet's chart
// spaces its redraws by what the last ones cost.

#include <QtGlobal>

class RedrawPacer
{
public:
    // minGapMs: the redraw timer's own period; share: the most of the GUI
    // thread's time that drawing may take; maxGapMs: the longest wait for a
    // change to show.
    RedrawPacer(int minGapMs, double share, int maxGapMs);

    void changed() { pending = true; }
    bool isPending() const { return pending; }
    // True when a redraw is due at nowMs (a monotonic clock).
    bool due(qint64 nowMs) const;
    // A redraw started at startMs and took costMs.
    void drawn(qint64 startMs, double costMs);
    // Putting the last redraw on the screen took costMs more: the frame cost.
    void painted(double costMs);
    int gapMs() const { return gap; }

private:
    void updateGap();

    const int minGap;
    const double maxShare;
    const int maxGap;
    bool pending = false;
    qint64 lastDraw = 0;
    bool drawnOnce = false;
    int gap;
    double averageCost = 0;
    double lastWeight = 1;  // the newest frame's part in averageCost
};
