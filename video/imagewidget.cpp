/*
 * Builds the video page from the form and wires it together. Mode buttons set the overlay's mode,
 * and the overlay's and joystick's records are re-emitted. Player notices are forwarded, and
 * screenshot and recording requests go to the player. The joystick is shown only while the
 * showJoystick, ffmpegActive and pageVisible flags all hold, and each change of a flag re-runs
 * applyJoystickRule. While it is shown, a 40 ms timer keeps repositioning it.
 */
#include "imagewidget.h"

#include "ffmpegwidget.h"
#include "imageoperationwidget.h"
#include "imagewidgetform.h"
#include "joystick.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Keeps the joystick window over the video while the main window moves; a
// short period is smooth enough and leaves the processor idle.
constexpr int kJoystickFollowMs = 40;
constexpr int kJoystickSize = 100;
}

ImageWidget::ImageWidget(QWidget *parent) : QWidget(parent), ui(new ImageWidgetForm)
{
    ui->setupUi(this);
    // The joystick is created with the overlay as its parent, and updataJoystick sets its
    // geometry.
    joystick = new Joystick(ui->imageOperationWidget);
    // The timer has no parent, so the destructor deletes it.
    joystickTimer = new QTimer;
    joystickTimer->setInterval(kJoystickFollowMs);
    joystick->setCenter(QPoint(50, 50));
    joystick->vehicleKind = 0;
    // The connections must exist before the click below, or the click would not set the mode.
    initConnect();
    // The click runs imageOperationModeClick and starts the overlay in mode 0.
    ui->pushButton_null->click();
    ui->recordVideo_checkBox->hide();
    // At construction pageVisible is false, so the joystick starts hidden with its timer stopped.
    applyJoystickRule();
}

ImageWidget::~ImageWidget()
{
    delete ui;
    delete joystickTimer;
}

void ImageWidget::initConnect()
{
    connect(ui->playWidget, &FFmpegWidget::receiveImageSize, ui->imageOperationWidget,
            &ImageOperationWidget::setImageSize);
    for (QPushButton *button : {ui->pushButton_null, ui->pushButton_boxSelection, ui->pushButton_click,
                                ui->pushButton_manual})
        connect(button, &QPushButton::clicked, this, &ImageWidget::imageOperationModeClick);
    connect(ui->imageOperationWidget, &ImageOperationWidget::sendWindowPosition, this,
            &ImageWidget::sendWindowPosition);
    connect(ui->imageOperationWidget, &ImageOperationWidget::sendGimbalControl, this,
            &ImageWidget::sendGimbalControl);
    connect(joystickTimer, &QTimer::timeout, this, &ImageWidget::updataJoystick);
    connect(joystick, &Joystick::sendUAVCommand, this, &ImageWidget::sendUAVCommand);
    connect(joystick, &Joystick::sendUGVCommand, this, &ImageWidget::sendUGVCommand);
    connect(ui->imageOperationWidget, &ImageOperationWidget::screenshot, ui->playWidget, &FFmpegWidget::screenshot);
    connect(ui->recordVideo_checkBox, &QCheckBox::clicked, ui->playWidget, &FFmpegWidget::recordVideo);
    connect(ui->playWidget, &FFmpegWidget::recordingFailed, this, &ImageWidget::recordingFailed);
    connect(ui->playWidget, &FFmpegWidget::streamStalled, this, &ImageWidget::streamStalled);
    connect(ui->playWidget, &FFmpegWidget::streamResumed, this, &ImageWidget::streamResumed);
}

FFmpegWidget *ImageWidget::playWidget() const { return ui->playWidget; }
ImageOperationWidget *ImageWidget::imageOperationWidget() const { return ui->imageOperationWidget; }
QPushButton *ImageWidget::pushButtonNull() const { return ui->pushButton_null; }
QPushButton *ImageWidget::pushButtonBoxSelection() const { return ui->pushButton_boxSelection; }
QPushButton *ImageWidget::pushButtonClick() const { return ui->pushButton_click; }
QPushButton *ImageWidget::pushButtonManual() const { return ui->pushButton_manual; }
QPushButton *ImageWidget::playImageBtn() const { return ui->playImage_btn; }
QPushButton *ImageWidget::pauseImageBtn() const { return ui->pauseImage_btn; }
QCheckBox *ImageWidget::recordVideoCheckBox() const { return ui->recordVideo_checkBox; }

