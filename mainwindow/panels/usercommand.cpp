#include "usercommand.h"

#include <algorithm>

namespace {
UserCommandSend makeSend(const QString &command, int key)
{
    UserCommandSend send{key, {}};
    send.record.mode = 8;
    // A UGV numbered n travels as the byte 256 - n.
    send.record.robot_ids = {static_cast<uint8_t>(key)};
    send.record.shell_command = command.toStdString();
    return send;
}
}  // namespace

QList<UserCommandSend> userCommandSends(const QString &wrappedCommand, int sendMode, int currentKey,
                                        bool hasCurrentVehicle, const QList<int> &registeredKeys)
{
    QList<UserCommandSend> sends;
    if (!hasCurrentVehicle) return sends;
    if (sendMode == 0) {
        sends << makeSend(wrappedCommand, currentKey);
    } else if (sendMode == 1) {
        QList<int> keys = registeredKeys;
        std::sort(keys.begin(), keys.end());
        for (int key : keys) sends << makeSend(wrappedCommand, key);
    }
    return sends;
}
