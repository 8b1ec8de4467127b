/*
 * Builds a mode selection record addressed to a single vehicle key.
 */
#include "addressedselection.h"

#include "vehicleref.h"

ModeSelection selectionFor(int key, uint8_t mode, uint8_t flag)
{
    ModeSelection s;
    s.mode = mode;
    s.flag = flag;
    s.robot_ids = {idByte(key)};
    return s;
}