void ImageWidget::imageOperationModeClick()
{
    // The clicked button picks the mode: box selection 1, click 2, manual 3, and any other sender
    // 0.
    const QObject *button = sender();
    int mode = 0;
    if (button == ui->pushButton_boxSelection)
        mode = 1;
    else if (button == ui->pushButton_click)
        mode = 2;
    else if (button == ui->pushButton_manual)
        mode = 3;
    ui->imageOperationWidget->setOperationMode(mode);
}

void ImageWidget::updataJoystick()
{
    // p is the negated screen position of this widget. Example: at (300,200) with an overlay 400
    // high, the 100 px joystick goes to x 300 and y 400 + 200 - 100 = 500.
    const QPoint p = mapFromGlobal(QPoint(0, 0));
    joystick->setGeometry(-p.x(), ui->imageOperationWidget->height() - p.y() - kJoystickSize, kJoystickSize,
                          kJoystickSize);
}

void ImageWidget::isShowJoystick()
{
    // Only a button sender carries a checked state. Calls from any other sender change nothing.
    if (auto *button = qobject_cast<QAbstractButton *>(sender())) {
        showJoystick = button->isChecked();
        applyJoystickRule();
    }
}

void ImageWidget::applyJoystickRule()
{
    // Repositioning before the show keeps the joystick from appearing at a stale place until the
    // first timer tick.
    if (showJoystick && ffmpegActive && pageVisible) {
        updataJoystick();
        joystickTimer->start();
        joystick->show();
    } else {
        joystickTimer->stop();
        joystick->hide();
    }
}

void ImageWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    pageVisible = true;
    applyJoystickRule();
}

void ImageWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    pageVisible = false;
    // This does directly what applyJoystickRule would do with pageVisible false.
    joystickTimer->stop();
    joystick->hide();
}

void ImageWidget::openVideo(const QString &url)
{
    // An empty url is ignored, and the current stream keeps playing.
    if (url.isEmpty())
        return;
    ui->playWidget->setUrl(url);
    ui->playWidget->open();
}

void ImageWidget::pauseVideo()
{
    ui->playWidget->pause();
}

void ImageWidget::closeVideo()
{
    ui->playWidget->close();
}

void ImageWidget::setFFmpegActive(bool active)
{
    ffmpegActive = active;
    applyJoystickRule();
}

void ImageWidget::updateButtonBar()
{
    // While the overlay is hidden, the button bar's height is pinned to its current value and the
    // record box is hidden. The record box returns when the overlay is shown.
    if (ui->imageOperationWidget->isHidden()) {
        ui->widget_image_btn->setMaximumHeight(ui->widget_image_btn->height());
        ui->recordVideo_checkBox->hide();
    } else {
        ui->recordVideo_checkBox->show();
    }
}

void ImageWidget::retranslate()
{
    ui->retranslateUi(this);
}

// These write straight into the joystick's public fields, which take effect on its next command.
void ImageWidget::setJoystickMaxVx(double value) { joystick->maxVx = value; }
void ImageWidget::setJoystickMaxVy(double value) { joystick->maxVy = value; }
void ImageWidget::setJoystickMaxVz(double value) { joystick->maxVz = value; }
void ImageWidget::setJoystickMaxYawRate(double value) { joystick->maxYawRate = value; }
void ImageWidget::setJoystickVehicleKind(int kind) { joystick->vehicleKind = kind; }

void ImageWidget::addOverlayWidget(QWidget *widget)
{
    // The widget is appended after the items already in the page's vertical layout.
    ui->verticalLayout->addWidget(widget);
    widget->show();
}
