/*
 * Overlay that turns mouse input over the video into target selections and gimbal commands, and
 * paints the gimbal's angle, rate and zoom readouts. selectionMode picks the behaviour: 0 ignores
 * input, 1 drags a box, 2 selects by a single click, and 3 drives the gimbal by drag and wheel.
 * Presses store the point and button, moves update the current point, and releases turn widget
 * coordinates into frame pixels through letterbox::fit. That conversion uses imageWidth and
 * imageHeight, so no frame-based selection goes out until setImageSize has given a valid size.
 * Every gimbal command passes through gimbalPacer, whose send signal is relayed as
 * frameSelectionModeManual.
 */
#include "frameselectionlabel.h"

#include "gimbalshapes.h"
#include "letterbox.h"
#include "paintedshape.h"
#include "stallnotice.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The largest rate, in either direction, that driveStep sends on any axis.
constexpr double kRateLimit = 30.0;

QString numberText(double value)
{
    return QString::number(value, 'f', 2);
}

QString tripleText(const f32x3 &v)
{
    return numberText(v[0]) + QStringLiteral(" , ") + numberText(v[1]) + QStringLiteral(" , ")
           + numberText(v[2]);
}
}  // namespace

FrameSelectionLabel::FrameSelectionLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("border-style:none;"));
    // Only what the overlay draws covers the video, composited or not.
    PaintedShape::keep(this);
    // Paced commands leave this class only through this relay, never directly from the mouse
    // handlers.
    connect(&gimbalPacer, &GimbalPacer::send, this, &FrameSelectionLabel::frameSelectionModeManual);
}

void FrameSelectionLabel::setSelectionMode(int mode)
{
    selectionMode = mode;
    // A mode change abandons any drag in progress, so no half-drawn box survives it.
    dragging = false;
    update();
    // Switching selection off also ends manual gimbal control.
    if (mode == 0)
        emitGimbal(gimbalshapes::endManual());
}

void FrameSelectionLabel::setGimbalState(GimbalState state)
{
    gimbalState = std::move(state);
    update();
}

void FrameSelectionLabel::setImageSize(int width, int height)
{
    // An unchanged size skips the repaint.
    if (width == imageWidth && height == imageHeight)
        return;
    imageWidth = width;
    imageHeight = height;
    update();
}

void FrameSelectionLabel::setStreamStalled(bool stalled)
{
    if (stalled == stalledNotice)
        return;
    stalledNotice = stalled;
    update();
}

// Gimbal commands leave at most once per 200 ms, the latest one winning;
// nothing sleeps on the GUI thread.
void FrameSelectionLabel::emitGimbal(const GimbalControl &control)
{
    gimbalPacer.submit(control);
}

void FrameSelectionLabel::mousePressEvent(QMouseEvent *event)
{
    if (selectionMode == 0)
        return;
    // Only box mode and drive mode track a drag. Click mode uses press and release points alone.
    if (selectionMode == 1 || selectionMode == 3) {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            dragging = true;
    }
    if (event->button() == Qt::LeftButton) {
        pressPoint = currentPoint = event->pos();
        pressedButton = 1;
    } else if (event->button() == Qt::RightButton) {
        // A right press keeps the old pressPoint; the moves that follow are ignored until another
        // left press.
        pressedButton = 2;
    }
}

void FrameSelectionLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (selectionMode == 0 || pressedButton == 2)
        return;
    currentPoint = event->pos();
    // In box mode a move only repaints the rubber band; in drive mode each move may send a new
    // rate command.
    if (selectionMode == 1 && pressedButton == 1)
        update();
    else if (selectionMode == 3)
        driveStep();
}

void FrameSelectionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (selectionMode == 0)
        return;
    currentPoint = event->pos();
    if (event->button() == Qt::LeftButton) {
        handleLeftRelease();
    } else if (event->button() == Qt::RightButton) {
        // A right release clears the selection in modes 1 and 2 by sending an empty
        // WindowPosition. In mode 3 it sends zero rates with a zoom stop.
        if (selectionMode == 1 || selectionMode == 2)
            emit frameSelectionMode(WindowPosition{});
        else if (selectionMode == 3)
            emitGimbal(gimbalshapes::manual(0, 0, 0, gimbalshapes::ZoomStop));
    }
}

void FrameSelectionLabel::handleLeftRelease()
{
    if (selectionMode == 1) {
        dragging = false;
        handleBoxRelease();
        update();
    } else if (selectionMode == 2) {
        handleClickRelease();
    } else if (selectionMode == 3) {
        emitGimbal(gimbalshapes::manual(0, 0, 0, gimbalshapes::ZoomNone));
        // Resetting the remembered rates lets the next drag's first command through, even if it
        // equals the rates of the last one.
        lastRollRate = lastPitchRate = lastYawRate = 0;
        update();
    }
}

