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

#include <iterator>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint8_t kSourceGps = 4;
constexpr uint8_t kSourceRtk = 5;

const QString kRed = QStringLiteral("color:#FF0000;");
const QString kGpsAmber = QStringLiteral("color:#FFBF00");
const QString kBatteryAmber = QStringLiteral("color:#FFBF00;");
const QString kHealthy = QStringLiteral("QPushButton{border:1px solid #33E0FF;border-radius:6px;background:#33E0FF;}");
const QString kFault = QStringLiteral("QPushButton{border:1px solid #E80E0E;border-radius:6px;background:#E80E0E;}");

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString degrees(double radians)
{
    return twoDecimals(radians * 180.0 / 3.141592653589793);
}

// A value from the network may lie past its table: it then shows as a number.
template <class Table> QString tableName(const Table &names, int value)
{
    return value >= 0 && value < static_cast<int>(std::size(names)) ? names[value] : QString::number(value);
}

int headingDegrees(double yaw)
{
    return static_cast<int>(yaw * kDegreesPerRadian);
}

} // namespace

void frmMain::updateRobotState()
{
    if (!currentRobot)
        return;
    if (ShowImage *image = currentRobot->showImage) {
        frameSelectionLabel->setGimbalState(image->getGimbalState());
        frameSelectionLabel->setImageSize(image->getVideoWidth(), image->getVideoHeight());
    }
    const bool uav = currentRobot->getType() == Robot::UAVType;
    if (uav)
        showUAVState();
    else
        showUGVState();
    updateMapPosition();

    ui->label_cpu->setText(tr("机载电脑CPU使用: %1%").arg(twoDecimals(currentRobot->getCPUUsage())));
    ui->rosnode_listWidget->clear();
    ui->rosnode_listWidget->addItems(currentRobot->getRosNodes());

    QString fault;
    if (currentRobot->signalQuality <= 0) {
        ui->rosnode_listWidget->clear();
        fault = tr("心跳包异常");
    } else if (uav) {
        const UAVState state = currentRobot->getUAVState();
        if (!state.odom_valid)
            fault = tr("定位异常");
        if (state.location_source == kSourceRtk && state.gps_status != 5 && state.gps_status != 6)
            fault = tr("RTK异常");
        if (!state.connected)
            fault = tr("PX4连接异常");
        // The time is remembered across vehicles; a repeat counts only while
        // both parts of the time stay the same.
        if (state.stamp_sec != staleStampSec || state.stamp_nsec != staleStampNsec) {
            staleStampSec = state.stamp_sec;
            staleStampNsec = state.stamp_nsec;
            staleCount = 0;
        } else if (++staleCount > 10) {
            staleCount = 10;
            fault = tr("数据超时");
        }
    } else {
        const UGVState state = currentRobot->getUGVState();
        if (state.stamp_sec == staleStampSec && state.stamp_nsec == staleStampNsec) {
            fault = tr("数据超时");
        } else {
            staleStampSec = state.stamp_sec;
            staleStampNsec = state.stamp_nsec;
        }
    }
    ui->status_light->setStyleSheet(fault.isEmpty() ? kHealthy : kFault);
    ui->status_light->setToolTip(fault);
}

void frmMain::showUAVState()
{
    const UAVState s = currentRobot->getUAVState();
    const UAVControlState control = currentRobot->getUAVControlState();

    ui->uav_control_state_text->setText(tableName(controlStateNames, control.control_state));
    ui->uav_controller_flag_text->setText(tableName(posControllerNames, control.pos_controller));
    ui->uav_failsafe_text->setText(control.failsafe ? QStringLiteral("true") : QStringLiteral("false"));
    ui->uav_battery_text->setText(twoDecimals(s.battery_state) + QStringLiteral(" | ") +
                                  QString::number(s.battery_percetage * 100.0, 'f', 0) + QStringLiteral("%"));
    ui->uav_state_armed_text->setText(s.armed ? tr("解锁") : tr("未解锁"));
    const QString source = locationSourceNames.value(qMin<int>(s.location_source, locationSourceNames.size() - 1));
    ui->uav_state_location_text->setText(source + (s.odom_valid ? QStringLiteral(" [ Valid ]") : QStringLiteral(" [ Invalid ]")));
    ui->uav_state_gps_status_text->setText(tableName(gpsFixTypeNames, s.gps_status));
    ui->uav_px4_connected_text->setText(s.connected ? tr("已连接") : tr("未连接"));
    ui->uav_px4_mode_text->setText(QString::fromStdString(s.mode));
    ui->label_x->setText(twoDecimals(s.position[0]));
    ui->label_y->setText(twoDecimals(s.position[1]));
    ui->label_z->setText(twoDecimals(s.position[2]));
    ui->label_vx->setText(twoDecimals(s.velocity[0]));
    ui->label_vy->setText(twoDecimals(s.velocity[1]));
    ui->label_vz->setText(twoDecimals(s.velocity[2]));
    ui->label_roll->setText(degrees(s.attitude[0]));
    ui->label_pitch->setText(degrees(s.attitude[1]));
    ui->label_yaw->setText(degrees(s.attitude[2]));
    ui->label_lat_text->setText(QString::number(s.latitude, 'f', 7));
    ui->label_lon_text->setText(QString::number(s.longitude, 'f', 7));
    ui->label_alt_text->setText(twoDecimals(s.altitude));
    ui->uav_state_gps_num_text->setText(QString::number(s.gps_num));

    const QString normal = ui->uav_control_state_text->styleSheet();
    ui->uav_state_armed_text->setStyleSheet(s.armed ? normal : kRed);
    ui->uav_state_location_text->setStyleSheet(s.odom_valid ? normal : kRed);
    ui->uav_px4_connected_text->setStyleSheet(s.connected ? normal : kRed);

    QString fix = normal;
    if (s.location_source == kSourceGps)
        fix = s.gps_status <= 1 ? kRed : s.gps_status == 2 ? kGpsAmber : normal;
    else if (s.location_source == kSourceRtk)
        fix = s.gps_status <= 2 ? kRed : s.gps_status <= 5 ? kGpsAmber : normal;
    ui->uav_state_gps_status_text->setStyleSheet(fix);
    if (s.location_source == kSourceGps || s.location_source == kSourceRtk)
        ui->uav_state_gps_num_text->setStyleSheet(s.gps_num < 10 ? kRed : normal);

    ui->uav_battery_text->setStyleSheet(s.battery_percetage < 0.2f ? kRed : s.battery_percetage < 0.25f ? kBatteryAmber : normal);
}

