#pragma once
// A mode selection addressed to one vehicle: the record names its addressee in
// robot_ids, and the hub sends it to that vehicle key.

#include "records.h"

struct AddressedSelection {
    int targetKey = 0;  // vehicle key (= Robot::getId) the copy goes to
    ModeSelection record;
};

// mode and flag for vehicle `key`, robot_ids holding only that vehicle.
ModeSelection selectionFor(int key, uint8_t mode, uint8_t flag);
