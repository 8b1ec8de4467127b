#pragma once
// What a play request does: the rule behind ShowImage::play, kept apart from
// GStreamer so it can be checked case by case. One instance serves the whole
// process, so the remembered address and record flag are those of the last
// rebuild decision of any vehicle.

#include <QString>

class PlayRule
{
public:
    enum Action { NeedUrl, Resume, Rebuild };

    // url and recordFlag are those of the vehicle asking; paused says whether
    // its pipeline exists and is PAUSED.
    Action decide(const QString &url, bool recordFlag, bool paused);

private:
    bool remembered = false;
    bool firstPlay = true;
    QString lastUrl;
    bool lastRecordVideoFlag = false;
};
