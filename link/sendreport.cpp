#include "sendreport.h"

#include "records.h"

#include <atomic>

uint64_t newSendTicket()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

QString recordKindName(int type)
{
    switch (type) {
    case MSG_UGV_COMMAND: return QStringLiteral("UGVCommand");
    case MSG_SWARM_COMMAND: return QStringLiteral("SwarmCommand");
    case MSG_MODE_SELECTION: return QStringLiteral("ModeSelection");
    case MSG_GIMBAL_CONTROL: return QStringLiteral("GimbalControl");
    case MSG_GIMBAL_SERVICE: return QStringLiteral("GimbalService");
    case MSG_GIMBAL_PARAM_SET: return QStringLiteral("GimbalParamSet");
    case MSG_WINDOW_POSITION: return QStringLiteral("WindowPosition");
    case MSG_UAV_COMMAND: return QStringLiteral("UAVCommand");
    case MSG_PARAM_SETTINGS: return QStringLiteral("ParamSettings");
    default: return QString::number(type);
    }
}
