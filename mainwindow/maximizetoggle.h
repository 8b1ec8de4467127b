#pragma once
// The frameless window's maximise and restore: which geometry to apply next.

#include <QRect>

class MaximizeToggle
{
public:
    // Returns the geometry to apply. Maximising remembers the current geometry,
    // so a restore always goes back to where the window was at that maximise.
    QRect toggle(const QRect &current, const QRect &available);

    bool isMaximized() const { return maximized; }
    QRect normalGeometry() const { return normal; }

private:
    QRect normal;
    bool maximized = false;
};
