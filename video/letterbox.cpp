/*
 * Computes where a w x h frame sits when scaled uniformly and centred in a W x H widget: the
 * picture rectangle, widget-to-frame point mapping, a hit test, half sizes and a full fit record.
 * Each returns an empty value when any size is not positive.
 */
#include "letterbox.h"

namespace letterbox {

namespace {
bool positive(int W, int H, int w, int h) { return W > 0 && H > 0 && w > 0 && h > 0; }
}

QRect shownRect(int W, int H, int w, int h)
{
    if (!positive(W, H, w, h))
        return QRect();
    const double sx = double(W) / w;
    const double sy = double(H) / h;
    // sy > sx means the widget is relatively taller, so the width fills and bars lie above and
    // below. Example: 800 x 600 widget, 1920 x 1080 frame: sx is about 0.417, sh is 450, giving
    // QRect(0, 75, 800, 450).
    if (sy > sx) {
        const double sh = h * sx;
        return QRect(0, int((H - sh) * 0.5), W, int(sh));
    }
    const double sw = w * sy;
    return QRect(int((W - sw) * 0.5), 0, int(sw), H);
}

QPoint widgetToFrame(QPoint p, int W, int H, int w, int h)
{
    if (!positive(W, H, w, h))
        return QPoint();
    const double sx = double(W) / w;
    const double sy = double(H) / h;
    if (sy > sx)
        return QPoint(p.x() * w / W, int((p.y() - (H - h * sx) * 0.5) / sx));
    return QPoint(int((p.x() - (W - w * sy) * 0.5) / sy), p.y() * h / H);
}

bool onPicture(QPoint p, int W, int H, int w, int h)
{
    if (!positive(W, H, w, h))
        return false;
    const double sx = double(W) / w;
    const double sy = double(H) / h;
    const double scale = sy > sx ? sx : sy;
    const double left = sy > sx ? 0 : (W - w * sy) * 0.5;
    const double top = sy > sx ? (H - h * sx) * 0.5 : 0;
    return p.x() >= left && p.x() < left + w * scale && p.y() >= top && p.y() < top + h * scale;
}

QPointF shownHalfExtents(int W, int H, int w, int h)
{
    if (!positive(W, H, w, h))
        return QPointF();
    const double sx = double(W) / w;
    const double sy = double(H) / h;
    if (sy > sx)
        return QPointF(W * 0.5, h * sx * 0.5);
    // H / 2 is integer division, so an odd height loses its half pixel.
    return QPointF(w * sy * 0.5, H / 2);
}

Fit fit(int W, int H, int w, int h)
{
    Fit f;
    if (!positive(W, H, w, h))
        return f;
    f.valid = true;
    f.fillsWidth = double(H) / W > double(h) / w;
    if (f.fillsWidth) {
        f.scale = double(W) / w;
        f.shownWidth = W;
        f.shownHeight = int(h * f.scale);
        f.bar = (H - f.shownHeight) * 0.5;
    } else {
        f.scale = double(H) / h;
        f.shownHeight = H;
        f.shownWidth = int(w * f.scale);
        f.bar = (W - f.shownWidth) * 0.5;
    }
    f.left = (W - f.shownWidth) / 2;
    f.right = W - f.left;
    f.top = (H - f.shownHeight) / 2;
    return f;
}

}  // namespace letterbox
