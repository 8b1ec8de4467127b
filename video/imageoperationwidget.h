#pragma once
// Transparent overlay on the FFmpeg video: turns mouse gestures into target
// selections (WindowPosition) and gimbal commands (GimbalControl).

#include "gimbalpacer.h"
#include "records.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class ImageOperationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageOperationWidget(QWidget *parent = nullptr);

    void setOperationMode(int mode);
    int operationMode() const { return mode; }
    // Boxes a click in click mode picks from, in the overlay's own pixels.
    void setDetectionInfo(const MultiDetectionInfo &info) { detectionInfo = info; }

signals:
    void sendWindowPosition(WindowPosition position);
    void sendGimbalControl(GimbalControl control);
    void screenshot();

public slots:
    void setImageSize(int width, int height);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint mapToFrame(QPoint point) const;
    bool onPicture(QPoint point) const;
    void pickTarget(QPoint point);
    void sendDriveCommand(int button);
    void sendZoomCommand(uint8_t zoom);
    void releaseBoxSelection(int button);
    void releaseClick(int button);

    QPoint pressPoint;
    QPoint currentPoint;
    int imageWidth = 1280;
    int imageHeight = 720;
    int mode = 0;
    int pressedButton = 0;
    MultiDetectionInfo detectionInfo;
    QElapsedTimer pressTime;
    int clickTimeWindow = 300;
    int clickDistance = 10;
    float rateScale = 30.0f;
    // Gimbal commands leave at most once per 200 ms, the latest one winning.
    GimbalPacer gimbalPacer{this};
    // Stops the zoom once the wheel has been idle this long.
    QTimer wheelStopTimer;
};
