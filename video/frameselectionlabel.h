#pragma once
// Selection overlay over the GStreamer video: box and click targets, gimbal
// drive and zoom, with the gimbal telemetry written on the picture.

#include "gimbalpacer.h"
#include "records.h"

#include <QColor>
#include <QLabel>
#include <QPoint>

class QPainter;

class FrameSelectionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FrameSelectionLabel(QWidget *parent = nullptr);

    void setSelectionMode(int mode);
    void setGimbalState(GimbalState state);
    void setImageSize(int width, int height);
    // Boxes a click in click mode picks from, in the overlay's own pixels.
    void setDetectionInfo(const MultiDetectionInfo &info) { detectionInfo = info; }
    // The stream under the overlay has stopped delivering pictures: say so
    // over the last one.
    void setStreamStalled(bool stalled);
    bool streamStalled() const { return stalledNotice; }

signals:
    void frameSelectionMode(WindowPosition);
    void frameSelectionModeManual(GimbalControl);
    void screenCapture();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void handleLeftRelease();
    void handleBoxRelease();
    void handleClickRelease();
    void driveStep();
    bool isPressInCorner(int shownWidth, int shownHeight) const;
    void emitGimbal(const GimbalControl &control);

    int selectionMode = 0;
    QPoint pressPoint;
    QPoint currentPoint;
    bool dragging = false;
    int pressedButton = 0;
    int imageWidth = 640;
    int imageHeight = 480;
    MultiDetectionInfo detectionInfo;
    GimbalState gimbalState;
    QColor textColor = QColor(255, 255, 255, 255);
    // Gimbal commands leave at most once per 200 ms, the latest one winning.
    GimbalPacer gimbalPacer{this};
    double lastRollRate = 0;
    double lastPitchRate = 0;
    double lastYawRate = 0;
    bool stalledNotice = false;
};
