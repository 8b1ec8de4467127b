#pragma once
// The live track of one vehicle on the planar chart: the chart points of its
// last feed ticks, oldest first. Ticks come every 10 ms whether or not the
// vehicle moved, so a vehicle that stands still draws its tail in behind it.

#include <QPointF>
#include <QVector>

class TrackTail
{
public:
    explicit TrackTail(int capacity = 50);

    // Adds the newest point, dropping the oldest once full. True when the
    // drawn line changed: a vehicle that has stood still for a whole tail no
    // longer changes it.
    bool push(QPointF point);
    void clear();

    int size() const { return count; }
    // Point i, 0 the oldest. Read at every feed tick of every vehicle: no division.
    QPointF at(int i) const
    {
        const int k = first + i;
        return ring.at(k < ring.size() ? k : k - ring.size());
    }

private:
    QVector<QPointF> ring;
    int first = 0;
    int count = 0;
};