void FrameSelectionLabel::handleBoxRelease()
{
    // A box with zero width or height is not sent.
    if (pressPoint.x() == currentPoint.x() || pressPoint.y() == currentPoint.y())
        return;
    const letterbox::Fit f = letterbox::fit(width(), height(), imageWidth, imageHeight);
    if (!f.valid)
        return;
    // limit is the inner edge of the far bar; a point between the two bars lies on the picture.
    const double limit = f.fillsWidth ? height() - f.bar : width() - f.bar;
    const auto inBar = [&](QPoint p) {
        const int c = f.fillsWidth ? p.y() : p.x();
        return c < f.bar || c > limit;
    };
    // A box that starts or ends in a bar is dropped rather than clipped.
    if (inBar(pressPoint) || inBar(currentPoint))
        return;
    const double left = std::min(pressPoint.x(), currentPoint.x());
    const double top = std::min(pressPoint.y(), currentPoint.y());
    WindowPosition box;
    box.mode = 1;
    // With bars above and below (fillsWidth), only y is shifted by the bar. For example, with a
    // bar of 100 and a scale of 0.5, a top of 300 becomes (300 - 100) / 0.5 = 400 frame pixels.
    box.x = int16_t(int((f.fillsWidth ? left : left - f.bar) / f.scale));
    box.y = int16_t(int((f.fillsWidth ? top - f.bar : top) / f.scale));
    box.width = int16_t(int(std::abs(currentPoint.x() - pressPoint.x()) / f.scale));
    box.height = int16_t(int(std::abs(currentPoint.y() - pressPoint.y()) / f.scale));
    emit frameSelectionMode(box);
}

void FrameSelectionLabel::handleClickRelease()
{
    // A press and release at different points is a drag, not a click, so nothing is sent.
    if (pressPoint != currentPoint)
        return;
    WindowPosition position;
    if (detectionInfo.boxes.empty()) {
        // The click goes out as a point in frame pixels with the frame size
        // beside it and track -1, as the vehicle reads a clicked point.
        const letterbox::Fit f = letterbox::fit(width(), height(), imageWidth, imageHeight);
        if (!f.valid)
            return;
        const double fx = (f.fillsWidth ? currentPoint.x() : currentPoint.x() - f.bar) / f.scale;
        const double fy = (f.fillsWidth ? currentPoint.y() - f.bar : currentPoint.y()) / f.scale;
        // A click exactly on the far edge still counts as on the picture.
        if (fx < 0 || fy < 0 || fx > imageWidth || fy > imageHeight)
            return;  // in a bar: not on the picture
        position.mode = 2;
        position.x = int16_t(int(fx));
        position.y = int16_t(int(fy));
        position.point_x = int16_t(imageWidth);
        position.point_y = int16_t(imageHeight);
        position.track_id = -1;
        emit frameSelectionMode(position);
        return;
    }
    // The count is capped by the vector's length, so a larger box_count never indexes past it.
    const int count = std::min<int>(detectionInfo.box_count, int(detectionInfo.boxes.size()));
    const DetectionBox *choice = nullptr;
    int choiceArea = 0;
    const float cx = float(currentPoint.x());
    const float cy = float(currentPoint.y());
    for (int i = 0; i < count; ++i) {
        const DetectionBox &box = detectionInfo.boxes[size_t(i)];
        // The click must lie strictly inside the box; a click on its border misses it.
        if (!(box.left < cx && cx < box.right && box.top < cy && cy < box.bottom))
            continue;
        const int area = int((box.bottom - box.top) * (box.right - box.left));
        // Among overlapping boxes that contain the click, the smallest by area wins.
        if (choiceArea == 0 || area < choiceArea) {
            choice = &box;
            choiceArea = area;
        }
    }
    if (choice) {
        position.mode = 3;
        position.point_x = int16_t(int((choice->right + choice->left) * 0.5));
        position.point_y = int16_t(int((choice->bottom + choice->top) * 0.5));
        position.track_id = choice->track_id;
    }
    // When no box contains the click, the default-constructed position is sent.
    emit frameSelectionMode(position);
}

