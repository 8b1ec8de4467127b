/*
 * Builds the shell-command selections a user command button sends, one per addressee, plus the
 * question asked before sending to all.
 */
#include "usercommand.h"

#include "vehicleref.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
AddressedSelection makeSend(const QString &command, int key)
{
    AddressedSelection send{key, selectionFor(key, 8, 0)};
    // Each copy is built for its own key, so the copy names its own addressee.
    send.record.shell_command = command.toStdString();
    return send;
}
}  // namespace

QList<AddressedSelection> userCommandSends(const QString &wrappedCommand, int sendMode, int currentKey,
                                           bool hasCurrentVehicle, const QList<int> &registeredKeys)
{
    QList<AddressedSelection> sends;
    // Without a current vehicle nothing is sent, even in send-to-all mode.
    if (!hasCurrentVehicle) return sends;
    if (sendMode == 0) {
        sends << makeSend(wrappedCommand, currentKey);
    } else if (sendMode == 1) {
        QList<int> keys = registeredKeys;
        // The list is sorted as a copy, so the caller's list is left unchanged; a repeated key
        // would give a repeated send.
        std::sort(keys.begin(), keys.end());
        for (int key : keys) sends << makeSend(wrappedCommand, key);
    }
    return sends;
}

QString userCommandToAllQuestion(const QString &buttonName, const QStringList &vehicleNames)
{
    return QCoreApplication::translate("frmMain", "是否向%1发送“%2”?").arg(allVehiclesText(vehicleNames), buttonName);
}
