// Glue between the main window and its video, chart, map and 3D pages: the
// two video routes, input forwarded to the overlay and the joystick, track
// and data recording, map points into the command fields, the 3D view.
#include "frmmain.h"

#include "frameselectionlabel.h"
#include "frmlinestyle.h"
#include "frmmainform.h"
#include "ffmpegwidget.h"
#include "frmmapbaidu.h"
#include "groundstation.h"
#include "imageoperationwidget.h"
#include "imagewidget.h"
#include "joystick.h"
#include "messagebox.h"
#include "paintedshape.h"
#include "robot.h"
#include "showimage.h"
#include "transparentwidget.h"
#include "vehicleref.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace {
// Period of the overlay timer: while it runs, the selection label and joystick follow the player
// about a hundred times a second.
constexpr int kOverlayIntervalMs = 10;
}

void frmMain::connectVideoGlue()
{
    // The four selection buttons share one slot, which tells them apart by their text.
    for (QPushButton *button : {imageWidget->pushButtonNull(), imageWidget->pushButtonBoxSelection(),
                                imageWidget->pushButtonClick(), imageWidget->pushButtonManual()})
        connect(button, SIGNAL(clicked()), this, SLOT(frameSelectionModeClick()));
    // Both route radio buttons reach one slot, which checks which of them sent the click.
    for (QWidget *button : {ui->radioButton_ffmpeg, ui->radioButton_gsteramer})
        connect(button, SIGNAL(clicked()), this, SLOT(switchImageStreamBtn()));
    for (QPushButton *button : {imageWidget->playImageBtn(), imageWidget->pauseImageBtn()})
        connect(button, SIGNAL(clicked()), this, SLOT(imageState()));
    connect(imageWidget, SIGNAL(sendWindowPosition(WindowPosition)), this, SLOT(sendWindowPosition(WindowPosition)));
    connect(imageWidget, SIGNAL(sendGimbalControl(GimbalControl)), this, SLOT(sendGimbalControl(GimbalControl)));
    connect(frameSelectionLabel, SIGNAL(frameSelectionMode(WindowPosition)), this, SLOT(sendWindowPosition(WindowPosition)));
    connect(frameSelectionLabel, SIGNAL(frameSelectionModeManual(GimbalControl)), this,
            SLOT(sendGimbalControl(GimbalControl)));
    // Direct connection with the label as context: the capture runs at once when emitted. It does
    // nothing without a current vehicle or its video object.
    connect(frameSelectionLabel, &FrameSelectionLabel::screenCapture, frameSelectionLabel, [this] {
        if (currentRobot && currentRobot->showImage)
            currentRobot->showImage->captureFrame();
    }, Qt::DirectConnection);
    // The joystick and the image widget feed the same two command slots, so either can steer the
    // vehicle.
    for (QObject *source : {static_cast<QObject *>(joystick), static_cast<QObject *>(imageWidget)}) {
        connect(source, SIGNAL(sendUAVCommand(UAVCommand)), this, SLOT(sendUAVControl(UAVCommand)));
        connect(source, SIGNAL(sendUGVCommand(UGVCommand)), this, SLOT(sendUGVCommand(UGVCommand)));
    }
    connect(ui->checkBox_isShowJoystick, SIGNAL(clicked()), imageWidget, SLOT(isShowJoystick()));
    // The record box acts on the current vehicle's video object; with none it is ignored.
    connect(imageWidget->recordVideoCheckBox(), &QCheckBox::clicked, this, [this](bool on) {
        if (currentRobot && currentRobot->showImage)
            currentRobot->showImage->setRecordVideo(on);
    });
    // A recording fails while the operator does something else: no modal box.
    connect(imageWidget, &ImageWidget::recordingFailed, this,
            [this](const QString &message) { showNonModalBox(MessageBoxKind::Error, message, this); });
    // The FFmpeg player plays the current vehicle's stream.
    const auto currentName = [this] { return currentRobot ? currentRobot->getName() : QString(); };
    // The name is read when the signal arrives, so it is the vehicle current at that moment.
    connect(imageWidget, &ImageWidget::streamStalled, this, [this, currentName] { reportVideoStall(currentName(), true); });
    connect(imageWidget, &ImageWidget::streamResumed, this, [this, currentName] { reportVideoStall(currentName(), false); });
    // The message panel keeps its position only after the tab at index 1 is clicked; any other tab
    // clears the flag.
    connect(ui->tabWidget_2, &QTabWidget::tabBarClicked, this, [this](int index) { messagePanel->keepPosition = index == 1; });

    // A cancelled dialog returns an empty text and so clears the field.
    connect(ui->open_rviz_file_btn, &QPushButton::clicked, this,
            [this] { ui->rviz_file_url->setText(openFileDialog(QStringLiteral("rviz"), QStringLiteral("file (*.sh)"))); });
    connect(ui->open_rviz_btn, &QPushButton::clicked, this, [this] { openRvizView(); });
    connect(ui->close_rviz_btn, &QPushButton::clicked, this, [this] { closeRvizView(); });
    // Failed connections of the 3D window become level 2 lines.
    connect(&rvizWindow, &main_window::connectionFailed, this, [this](const QString &message) { reportStation(2, message); });
    connect(webMap, &frmMapBaiDu::updateRobots, this, [this] { syncRobotComboBox(); });
    connect(webMap, SIGNAL(mapLonAndLat(QPointF)), this, SLOT(setLonAndLat(QPointF)));
    for (QWidget *button : {ui->plane_robot_point_start_btn, ui->plane_robot_point_stop_btn, ui->plane_robot_point_save_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(planeMapPoint()));
    for (QWidget *button : {ui->matlab_format_start_btn, ui->matlab_format_stop_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(matlabDataFormatBtn()));
    // Opens the fifth configuration page through its buttons, as a click by the operator would.
    connect(ui->addShBtn, &QPushButton::clicked, this, [this] {
        ui->btnConfig->click();
        ui->tbtnConfig5->click();
    });

    // The joystick floats over the GStreamer video as a window of its own.
    PaintedShape::keep(joystick);
    // Made but not started here; switchImageStreamBtn starts it for the GStreamer route and stops
    // it for FFmpeg.
    videoOverlayTimer = new QTimer(this);
    connect(videoOverlayTimer, &QTimer::timeout, videoOverlayTimer, [this] { updateVideoOverlay(); }, Qt::DirectConnection);

    // The form chose its route before these connections existed: let the page
    // follow it (the record box belongs to the FFmpeg route).
    imageWidget->updateButtonBar();
    // Without these two calls the button bar and record box would not match the route the form had
    // already chosen.
    imageWidget->setFFmpegActive(ui->radioButton_ffmpeg->isChecked());
}

// --- video routes and overlay ---

void frmMain::frameSelectionModeClick()
{
    // Anything other than a button sending is ignored.
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    // The window is movable by default; it stays so for the null button, mode 0.
    setProperty("canMove", true);
    int mode = 0;
    // Mode from the button text: box selection 1, click 2, manual 3, anything else 0.
    if (button->text() == imageWidget->pushButtonBoxSelection()->text())
        mode = 1;
    else if (button->text() == imageWidget->pushButtonClick()->text())
        mode = 2;
    else if (button->text() == imageWidget->pushButtonManual()->text())
        mode = 3;
    // While a selection mode is on, a drag on the video draws instead of moving the window.
    if (mode != 0)
        setProperty("canMove", false);
    frameSelectionLabel->setSelectionMode(mode);
}

void frmMain::switchImageStreamBtn()
{
    if (sender() == ui->radioButton_ffmpeg) {
        // FFmpeg route: overlay stopped and hidden, operation buttons shown, and the vehicle's
        // GStreamer player stopped before FFmpeg opens its URL.
        videoOverlayTimer->stop();
        frameSelectionLabel->hide();
        imageWidget->imageOperationWidget()->show();
        if (currentRobot) {
            if (currentRobot->showImage)
                currentRobot->showImage->stop();
            imageWidget->openVideo(currentRobot->getUrl());
        }
    } else if (sender() == ui->radioButton_gsteramer) {
        // GStreamer route: the FFmpeg player is closed and the overlay timer started before the
        // vehicle's own player plays.
        imageWidget->imageOperationWidget()->hide();
        imageWidget->closeVideo();
        videoOverlayTimer->start(kOverlayIntervalMs);
        if (currentRobot && currentRobot->showImage) {
            imageWidget->closeVideo();
            currentRobot->showImage->play();
        }
    } else {
        // Any other sender leaves route and button bar as they were.
        return;
    }
    imageWidget->updateButtonBar();
    imageWidget->setFFmpegActive(ui->radioButton_ffmpeg->isChecked());
}

void frmMain::reportVideoStall(const QString &vehicle, bool stalled)
{
    // A stall is reported at level 1 and recovery at level 0.
    if (stalled)
        reportStation(1, tr("%1 视频中断：3 秒没有画面").arg(vehicle));
    else
        reportStation(0, tr("%1 视频已恢复").arg(vehicle));
}

void frmMain::imageState()
{
    if (!currentRobot)
        return;
    // Play and pause go to whichever route is checked at the time of the click.
    const bool ffmpeg = ui->radioButton_ffmpeg->isChecked();
    if (sender() == imageWidget->playImageBtn()) {
        if (ffmpeg)
            imageWidget->openVideo(currentRobot->getUrl());
        else if (currentRobot->showImage)
            currentRobot->showImage->play();
    } else if (sender() == imageWidget->pauseImageBtn()) {
        if (ffmpeg)
            imageWidget->pauseVideo();
        else if (currentRobot->showImage)
            currentRobot->showImage->pause();
    }
}

void frmMain::watchVideo(Robot *robot)
{
    // Vehicles without a video object get no stall reports.
    if (!robot->showImage)
        return;
    // The vehicle owns its video object, so the name is read when it is needed.
    robot->showImage->onStall([this, robot](bool stalled) { reportVideoStall(robot->getName(), stalled); });
}

void frmMain::updateVideoOverlay()
{
    // Stalled is false when there is no current vehicle or no video object.
    frameSelectionLabel->setStreamStalled(currentRobot && currentRobot->showImage && currentRobot->showImage->isStalled());
    QWidget *player = imageWidget->playWidget();
    const QPoint corner = player->mapToGlobal(QPoint(0, 0));
    // Both are moved only when the player's screen corner changes.
    if (corner != frameSelectionLabel->pos()) {
        frameSelectionLabel->move(corner);
        // The joystick is a window of its own: the player's left edge, 100 px above its bottom.
        joystick->move(corner + QPoint(0, player->height() - 100));
    }
    if (frameSelectionLabel->size() != player->size()) {
        frameSelectionLabel->resize(player->size());
        // The joystick side is a fifth of the player width, e.g. 800 px gives 160 px. Its centre
        // is baseRadius rounded down to a multiple of ten plus one, e.g. 57 gives 51.
        const int side = static_cast<int>(player->width() * 0.2);
        joystick->resize(side, side);
        const int centre = 10 * (joystick->baseRadius / 10) + 1;
        joystick->setCenter(QPoint(centre, centre));
    }
    // Overlay and joystick appear only on the first left page and the first stacked page; anywhere
    // else both are hidden.
    if (ui->widgetLeftMainUI->currentIndex() != 0 || ui->stackedWidget->currentIndex() != 0) {
        frameSelectionLabel->hide();
        joystick->hide();
        return;
    }
    if (frameSelectionLabel->isHidden())
        frameSelectionLabel->show();
    // Unticking the box takes the joystick off the video too, not only its keys.
    joystick->setVisible(ui->checkBox_isShowJoystick->isChecked());
}

// --- input forwarding ---

QPoint frmMain::toVideoArea(const QPoint &windowPoint) const
{
    // Window coordinates into the player's own coordinates.
    return imageWidget->playWidget()->mapFrom(this, windowPoint);
}

bool frmMain::isInVideoArea(const QPoint &point) const
{
    const QWidget *player = imageWidget->playWidget();
    // True only with a selection mode on and the point inside the player; for a 640 by 480 player,
    // x 640 is already outside.
    return !property("canMove").toBool() && point.x() >= 0 && point.y() >= 0 && point.x() < player->width()
        && point.y() < player->height();
}

namespace {
// The same mouse event, placed in the overlay's coordinates.
QMouseEvent movedEvent(const QMouseEvent *event, const QPoint &local)
{
    return QMouseEvent(event->type(), local, event->windowPos(), event->screenPos(), event->button(), event->buttons(),
                       event->modifiers(), event->source());
}
}  // namespace

void frmMain::mousePressEvent(QMouseEvent *event)
{
    // A press inside the video goes to the label and sets videoMousePressed, so moves and release
    // follow it even after leaving the area.
    const QPoint local = toVideoArea(event->pos());
    if (isInVideoArea(local)) {
        QMouseEvent moved = movedEvent(event, local);
        QCoreApplication::sendEvent(frameSelectionLabel, &moved);
        videoMousePressed = true;
    }
    // The window's own handling still runs after forwarding.
    QWidget::mousePressEvent(event);
}

void frmMain::mouseMoveEvent(QMouseEvent *event)
{
    // Moves reach the label only after a press began in the video with a selection mode on.
    if (!property("canMove").toBool() && videoMousePressed) {
        QMouseEvent moved = movedEvent(event, toVideoArea(event->pos()));
        QCoreApplication::sendEvent(frameSelectionLabel, &moved);
    }
    QWidget::mouseMoveEvent(event);
}

void frmMain::mouseReleaseEvent(QMouseEvent *event)
{
    if (!property("canMove").toBool() && videoMousePressed) {
        QMouseEvent moved = movedEvent(event, toVideoArea(event->pos()));
        QCoreApplication::sendEvent(frameSelectionLabel, &moved);
    }
    // Cleared on every release, forwarded or not, so the next drag must start in the video again.
    videoMousePressed = false;
    QWidget::mouseReleaseEvent(event);
}

void frmMain::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint local = toVideoArea(event->pos());
    // Double clicks in the video are forwarded as well; the log line marks a screenshot.
    if (isInVideoArea(local)) {
        qDebug() << "截图";
        QMouseEvent moved = movedEvent(event, local);
        QCoreApplication::sendEvent(frameSelectionLabel, &moved);
    }
    QWidget::mouseDoubleClickEvent(event);
}

void frmMain::wheelEvent(QWheelEvent *event)
{
    // Wheel events skip the area check and go to the label unchanged whenever a selection mode is
    // on.
    if (!property("canMove").toBool())
        QCoreApplication::sendEvent(frameSelectionLabel, event);
    QWidget::wheelEvent(event);
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // The joystick window is activated on every key, ticked box or not. Auto-repeats are dropped,
    // so a held key gives one press.
    joystick->activateWindow();
    if (ui->checkBox_isShowJoystick->isChecked() && !event->isAutoRepeat())
        joystick->keyPressEvent(event);
}

void frmMain::keyReleaseEvent(QKeyEvent *event)
{
    if (ui->checkBox_isShowJoystick->isChecked() && !event->isAutoRepeat())
        joystick->keyReleaseEvent(event);
}

void frmMain::focusOutEvent(QFocusEvent *event)
{
    // Losing focus is passed on so the joystick can react to keys it will not see released.
    if (ui->checkBox_isShowJoystick->isChecked())
        joystick->focusOutEvent(event);
}

// --- map, chart and recording ---

void frmMain::setLonAndLat(QPointF point)
{
    // Map points fill the fields only in mode 8: latitude to the first field, longitude to the
    // second, with eight decimals.
    if (ui->comboBox_mode->currentIndex() != 8)
        return;
    // The map hands WGS-84 degrees: x longitude, y latitude.
    ui->lineEdit_value1->setText(QString::number(point.y(), 'f', 8));
    ui->lineEdit_value2->setText(QString::number(point.x(), 'f', 8));
}

void frmMain::recordLatLonPointF(double latitude, double longitude)
{
    if (ui->comboBox_mode->currentIndex() != 8)
        return;
    // Same fields as a map click, but with six decimals.
    ui->lineEdit_value1->setText(QString::number(latitude, 'f', 6));
    ui->lineEdit_value2->setText(QString::number(longitude, 'f', 6));
}

void frmMain::syncRobotComboBox()
{
    if (!groundStation)
        return;
    QVector<int> ids;
    QVector<QString> names;
    for (Robot *robot : qAsConst(groundStation->robots)) {
        // Only vehicles whose name is in the robot box, matched exactly and case-sensitively, get
        // a marker; ids and names stay in the same order.
        if (ui->comboBox_robot->findText(robot->getName(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            continue;
        ids << robot->getId();
        names << robot->getName();
    }
    webMap->addRobotMarker(ids, names);
}

void frmMain::planeMapPoint()
{
    if (sender() == ui->plane_robot_point_start_btn) {
        // toInt gives 0 for empty or non-numeric text, so such fields end the start without a
        // message.
        const int seconds = ui->robot_point_counttime_value->text().toInt();
        const int hz = ui->robot_point_interval_value->text().toInt();
        // Index 1 of the box records every vehicle instead of only the current one.
        const bool all = ui->comboBox->currentIndex() == 1;
        if (seconds <= 0 || hz <= 0)
            return;
        // Recording the current vehicle needs one.
        if (!all && !currentRobot) {
            showInfoBox(tr("请先选择车辆"));
            return;
        }
        // The inputs and start button stay disabled until stop enables them again.
        for (QWidget *widget : {static_cast<QWidget *>(ui->robot_point_counttime_value),
                                static_cast<QWidget *>(ui->robot_point_interval_value),
                                static_cast<QWidget *>(ui->plane_robot_point_start_btn)})
            widget->setEnabled(false);
        ui->plane_robot_point_stop_btn->setEnabled(true);
        // Shows the chart tab and the second main page where the track is drawn.
        ui->tabWidget_2->setCurrentWidget(ui->tab_2);
        ui->btnMain->click();
        ui->tbtnMain2->click();
        if (all)
            planeMap->startRecordAll(seconds, hz);
        else
            planeMap->startRecord(currentRobot->getId(), seconds, hz);
    } else if (sender() == ui->plane_robot_point_stop_btn) {
        planeMap->stopRecord();
        for (QWidget *widget : {static_cast<QWidget *>(ui->robot_point_counttime_value),
                                static_cast<QWidget *>(ui->robot_point_interval_value),
                                static_cast<QWidget *>(ui->plane_robot_point_start_btn)})
            widget->setEnabled(true);
        ui->plane_robot_point_stop_btn->setEnabled(false);
    } else if (sender() == ui->plane_robot_point_save_btn) {
        // The flag passed to saveXlsx is whether the swarm page button is visible.
        planeMap->saveXlsx(!ui->tbtnMain4->isHidden());
    }
}

void frmMain::matlabDataFormatBtn()
{
    if (!groundStation)
        return;
    if (sender() == ui->matlab_format_start_btn) {
        // Starts only for a current vehicle that vehicleRefusal does not refuse as a UAV.
        if (!currentRobot || refused(vehicleRefusal(currentVehicle(), VehicleKind::UAV)))
            return;
        // The buttons say "recording" only when there is somewhere to record
        // to; the file that failed has its own ERROR line already.
        if (!groundStation->callStartDataRecord(currentRobot)) {
            reportStation(2, tr("%1 数据记录未开始：数据文件无法创建").arg(currentRobot->getName()));
            return;
        }
        // The key is kept so that stop goes to the vehicle where recording began.
        dataRecordingKey = currentRobot->getId();
        ui->matlab_format_stop_btn->setEnabled(true);
        ui->matlab_format_start_btn->setEnabled(false);
    } else if (sender() == ui->matlab_format_stop_btn) {
        // Stop where it was started, whichever vehicle is current now.
        if (Robot *robot = groundStation->robots.value(dataRecordingKey))
            groundStation->callStopDataRecord(robot);
        // Reset after stopping; with no vehicle under the key nothing is stopped, but the buttons
        // still return to idle.
        dataRecordingKey = 0;
        ui->matlab_format_start_btn->setEnabled(true);
        ui->matlab_format_stop_btn->setEnabled(false);
    }
}

// --- 3D view ---

void frmMain::openRvizView()
{
    if (!currentRobot)
        return;
    // Shows the 3D page button and opens that page before connecting.
    ui->tbtnMain5->show();
    ui->btnMain->click();
    ui->tbtnMain5->click();
    // The bridge connection uses the current vehicle's id and IP.
    rvizWindow.connectRosbridge(currentRobot->getId(), currentRobot->getIp());
    rvizWindow.show();
}

void frmMain::closeRvizView()
{
    ui->tbtnMain5->hide();
    ui->btnMain->click();
    ui->tbtnMain1->click();
    // With the 3D window already hidden, the ROS processes are killed instead of closing a bridge.
    if (rvizWindow.isHidden()) {
        if (groundStation)
            groundStation->killRosProcesses();
    } else {
        rvizWindow.closeRosbridge();
        rvizWindow.hide();
    }
}

QString frmMain::openFileDialog(const QString &title, const QString &filter)
{
    QFileDialog dialog(this);
    // Qt's own dialog, limited to one existing file; a cancel or an empty selection gives an empty
    // text.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return QString();
    return dialog.selectedUrls().first().toLocalFile();
}

void frmMain::updateSwarmFieldHints()
{
    // The first control item means position, so x and y ask for metres; any other item asks for
    // velocities, and z stays in metres.
    const bool position = ui->comboBox_swarm_control->currentText() == ui->comboBox_swarm_control->itemText(0);
    ui->x_text->setPlaceholderText(position ? QStringLiteral("x [m]") : QStringLiteral("vx [m/s]"));
    ui->y_text->setPlaceholderText(position ? QStringLiteral("y [m]") : QStringLiteral("vy [m/s]"));
    ui->z_text->setPlaceholderText(QStringLiteral("z [m]"));
}