bool FrameSelectionLabel::isPressInCorner(int shownWidth, int shownHeight) const
{
    // A press is in a corner when it lies within 30% of the shown extent from either picture edge
    // on both axes. For example, with extent 1000 and shown 800, the bar is 100 and the zones are
    // 100 to 340 and 660 to 900.
    const auto inZone = [](double p, double extent, double shown) {
        const double bar = (extent - shown) * 0.5;
        const bool low = bar < p && p < bar + 0.3 * shown;
        const bool high = extent - bar - 0.3 * shown < p && p < extent - bar;
        return low || high;
    };
    return inZone(pressPoint.x(), width(), shownWidth) && inZone(pressPoint.y(), height(), shownHeight);
}

void FrameSelectionLabel::driveStep()
{
    if (currentPoint == pressPoint)
        return;
    const letterbox::Fit f = letterbox::fit(width(), height(), imageWidth, imageHeight);
    if (!f.valid || f.shownWidth <= 0 || f.shownHeight <= 0)
        return;
    const double dx = currentPoint.x() - pressPoint.x();
    const double dy = currentPoint.y() - pressPoint.y();
    // The scale maps a drag of half the shown width to 30. For example, with a shown width of
    // 1280, a drag of dx 320 gives yaw 320 × 30 / 640 = 15.
    const double hf = 30.0 / (f.shownWidth * 0.5);
    const double vf = 30.0 / (f.shownHeight * 0.5);
    double roll = 0, pitch = 0, yaw = 0;
    if (isPressInCorner(f.shownWidth, f.shownHeight)) {
        // Corner drags command roll only, from whichever axis moved further. A horizontal drag is
        // negated, so dragging left rolls positive.
        roll = std::abs(dx) < std::abs(dy) ? dy * vf : -dx * hf;
    } else {
        yaw = dx * hf;
        pitch = dy * vf;
    }
    const auto clampRate = [](double r) {
        return double(std::clamp(float(r), float(-kRateLimit), float(kRateLimit)));
    };
    roll = clampRate(roll);
    pitch = clampRate(pitch);
    yaw = clampRate(yaw);
    // Moves that leave all three clamped rates unchanged send nothing, for example while a drag
    // stays past the limit.
    if (roll == lastRollRate && pitch == lastPitchRate && yaw == lastYawRate)
        return;
    emitGimbal(gimbalshapes::manual(float(roll), float(pitch), float(yaw), gimbalshapes::ZoomNone));
    lastRollRate = roll;
    lastPitchRate = pitch;
    lastYawRate = yaw;
    // Only the line of commanded rates changes: a drag repaints it on every
    // move, and the whole translucent window each time would cost the GUI
    // thread dearly.
    update(f.left, f.top, f.shownWidth, 25);
}

void FrameSelectionLabel::wheelEvent(QWheelEvent *event)
{
    if (selectionMode != 3)
        return;
    const QPoint angle = event->angleDelta();
    // The dominant wheel axis sets the direction; a delta of zero counts as zoom out.
    const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    emitGimbal(gimbalshapes::manual(0, 0, 0, delta > 0 ? gimbalshapes::ZoomIn : gimbalshapes::ZoomOut));
}

void FrameSelectionLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit screenCapture();
}

void FrameSelectionLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    QFont font(QStringLiteral("宋体"), 10, 50, true);
    painter.setFont(font);
    painter.setPen(textColor);
    const letterbox::Fit f = letterbox::fit(width(), height(), imageWidth, imageHeight);
    // The readouts are placed 250 px in from the right edge of the shown picture.
    const int x = f.right - 250;
    painter.drawText(x, f.top + 15, tr("角度[r,p,y]: ") + tripleText(gimbalState.imuAngle));
    painter.drawText(x, f.top + 45, tr("速度[r,p,y]: ") + tripleText(gimbalState.imuAngleVel));
    painter.drawText(x, f.top + 75, tr("倍数: ") + numberText(gimbalState.zoomVal));
    if (stalledNotice)
        paintStallNotice(painter, rect());
    // The rubber band and the rate line only appear during a left-button drag, and dragging is
    // only set in modes 1 and 3.
    if (!dragging || pressedButton != 1)
        return;
    if (selectionMode == 1) {
        painter.setPen(QPen(QColor("red"), 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(pressPoint, QSize(currentPoint.x() - pressPoint.x(), currentPoint.y() - pressPoint.y())));
    } else if (selectionMode == 3) {
        // This line sits inside the 25 px strip that driveStep repaints.
        painter.drawText(f.left, f.top + 15,
                         tr("当前控制速度[r,p,y]: ") + numberText(lastRollRate) + QStringLiteral(" , ")
                             + numberText(lastPitchRate) + QStringLiteral(" , ") + numberText(lastYawRate));
    }
}
