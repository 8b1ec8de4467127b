/*
 * Turns mouse gestures into target selections and gimbal commands according to the mode: 0 does
 * nothing, 1 drags a box, 2 clicks a target, and 3 drives and zooms the gimbal. A press records
 * the button and point, moves update currentPoint, and the release dispatches by mode and then
 * clears the gesture. Positions are converted to frame pixels through letterbox, and every gimbal
 * command goes through gimbalPacer, whose send signal is re-emitted as sendGimbalControl.
 */
#include "imageoperationwidget.h"

#include "gimbalratelimiter.h"
#include "gimbalshapes.h"
#include "letterbox.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <cstdlib>

ImageOperationWidget::ImageOperationWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&gimbalPacer, &GimbalPacer::send, this, &ImageOperationWidget::sendGimbalControl);
    wheelStopTimer.setSingleShot(true);
    // The timer uses the same interval as the pacer, so zoom stops once the wheel has been idle
    // for 200 ms.
    wheelStopTimer.setInterval(int(GimbalRateLimiter::defaultIntervalMs));
    connect(&wheelStopTimer, &QTimer::timeout, this, [this] {
        // If the mode has left manual before the timeout, no stop is sent.
        if (mode == 3)
            sendZoomCommand(gimbalshapes::ZoomStop);
    });
}

void ImageOperationWidget::setImageSize(int width, int height)
{
    imageWidth = width;
    imageHeight = height;
}

void ImageOperationWidget::setOperationMode(int newMode)
{
    // Only a switch from manual to mode 0 ends manual control. The end command is paced like any
    // drive command, so it still leaves after a pending one.
    if (newMode == 0 && mode == 3)
        gimbalPacer.submit(gimbalshapes::endManual());
    mode = newMode;
    if (mode == 0) {
        // Clearing the points and repainting removes any half-drawn box.
        pressPoint = currentPoint = QPoint();
        update();
    }
}

QPoint ImageOperationWidget::mapToFrame(QPoint point) const
{
    return letterbox::widgetToFrame(point, width(), height(), imageWidth, imageHeight);
}

bool ImageOperationWidget::onPicture(QPoint point) const
{
    return letterbox::onPicture(point, width(), height(), imageWidth, imageHeight);
}

void ImageOperationWidget::mousePressEvent(QMouseEvent *event)
{
    // One button owns a gesture. Presses of other buttons while it is held are ignored, and so is
    // every press in mode 0.
    if (pressedButton != 0 || mode == 0)
        return;
    pressedButton = event->button();
    pressPoint = currentPoint = event->pos();
    // Only a left press in click mode is timed, and releaseClick checks pressTime.isValid before
    // using it.
    if (mode == 2 && event->button() == Qt::LeftButton)
        pressTime.start();
}

void ImageOperationWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (mode == 0 || pressedButton == 0)
        return;
    currentPoint = event->pos();
    // In manual mode, each move submits a rate taken from the offset since the press. The pacer
    // lets at most one out per 200 ms and keeps the latest.
    if (mode == 1 && pressedButton == Qt::LeftButton)
        update();
    else if (mode == 3)
        sendDriveCommand(pressedButton);
}

void ImageOperationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no press of ours (the second release of a double click)
    // only ends the gesture: the double click asked for a screenshot alone.
    if (mode != 0 && pressedButton != 0) {
        currentPoint = event->pos();
        if (mode == 1)
            releaseBoxSelection(event->button());
        else if (mode == 2)
            releaseClick(event->button());
        else if (mode == 3)
            sendZoomCommand(gimbalshapes::ZoomStop);
    }
    pressedButton = 0;
    pressPoint = currentPoint = QPoint();
    update();
}

void ImageOperationWidget::releaseBoxSelection(int button)
{
    WindowPosition position;
    if (button == Qt::LeftButton) {
        // A corner in a bar would put the target beyond the frame.
        if (!onPicture(pressPoint) || !onPicture(currentPoint))
            return;
        const QPoint a = mapToFrame(pressPoint);
        const QPoint b = mapToFrame(currentPoint);
        // Example: corners mapped to (200,100) and (260,140) give x 200, y 100, width 60 and
        // height 40, whichever way the drag went.
        const int w = std::abs(a.x() - b.x());
        const int h = std::abs(a.y() - b.y());
        // A box without area (a plain click) selects nothing.
        if (w == 0 || h == 0)
            return;
        position.mode = 1;
        position.x = int16_t(std::min(a.x(), b.x()));
        position.y = int16_t(std::min(a.y(), b.y()));
        position.width = int16_t(w);
        position.height = int16_t(h);
    } else if (button != Qt::RightButton) {
        return;
    }
    emit sendWindowPosition(position);
}

