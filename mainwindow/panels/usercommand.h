#pragma once
// What a user command button sends: one shell-command selection per addressee.

#include "records.h"

#include <QList>
#include <QString>

#include <utility>

struct UserCommandSend {
    int targetKey;  // vehicle key the copy goes to
    ModeSelection record;
};

// sendMode 0: the current vehicle only; 1: every registered vehicle (keys in
// ascending order), each copy naming its own addressee in robot_ids. Nothing
// without a current vehicle or for an unknown mode.
QList<UserCommandSend> userCommandSends(const QString &wrappedCommand, int sendMode, int currentKey,
                                        bool hasCurrentVehicle, const QList<int> &registeredKeys);
