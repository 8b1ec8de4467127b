/*
 * Flips the maximised flag and returns the geometry the window takes next.
 */
#include "maximizetoggle.h"

QRect MaximizeToggle::toggle(const QRect &current, const QRect &available)
{
    maximized = !maximized;
    if (maximized) {
        normal = current;
        return available;
    }
    return normal;
}
