#include "tracktail.h"

#include <algorithm>

TrackTail::TrackTail(int capacity) : ring(std::max(capacity, 1)) {}

bool TrackTail::push(QPointF point)
{
    const int capacity = ring.size();
    // Repeated points draw nothing: the line changes only when a new point
    // differs from the newest, or a dropped one from the point after it.
    bool changed = count == 0 || at(count - 1) != point;
    if (count < capacity) {
        ring[(first + count) % capacity] = point;
        ++count;
        return changed;
    }
    if (capacity > 1 && at(0) != at(1))
        changed = true;
    ring[first] = point;
    first = (first + 1) % capacity;
    return changed;
}

void TrackTail::clear()
{
    first = 0;
    count = 0;
}
