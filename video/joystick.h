#pragma once
// On-screen joystick floating over the video: knob drags and arrow keys
// become UAVCommand or UGVCommand records, emitted only when they change.

#include "records.h"
#include "recordvalues.h"

#include <QPoint>
#include <QPushButton>

class QTimer;

class Joystick : public QPushButton
{
    Q_OBJECT
public:
    explicit Joystick(QWidget *parent = nullptr);
    ~Joystick() override;

    void setCenter(QPoint point);
    void sendKeyCommand();

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    int32_t commandCount = 0;
    QPoint center;
    QPoint knobPos;
    int baseRadius = 50;
    int knobRadius = 8;
    int pressedButton = 0;
    bool dragging = false;
    int vehicleKind = 1;
    double maxVx = 5.0;
    double maxVy = 5.0;
    double maxVz = 5.0;
    double maxYawRate = 1.5707963267948966;
    QTimer *sendTimer;
    int keyState = 0;
    bool shiftHeld = false;
    int moveMode = RecordValues::MoveMode::XyzVelBody;

signals:
    void sendUAVCommand(UAVCommand command);
    void sendUGVCommand(UGVCommand command);

private slots:
    void send();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Kept per joystick: the station has two, and shared state would make
    // them answer each other's commands with stops.
    int lastKeyState = 0;
    float lastVx = 0;
    float lastVy = 0;
};
