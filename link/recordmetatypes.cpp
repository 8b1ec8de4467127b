#include "recordmetatypes.h"

template <class R> static void registerBoth(const char *structName)
{
    qRegisterMetaType<R>();
    qRegisterMetaType<R>(structName);
}

void registerRecordMetaTypes()
{
    registerBoth<UAVState>("struct UAVState");
    registerBoth<TextInfo>("struct TextInfo");
    registerBoth<GimbalState>("struct GimbalState");
    registerBoth<VisionDiff>("struct VisionDiff");
    registerBoth<UGVState>("struct UGVState");
    registerBoth<Heartbeat>("struct Heartbeat");
    registerBoth<MultiDetectionInfo>("struct MultiDetectionInfo");
    registerBoth<UAVControlState>("struct UAVControlState");
    registerBoth<UAVCommand>("struct UAVCommand");
    registerBoth<ParamSettings>("struct ParamSettings");
    registerBoth<SwarmCommand>("struct SwarmCommand");
}
