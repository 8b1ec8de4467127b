#include "paintedshape.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <utility>
#include <vector>

void PaintedShape::keep(QWidget *window)
{
    window->installEventFilter(new PaintedShape(window));
}

PaintedShape::PaintedShape(QWidget *window) : QObject(window), window(window)
{
}

QRegion PaintedShape::paintedRegion(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Rows with the same runs as the row above extend that band, so a solid
    // shape costs a few rectangles rather than one per row.
    using Runs = std::vector<std::pair<int, int>>;  // [first, last] columns
    std::vector<QRect> rects;
    Runs bandRuns;
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (const auto &run : bandRuns)
            rects.emplace_back(QPoint(run.first, bandTop), QPoint(run.second, bottom));
    };
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        Runs runs;
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.emplace_back(x, x);
        }
        if (runs != bandRuns) {
            closeBand(y - 1);
            bandRuns = std::move(runs);
            bandTop = y;
        }
    }
    closeBand(argb.height() - 1);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

bool PaintedShape::eventFilter(QObject *watched, QEvent *event)
{
    // Before the window is mapped, and before each repaint: the shape must be
    // in place when the pixels are drawn, or they are clipped to the old one.
    const QEvent::Type type = event->type();
    if (watched == window && (type == QEvent::Show || type == QEvent::Resize || type == QEvent::UpdateRequest))
        refresh();
    return false;
}

void PaintedShape::refresh()
{
    // A hidden window is shaped when it is shown.
    if (refreshing || !window->isVisible() || window->size().isEmpty())
        return;
    refreshing = true;
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    QRegion region = paintedRegion(image);
    // An empty region would mean "no shape": keep one pixel outside the window.
    if (region.isEmpty())
        region = QRegion(-1, -1, 1, 1);
    window->setMask(region);
    refreshing = false;
}