void ImageOperationWidget::releaseClick(int button)
{
    if (button == Qt::LeftButton) {
        // A click counts only if it was released within 300 ms and moved less than 10 px on each
        // axis.
        const bool quick = pressTime.isValid() && pressTime.elapsed() < clickTimeWindow;
        if (quick && std::abs(currentPoint.x() - pressPoint.x()) < clickDistance
            && std::abs(currentPoint.y() - pressPoint.y()) < clickDistance) {
            // Rounds half up: mid(3,4) is floor(4.0) = 4, and mid(-3,-4) is floor(-3.0) = -3.
            const auto mid = [](int a, int b) { return int(std::floor((a + b) / 2.0 + 0.5)); };
            pickTarget(QPoint(mid(pressPoint.x(), currentPoint.x()), mid(pressPoint.y(), currentPoint.y())));
        }
    } else if (button == Qt::RightButton) {
        WindowPosition cancel;
        // A right release in click mode emits mode 2 with track_id -2.
        cancel.mode = 2;
        cancel.track_id = -2;
        emit sendWindowPosition(cancel);
    }
}

void ImageOperationWidget::pickTarget(QPoint point)
{
    const QPoint mapped = mapToFrame(point);
    qDebug() << "click point:" << point << mapped;
    const DetectionBox *choice = nullptr;
    int bestArea = INT_MAX;
    // Picks the smallest box that strictly contains the point, in overlay pixels. A point on an
    // edge is outside, and on equal areas the earlier box wins.
    for (const DetectionBox &box : detectionInfo.boxes) {
        if (box.left < point.x() && point.x() < box.right && box.top < point.y() && point.y() < box.bottom) {
            // Example: a box with left 10, right 50, top 20 and bottom 40 has area 40 × 20 = 800.
            const int area = int(std::fabs(box.bottom - box.top) * std::fabs(box.right - box.left));
            if (area < bestArea) {
                bestArea = area;
                choice = &box;
            }
        }
    }
    WindowPosition position;
    // Only when there are no boxes at all is the frame point sent, with the image size attached.
    // It must lie on the picture and map to positive x and y, so frame row 0 and column 0 are
    // refused.
    if (detectionInfo.boxes.empty() && onPicture(point) && mapped.x() > 0 && mapped.y() > 0) {
        position.mode = 2;
        position.x = int16_t(mapped.x());
        position.y = int16_t(mapped.y());
        position.point_x = int16_t(imageWidth);
        position.point_y = int16_t(imageHeight);
        position.track_id = -1;
    } else if (!choice) {
        qDebug().noquote() << QStringLiteral("当前点击点没有发现目标识别框，请重新点击。");
        return;
    } else {
        position.mode = 3;
        // The centre is truncated: left 10 and right 51 give 30.5, which becomes 30.
        position.point_x = int16_t(int((choice->left + choice->right) * 0.5f));
        position.point_y = int16_t(int((choice->top + choice->bottom) * 0.5f));
        position.track_id = choice->track_id;
    }
    emit sendWindowPosition(position);
}

void ImageOperationWidget::sendDriveCommand(int button)
{
    const QPointF half = letterbox::shownHalfExtents(width(), height(), imageWidth, imageHeight);
    // With no shown picture area there is nothing to scale by, so no command is sent.
    if (half.x() <= 0 || half.y() <= 0)
        return;
    // A drag from the press point to the picture's edge gives a rate of rateScale. Example: a half
    // width of 320 gives hf = 30/320, so a 320 px drag to the right sends yaw 30.
    const float hf = rateScale / float(half.x());
    const float vf = rateScale / float(half.y());
    const QPoint d = currentPoint - pressPoint;
    // The left button maps vertical drag to pitch and horizontal drag to yaw. The right button
    // maps horizontal drag to roll with its sign flipped.
    if (button == Qt::LeftButton)
        gimbalPacer.submit(gimbalshapes::manual(0, d.y() * vf, d.x() * hf, gimbalshapes::ZoomNone));
    else if (button == Qt::RightButton)
        gimbalPacer.submit(gimbalshapes::manual(-d.x() * hf, 0, 0, gimbalshapes::ZoomNone));
}

void ImageOperationWidget::sendZoomCommand(uint8_t zoom)
{
    gimbalPacer.submit(gimbalshapes::manual(0, 0, 0, zoom));
}

void ImageOperationWidget::wheelEvent(QWheelEvent *event)
{
    if (mode == 3) {
        const QPoint angle = event->angleDelta();
        // The larger axis decides the direction. A delta of 0 counts as zoom out, and an angle of
        // (0,120) zooms in.
        const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        sendZoomCommand(delta > 0 ? gimbalshapes::ZoomIn : gimbalshapes::ZoomOut);
        wheelStopTimer.start();
    } else if (wheelStopTimer.isActive()) {
        // Outside manual mode, the wheel only postpones a pending stop. The timeout still checks
        // the mode.
        wheelStopTimer.start();  // the wheel is not idle yet
    }
}

void ImageOperationWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    // Overriding this keeps the second click of a double click from starting a gesture, so only
    // the screenshot is requested.
    emit screenshot();
}

void ImageOperationWidget::paintEvent(QPaintEvent *)
{
    if (mode != 1)
        return;
    QPainter painter(this);
    painter.setPen(QColor("red"));
    painter.setBrush(Qt::NoBrush);
    // The box runs from the press point to the current point, and a negative size covers drags up
    // or left.
    painter.drawRect(QRect(pressPoint, QSize(currentPoint.x() - pressPoint.x(), currentPoint.y() - pressPoint.y())));
}
