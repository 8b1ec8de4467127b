#include "playrule.h"

PlayRule::Action PlayRule::decide(const QString &url, bool recordFlag, bool paused)
{
    if (!remembered) {
        remembered = true;
        lastUrl = url;
        lastRecordVideoFlag = recordFlag;
    }
    if (url.isEmpty())
        return NeedUrl;
    if (firstPlay) {
        firstPlay = false;
        return Rebuild;
    }
    if (recordFlag == lastRecordVideoFlag && url == lastUrl)
        return paused ? Resume : Rebuild;
    lastRecordVideoFlag = recordFlag;
    lastUrl = url;
    return Rebuild;
}
