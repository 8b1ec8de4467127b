#pragma once
// What a user command button sends: one shell-command selection per addressee.

#include "addressedselection.h"

#include <QList>
#include <QString>
#include <QStringList>

// sendMode 0: the current vehicle only; 1: every registered vehicle (keys in
// ascending order), each copy naming its own addressee in robot_ids. Nothing
// without a current vehicle or for an unknown mode.
QList<AddressedSelection> userCommandSends(const QString &wrappedCommand, int sendMode, int currentKey,
                                           bool hasCurrentVehicle, const QList<int> &registeredKeys);

// Asked before a user command goes to every vehicle, naming each of them.
QString userCommandToAllQuestion(const QString &buttonName, const QStringList &vehicleNames);
