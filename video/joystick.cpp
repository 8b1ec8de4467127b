/*
 * Draws a joystick base with a knob and turns knob drags and arrow keys into vehicle commands
 * through the joystickmapping functions. Mouse input only moves knobPos; a 200 ms timer, started
 * on the first paint, calls send, which emits a command when the horizontal speeds change. Key
 * presses and releases update the keyState bits and call sendKeyCommand, which emits only when the
 * bit set differs from the last one sent. vehicleKind 0 emits UAV records and 1 UGV records; any
 * other value emits nothing.
 */
#include "joystick.h"

#include "joystickmapping.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
// Numbers the UAV commands of the mouse path, one count for the program.
uint32_t mouseCommandCounter = 0;

// Qt::LeftButton and Qt::RightButton are 1 and 2, the button codes the mapping functions read.
bool isDragButton(int button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}
}  // namespace

static void initJoystickResources()
{
    Q_INIT_RESOURCE(video);
}

// The timer has no parent and is deleted in the destructor.
Joystick::Joystick(QWidget *parent) : QPushButton(parent), sendTimer(new QTimer)
{
    initJoystickResources();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    connect(sendTimer, SIGNAL(timeout()), this, SLOT(send()));
    sendTimer->setInterval(200);
}

Joystick::~Joystick()
{
    delete sendTimer;
}

// The point is both the knob's rest position and the widget's half size, since paintEvent resizes
// to twice it.
void Joystick::setCenter(QPoint point)
{
    center = point;
    knobPos = point;
    update();
}

void Joystick::paintEvent(QPaintEvent *)
{
    resize(center.x() * 2, center.y() * 2);
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), QPixmap(QStringLiteral(":/images/joystick.png")));
    painter.setBrush(QBrush(QColor(QStringLiteral("#33E0FF")), Qt::Dense1Pattern));
    painter.drawEllipse(knobPos, knobRadius, knobRadius);
    if (!sendTimer->isActive())
        sendTimer->start(200);
}

void Joystick::mousePressEvent(QMouseEvent *event)
{
    pressedButton = event->button();
    if (!isDragButton(pressedButton))
        return;
    const QPoint p = event->pos();
    // The knob is grabbed only when the press falls strictly within 10 px of its centre on both
    // axes; other presses still record the button but do not drag.
    if (knobPos.x() - 10 < p.x() && p.x() < knobPos.x() + 10 && knobPos.y() - 10 < p.y()
        && p.y() < knobPos.y() + 10) {
        knobPos = p;
        dragging = true;
    }
}

void Joystick::mouseMoveEvent(QMouseEvent *event)
{
    if (!isDragButton(pressedButton) || !dragging)
        return;
    knobPos = joystickmapping::knobPosition(center, event->pos(), baseRadius);
    update();
}

void Joystick::mouseReleaseEvent(QMouseEvent *event)
{
    if (isDragButton(event->button())) {
        // With the knob centred, the next send tick computes zero speeds, which differ from the
        // last ones, so it emits a hover or Hold record for button 0.
        knobPos = center;
        update();
        dragging = false;
    }
    pressedButton = 0;
}

void Joystick::send()
{
    const joystickmapping::KnobSpeeds speeds = joystickmapping::knobSpeeds(
        center, knobPos, baseRadius, {maxVx, maxVy, maxVz, maxYawRate});
    // vz and the yaw rate come from the same offsets as vx and vy, so only vx and vy are compared.
    if ((vehicleKind == 0 || vehicleKind == 1) && (speeds.vx != lastVx || speeds.vy != lastVy)) {
        // Buttons other than left and right drive with no speed.
        const int button = pressedButton == 0 || isDragButton(pressedButton) ? pressedButton : -1;
        if (vehicleKind == 0)
            emit sendUAVCommand(
                joystickmapping::knobUAVCommand(button, speeds, moveMode, mouseCommandCounter++));
        else
            emit sendUGVCommand(joystickmapping::knobUGVCommand(button, speeds));
    }
    // Key commands continue the numbering of mouse commands, since sendKeyCommand uses
    // ++commandCount.
    commandCount = int32_t(mouseCommandCounter);
    lastVx = speeds.vx;
    lastVy = speeds.vy;
}

void Joystick::keyPressEvent(QKeyEvent *event)
{
    using namespace joystickmapping;
    switch (event->key()) {
    case Qt::Key_Home: keyState |= KeyHome; break;
    case Qt::Key_Left: keyState |= KeyLeft; break;
    case Qt::Key_Up: keyState |= KeyUp; break;
    case Qt::Key_Right: keyState |= KeyRight; break;
    case Qt::Key_Down: keyState |= KeyDown; break;
    case Qt::Key_Shift: shiftHeld = true; break;
    default: break;
    }
    sendKeyCommand();
}

void Joystick::keyReleaseEvent(QKeyEvent *event)
{
    using namespace joystickmapping;
    // Auto-repeated presses still reach sendKeyCommand, which drops them because the key set is
    // unchanged.
    if (event->isAutoRepeat())
        return;
    const int before = keyState;
    switch (event->key()) {
    case Qt::Key_Home: keyState &= ~KeyHome; break;
    // Releasing any arrow also clears the Home bit.
    case Qt::Key_Up: keyState &= ~(KeyUp | KeyHome); break;
    case Qt::Key_Down: keyState &= ~(KeyDown | KeyHome); break;
    case Qt::Key_Left: keyState &= ~(KeyLeft | KeyHome); break;
    case Qt::Key_Right: keyState &= ~(KeyRight | KeyHome); break;
    case Qt::Key_Shift: shiftHeld = false; break;
    default: break;
    }
    if (keyState != before || (keyState == 0 && event->key() != Qt::Key_Home))
        sendKeyCommand();
}

void Joystick::focusOutEvent(QFocusEvent *)
{
    // Dropping all held keys sends the record of an empty key set, a hover or Hold, instead of
    // leaving the last motion active.
    if (keyState != 0) {
        keyState = 0;
        sendKeyCommand();
    }
}

void Joystick::sendKeyCommand()
{
    if (keyState == lastKeyState)
        return;
    const joystickmapping::Limits limits{maxVx, maxVy, maxVz, maxYawRate};
    if (vehicleKind == 0 || vehicleKind == 1)
        qDebug().noquote() << joystickmapping::keyText(keyState, shiftHeld);
    if (vehicleKind == 0)
        emit sendUAVCommand(
            joystickmapping::keyUAVCommand(keyState, shiftHeld, limits, moveMode, uint32_t(++commandCount)));
    else if (vehicleKind == 1)
        emit sendUGVCommand(joystickmapping::keyUGVCommand(keyState, shiftHeld, limits));
    lastKeyState = keyState;
}
