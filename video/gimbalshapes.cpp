/*
 * Builds the two GimbalControl records: manual sets mode 1 with all three axis modes on, and
 * endManual sets only mode 2.
 */
#include "gimbalshapes.h"

namespace gimbalshapes {

GimbalControl manual(float roll, float pitch, float yaw, uint8_t zoom)
{
    GimbalControl c;
    c.mode = 1;
    c.roll_mode = c.pitch_mode = c.yaw_mode = 1;
    c.rates = {roll, pitch, yaw};
    c.zoom = zoom;
    return c;
}

GimbalControl endManual()
{
    GimbalControl c;
    c.mode = 2;
    return c;
}

}  // namespace gimbalshapes
