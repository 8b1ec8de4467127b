// The status strip of the current vehicle, its health light, and the periodic
// refresh of the tables, cards, map markers, chart and battery warnings.
#include "frmmain.h"

#include "frameselectionlabel.h"
#include "frmlinestyle.h"
#include "frmmainform.h"
#include "frmmapbaidu.h"
#include "groundstation.h"
#include "messagebox.h"
#include "robot.h"
#include "showimage.h"
#include "showrobotdata.h"
#include "swarmcontroldata.h"
#include "uav.h"
#include "ugv.h"
#include "vehiclehealth.h"

#include <array>

namespace {

// 180 / π.
constexpr double kDegreesPerRadian = 57.29577951308232;

int headingDegrees(double yaw)
{
    // The cast truncates toward zero: 1.0 rad gives 57.296 and then 57, and -0.5 rad gives -28.6
    // and then -28.
    return static_cast<int>(yaw * kDegreesPerRadian);
}

// Restyling a label costs a re-polish: only when its sheet really changes.
void setLabelStyle(QLabel *label, const QString &sheet)
{
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
}

using StripLabels = QVector<QPair<QLabel *, VehicleHealth::StripText>>;

// The motion texts onto nine labels: x y z, vx vy vz, roll pitch yaw.
void addMotion(StripLabels &labels, const VehicleHealth::StripMotion &motion, const std::array<QLabel *, 9> &to)
{
    // to[0..2] take position, to[3..5] velocity and to[6..8] attitude. Label order in the list
    // does not matter.
    for (std::size_t i = 0; i < 3; ++i) {
        labels.append({to[i], motion.position[i]});
        labels.append({to[3 + i], motion.velocity[i]});
        labels.append({to[6 + i], motion.attitude[i]});
    }
}

} // namespace

// Refreshes the strip, the map markers, the CPU line, the ROS node list and the health light.
// Nothing happens without a current vehicle.
void frmMain::updateRobotState()
{
    if (!currentRobot)
        return;
    if (ShowImage *image = currentRobot->showImage) {
        frameSelectionLabel->setGimbalState(image->getGimbalState());
        frameSelectionLabel->setImageSize(image->getVideoWidth(), image->getVideoHeight());
    }
    // Any type other than UAVType is shown with the UGV strip.
    const bool uav = currentRobot->getType() == Robot::UAVType;
    if (uav)
        showUAVState();
    else
        showUGVState();
    updateMapPosition();

    ui->label_cpu->setText(tr("机载电脑CPU使用: %1%").arg(QString::number(currentRobot->getCPUUsage(), 'f', 2)));
    // The node list is cleared on every call and refilled only while the link holds, so a lost
    // link shows an empty list.
    ui->rosnode_listWidget->clear();
    const int quality = currentRobot->signalQuality;
    if (!VehicleHealth::linkLost(quality))
        ui->rosnode_listWidget->addItems(currentRobot->getRosNodes());

    const QString fault = uav ? VehicleHealth::uavStripFault(currentRobot->getUAVState(), quality, stripStamp)
                              : VehicleHealth::ugvStripFault(currentRobot->getUGVState(), quality, stripStamp);
    // The light shows healthy only when no fault text came back, and the tooltip carries that
    // text.
    ui->status_light->setStyleSheet(VehicleHealth::lightStyleSheet(fault.isEmpty()));
    ui->status_light->setToolTip(fault);
}

void frmMain::showStripTexts(const QVector<QPair<QLabel *, VehicleHealth::StripText>> &labels)
{
    // The strip's own look is the control-state label's sheet while it is live.
    const QString normal = VehicleHealth::withoutGrey(ui->uav_control_state_text->styleSheet());
    const QColor background = ui->widgetTop2->palette().color(QPalette::Window);
    for (const auto &label : labels) {
        label.first->setText(label.second.text);
        // Each label's new sheet is derived from its colour, its current sheet, the normal sheet
        // and the strip background. setLabelStyle skips sheets that have not changed.
        setLabelStyle(label.first,
                      VehicleHealth::stripStyleSheet(label.second.colour, label.first->styleSheet(), normal, background));
    }
}

void frmMain::showUAVState()
{
    // The link-lost flag lets the builder show the strip as stale.
    const VehicleHealth::UavStrip t = VehicleHealth::uavStrip(currentRobot->getUAVState(), currentRobot->getUAVControlState(),
                                                              VehicleHealth::linkLost(currentRobot->signalQuality));
    StripLabels labels{{ui->uav_controller_flag_text, t.controller}, {ui->uav_failsafe_text, t.failsafe},
                       {ui->uav_battery_text, t.battery}, {ui->uav_state_armed_text, t.armed},
                       {ui->uav_state_location_text, t.location}, {ui->uav_state_gps_status_text, t.gpsFix},
                       {ui->uav_px4_connected_text, t.px4Connected}, {ui->uav_px4_mode_text, t.px4Mode},
                       {ui->label_lat_text, t.latitude}, {ui->label_lon_text, t.longitude}, {ui->label_alt_text, t.altitude},
                       {ui->uav_state_gps_num_text, t.gpsNum}, {ui->uav_control_state_text, t.controlState}};
    addMotion(labels, t.motion, {ui->label_x, ui->label_y, ui->label_z, ui->label_vx, ui->label_vy, ui->label_vz,
                                 ui->label_roll, ui->label_pitch, ui->label_yaw});
    showStripTexts(labels);
}

