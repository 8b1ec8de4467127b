#include "streamwatch.h"

StreamWatch::Change StreamWatch::arm(std::int64_t now)
{
    armed = true;
    lastPicture = now;
    // A restart after a stall keeps the notice until a picture comes, so the
    // operator is not told the video is back before it is.
    return None;
}

StreamWatch::Change StreamWatch::disarm()
{
    armed = false;
    if (!stalled)
        return None;
    stalled = false;
    return Cleared;
}

StreamWatch::Change StreamWatch::pictureAt(std::int64_t now)
{
    if (!armed)
        return None;  // a late picture after a pause must not arm the watch again
    if (now > lastPicture)
        lastPicture = now;
    if (!stalled)
        return None;
    stalled = false;
    return Resumed;
}

StreamWatch::Change StreamWatch::checkAt(std::int64_t now)
{
    if (!armed || stalled || now - lastPicture < limit)
        return None;
    stalled = true;
    return Stalled;
}