void frmMain::showUGVState()
{
    const UGVState s = currentRobot->getUGVState();
    ui->label_ugv_id->setText(QString::number(s.ugv_id));
    ui->label_x_2->setText(twoDecimals(s.position[0]));
    ui->label_y_2->setText(twoDecimals(s.position[1]));
    ui->label_z_2->setText(twoDecimals(s.position[2]));
    ui->label_vx_2->setText(twoDecimals(s.velocity[0]));
    ui->label_vy_2->setText(twoDecimals(s.velocity[1]));
    ui->label_vz_2->setText(twoDecimals(s.velocity[2]));
    ui->label_roll_2->setText(degrees(s.attitude[0]));
    ui->label_pitch_2->setText(degrees(s.attitude[1]));
    ui->label_yaw_2->setText(degrees(s.attitude[2]));
    ui->uav_battery_text_2->setText(twoDecimals(s.battery));
}

void frmMain::updateMapPosition()
{
    for (Robot *robot : qAsConst(groundStation->robots)) {
        double longitude = 0, latitude = 0, yaw = 0;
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
    if (!groundStation)
        return;
    if (currentRobot) {
        ui->tabWidget->updateData(groundStation->robots);
        ui->frame_2->updateData(groundStation->robots);
    }
    // Every UAV is watched, whichever vehicle the operator looks at.
    checkBatteries();
}

void frmMain::checkBatteries()
{
    const QList<int> keys = groundStation->robots.keys();
    for (int key : keys) {
        // A box runs an event loop: look the vehicle up again each time.
        Robot *robot = registeredRobot(key);
        if (!robot || robot->getType() != Robot::UAVType || robot->signalQuality <= 0)
            continue;
        const float charge = robot->getUAVState().battery_percetage;
        if (charge == 0.0f)
            continue;
        // The level is raised before the box opens, so the ticks that come
        // while it is open do not open it again.
        if (charge < 0.2f) {
            if (robot->batteryWarnLevel < 2) {
                robot->batteryWarnLevel = 2;
                showErrorBox(tr("UAV%1电量不足20%，请尽快降落!").arg(robot->getId()));
            }
        } else if (charge < 0.25f) {
            if (robot->batteryWarnLevel < 1) {
                robot->batteryWarnLevel = 1;
                showInfoBox(tr("UAV%1电量不足25%，请尽快降落!").arg(robot->getId()));
            }
        } else if (charge > 0.26f) {
            robot->batteryWarnLevel = 0;
        }
    }
}

void frmMain::updatePlaneMapRobots()
{
    if (!groundStation || !planeMap->needsFeed())
        return;
    for (Robot *robot : qAsConst(groundStation->robots)) {
        double x = 0, y = 0, z = 0, yaw = 0;
        if (robot->getType() == Robot::UAVType) {
            const UAVState s = robot->getUAVState();
            x = s.position[0], y = s.position[1], z = s.position[2], yaw = s.attitude[2];
        } else if (robot->getType() == Robot::UGVType) {
            const UGVState s = robot->getUGVState();
            x = s.position[0], y = s.position[1], z = s.position[2], yaw = s.attitude[2];
        }
        planeMap->updateRobotPoint(robot->getId(), x, y, z, yaw * kDegreesPerRadian, robot->getIcon());
    }
}