void frmMain::showUGVState()
{
    const VehicleHealth::UgvStrip t =
        VehicleHealth::ugvStrip(currentRobot->getUGVState(), VehicleHealth::linkLost(currentRobot->signalQuality));
    StripLabels labels{{ui->label_ugv_id, t.id}, {ui->uav_battery_text_2, t.battery}};
    addMotion(labels, t.motion, {ui->label_x_2, ui->label_y_2, ui->label_z_2, ui->label_vx_2, ui->label_vy_2, ui->label_vz_2,
                                 ui->label_roll_2, ui->label_pitch_2, ui->label_yaw_2});
    showStripTexts(labels);
}

void frmMain::updateMapPosition()
{
    // Moves the marker of every registered robot, not only the current one. groundStation is used
    // without a check, so it must be set.
    for (Robot *robot : qAsConst(groundStation->robots)) {
        double longitude = 0, latitude = 0, yaw = 0;
        // A UAV gives longitude, latitude and yaw. A UGV gives only yaw and is placed at 0, 0. Any
        // other type gets zeros throughout.
        if (robot->getType() == Robot::UAVType) {
            const UAVState s = robot->getUAVState();
            longitude = s.longitude;
            latitude = s.latitude;
            yaw = s.attitude[2];
        } else if (robot->getType() == Robot::UGVType) {
            yaw = robot->getUGVState().attitude[2];
        }
        webMap->updateRobotPosition(robot->getName(), longitude, latitude, headingDegrees(yaw));
    }
}

void frmMain::refreshRobotData()
{
    // The tables refresh only while a vehicle is current, while the battery and link checks run on
    // every call.
    if (!groundStation)
        return;
    if (currentRobot) {
        ui->tabWidget->updateData(groundStation->robots);
        ui->frame_2->updateData(groundStation->robots);
    }
    // Every UAV is watched, whichever vehicle the operator looks at.
    checkBatteries();
    reportLinkChanges();
}

void frmMain::checkBatteries()
{
    // The keys are copied first, and each robot is looked up again by key.
    const QList<int> keys = groundStation->robots.keys();
    for (int key : keys) {
        Robot *robot = registeredRobot(key);
        if (!robot || robot->getType() != Robot::UAVType)
            continue;
        // The level stored in given is kept on the robot and passed back on the next call. The
        // call announces something only when announce is nonzero.
        const VehicleHealth::BatteryWarning warning = VehicleHealth::batteryWarning(
            robot->getUAVState().battery_percetage, robot->signalQuality, robot->batteryWarnLevel());
        robot->setBatteryWarnLevel(warning.given);
        if (warning.announce)
            warnLowBattery(key, warning.announce, VehicleHealth::batteryWarningText(warning.announce, robot->getId()));
    }
}

void frmMain::warnLowBattery(int key, int level, const QString &text)
{
    // The operator must be able to land while the warning is on screen: the
    // box is not modal, stays above the window, and the line stays in the
    // feedback list. A warning that comes again raises the box still open.
    reportStation(level, text);
    // The box key holds vehicle and level: key 3 at level 2 gives "battery 3 2". Level 2 and above
    // shows as an error, lower levels as information.
    showNonModalBox(level >= 2 ? MessageBoxKind::Error : MessageBoxKind::Information, text, this,
                    QStringLiteral("battery %1 %2").arg(key).arg(level));
}

void frmMain::updatePlaneMapRobots()
{
    // Skipped entirely when the plane map needs no feed.
    if (!groundStation || !planeMap->needsFeed())
        return;
    // Every vehicle at every tick: read where each is without copying its state.
    for (Robot *robot : qAsConst(groundStation->robots)) {
        double x = 0, y = 0, z = 0, yaw = 0;
        const auto read = [&](const auto &s) {
            x = s.position[0], y = s.position[1], z = s.position[2], yaw = s.attitude[2];
        };
        // The state is read through a const reference chosen by dynamic_cast. A robot that is
        // neither UAV nor UGV is fed zeros.
        if (const auto *uav = dynamic_cast<const UAV *>(robot))
            read(uav->uavState);
        else if (const auto *ugv = dynamic_cast<const UGV *>(robot))
            read(ugv->ugvState);
        // Yaw reaches the plane map as fractional degrees, unlike the whole degrees sent to the
        // web map.
        planeMap->updateRobotPoint(robot->getId(), x, y, z, yaw * kDegreesPerRadian, robot->getIcon());
    }
}

void frmMain::reportLinkChanges()
{
    // The connected vehicles are the ones in the vehicle combo box.
    QVector<LinkLossWatch::Vehicle> connected;
    // Combo entries with no robot of that name are skipped.
    for (int i = 0; i < ui->comboBox_robot->count(); ++i)
        if (Robot *robot = groundStation->getRobotByName(ui->comboBox_robot->itemText(i)))
            connected.append({robot->getId(), robot->getName(), robot->signalQuality});
    // update() returns only the vehicles whose link changed since the last call. A loss is
    // reported at level 1 and a recovery at level 0.
    for (const LinkLossWatch::Change &change : linkLossWatch.update(connected)) {
        if (change.lost)
            reportStation(1, tr("%1 通信中断：收不到心跳包").arg(change.name));
        else
            reportStation(0, tr("%1 通信恢复").arg(change.name));
    }
}
