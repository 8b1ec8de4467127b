// The connection page: registering, renaming, readdressing and removing
// vehicles, connecting and disconnecting them, and the current vehicle.
#include "frmmain.h"

#include "ffmpegwidget.h"
#include "frmlinestyle.h"
#include "frmmainform.h"
#include "groundstation.h"
#include "imagewidget.h"
#include "inputrules.h"
#include "joystick.h"
#include "messagebox.h"
#include "recordvalues.h"
#include "robot.h"
#include "showimage.h"
#include "showrobotdata.h"
#include "uavparamui.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTableWidgetItem>
#include <QTimer>

namespace {

// GStreamer's pipeline states as ShowImage reports them.
constexpr int kPipelinePaused = 3;
constexpr int kPipelinePlaying = 4;

// Builds a centred cell; the table takes ownership of it once setItem is called.
QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A vehicle name the registry can accept: UAV or UGV (any case), then a number.
bool isVehicleName(const QString &name)
{
    // The part after the three-letter prefix must parse as a decimal int. "uav12" passes with
    // prefix "UAV", while "UAV" alone or "UGVx" fails because the remainder does not convert.
    bool ok = false;
    name.mid(3).toInt(&ok, 10);
    const QString prefix = name.left(3).toUpper();
    return ok && (prefix == QLatin1String("UAV") || prefix == QLatin1String("UGV"));
}

} // namespace

Robot *frmMain::registeredRobot(int id) const
{
    // Returns null when there is no hub or the id is not registered, so callers test one result
    // for both cases.
    return groundStation ? groundStation->robots.value(id) : nullptr;
}

void frmMain::addRobotBtn()
{
    if (!groundStation)
        return;
    const QString name = ui->lineEdit_name->text();
    const QString ip = ui->lineEdit_ip->text();
    if (!InputRules::isVehicleIp(ip)) {
        showErrorBox(tr("IP地址不符合规范，请重新输入!!!"));
        return;
    }
    if (!groundStation->addRobot(name, ip, imageWidget->playWidget()->winId()))
        return;
    // The id is known only after registration, so the new vehicle is fetched back by its name.
    Robot *robot = groundStation->getRobotByName(name);
    if (!robot)
        return;
    watchVideo(robot);

    QTableWidget *table = ui->tableWidget_robot;
    const int row = table->rowCount();
    // Column 0 holds the selection box, column 1 the name and column 2 the address;
    // tabWidgetCurrentRobot reads columns 1 and 2.
    table->insertRow(row);
    auto *box = new QCheckBox;
    table->setCellWidget(row, 0, box);
    table->setItem(row, 1, centredItem(name));
    table->setItem(row, 2, centredItem(ip));
    // The handler keeps the id, never the vehicle: the vehicle may be deleted
    // while its row's box lives on until the row goes.
    const int id = robot->getId();
    connect(box, &QCheckBox::clicked, this, [this, id](bool checked) {
        if (checked)
            selectedIds.append(id);
        else
            selectedIds.removeOne(id);
    });

    ui->lineEdit_ip->clear();
    ui->lineEdit_name->clear();
    ui->tabWidget->addRobot(id, robot->getType(), name);
}

void frmMain::tabWidgetCurrentRobot(int row, int column)
{
    Q_UNUSED(column)
    // The status timer keeps running: a row click only chooses what modify and
    // delete act on.
    const QTableWidgetItem *nameItem = ui->tableWidget_robot->item(row, 1);
    const QTableWidgetItem *ipItem = ui->tableWidget_robot->item(row, 2);
    if (!nameItem || !ipItem)
        return;
    const QString name = nameItem->text();
    ui->lineEdit_ip->setText(ipItem->text());
    selectedRow = row;
    // With no hub the id becomes 0, and registeredRobot then returns null, so modify and delete do
    // nothing.
    selectedRobotId = groundStation ? groundStation->getRobotIdByName(name) : 0;
    selectedRobotName = name;
    ui->lineEdit_name->setText(name);
    ui->btnConfigRobot->setEnabled(true);
    ui->btnDeleteRobot->setEnabled(true);
}

void frmMain::configRobotBtn()
{
    const QString name = ui->lineEdit_name->text();
    const QString ip = ui->lineEdit_ip->text();
    // A cheap shape check runs first: the address needs four dot-separated parts before the full
    // pattern is tried.
    if (name.isEmpty() || ip.isEmpty() || ip.split(QLatin1Char('.')).size() != 4)
        return;
    if (!isVehicleName(name)) {
        showErrorBox(tr("名字不符合规范，请重新输入!!!"));
        return;
    }
    if (!InputRules::isVehicleIp(ip)) {
        showErrorBox(tr("IP地址不符合规范，请重新输入!!!"));
        return;
    }
    Robot *robot = registeredRobot(selectedRobotId);
    // The selection must still name the registered vehicle; if that vehicle was removed or
    // replaced since the row click, nothing changes.
    if (!robot || robot->getName() != selectedRobotName)
        return;

    // The status timer stays stopped while the registry and the table change, and every exit below
    // restarts it.
    robotStateTimer->stop();
    if (name == selectedRobotName) {
        groundStation->setRobotIp(selectedRobotId, ip);
        ui->tableWidget_robot->setItem(selectedRow, 2, centredItem(ip));
    } else {
        // A new name is a new registration and the old vehicle goes first, so
        // a name the registry would refuse must not cost the old vehicle.
        const int newKey = InputRules::vehicleKey(name);
        // Allowing newKey to equal the selected id lets a case-only rename such as "UAV1" to
        // "uav1" pass: both names give the same key, and the existing entry is the vehicle itself.
        if (newKey == 0 || (newKey != selectedRobotId && groundStation->robots.contains(newKey))) {
            robotStateTimer->start();
            showErrorBox(tr("名字已经存在或者名字不符合规范，请重新输入!!!"));
            return;
        }
        const int oldId = selectedRobotId;
        // deleteRobotBtn acts only when the name field holds the selected name, so the old name is
        // put back for the delete and the new one restored for the add.
        ui->lineEdit_name->setText(selectedRobotName);
        ui->btnDeleteRobot->click();
        ui->lineEdit_name->setText(name);
        // A declined question keeps the old vehicle, and with it its name.
        if (!registeredRobot(oldId)) {
            // The delete cleared the address field and the add reads it, so the new address is
            // entered again.
            ui->lineEdit_ip->setText(ip);
            ui->btnAddRobot->click();
        }
    }
    robotStateTimer->start();
}

void frmMain::deleteRobotBtn()
{
    // A name that has been edited but not yet applied does not delete the selected vehicle.
    if (ui->lineEdit_name->text() != selectedRobotName)
        return;
    Robot *robot = registeredRobot(selectedRobotId);
    if (!robot || robot->getName() != selectedRobotName)
        return;
    if (!confirmLinkLoss(robot))
        return;

    robotStateTimer->stop();
    selectedIds.removeOne(selectedRobotId);
    // Nothing may keep the vehicle once the hub has deleted it.
    if (currentRobot && currentRobot->getId() == selectedRobotId)
        releaseCurrentRobot();
    groundStation->removeRobot(selectedRobotId);

    ui->tableWidget_robot->removeRow(selectedRow);
    ui->btnConfigRobot->setEnabled(false);
    ui->btnDeleteRobot->setEnabled(false);
    ui->lineEdit_ip->clear();
    // Removing the list entry may change the current index, which runs comboBoxRobotCurrentIndex;
    // by then the current vehicle is already released.
    removeComboRobot(selectedRobotName, selectedRobotId);
    ui->tabWidget->removeRobot(selectedRobotName);
    robotStateTimer->start();
}

void frmMain::reconnectBtn()
{
    if (!groundStation)
        return;
    // Only vehicles that are both registered and checked in the table are connected; addComboRobot
    // skips names already listed.
    const QList<int> keys = groundStation->robots.keys();
    for (int key : keys) {
        Robot *robot = registeredRobot(key);
        if (!robot || !selectedIds.contains(key))
            continue;
        groundStation->connectRobot(robot->getType(), key);
        addComboRobot(robot);
    }
}

void frmMain::disconnectBtn()
{
    if (!groundStation)
        return;
    const QList<int> keys = groundStation->robots.keys();
    for (int key : keys) {
        // A question runs an event loop: look the vehicle up again each time.
        Robot *robot = registeredRobot(key);
        if (!robot || !selectedIds.contains(key))
            continue;
        if (!confirmLinkLoss(robot))
            continue;
        robot = registeredRobot(key);
        if (!robot)
            continue;
        groundStation->disconnectRobot(key);
        removeComboRobot(robot->getName(), key);
    }
}

bool frmMain::confirmLinkLoss(Robot *robot)
{
    // Outside command control no question is asked and the link may always be dropped.
    if (robot->getUAVControlState().control_state != RecordValues::ControlState::CommandControl)
        return true;
    const int id = robot->getId();
    if (!confirmWarning(tr("当前控制模式：COMMAND CONTROL,ID:%1,强行断开连接可能会导致飞机失控。是否断开？").arg(id)))
        return false;
    // A confirmed forced disconnect is logged as a warning text record for that vehicle, stamped
    // with the current time in seconds.
    TextInfo info;
    info.timestamp = static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
    info.level = RecordValues::TextLevel::Warn;
    info.message = tr("COMMAND CONTROL模式下强行断开连接。").toStdString();
    if (groundStation)
        groundStation->slotTextInfo(id, info);
    return true;
}

void frmMain::addComboRobot(Robot *robot)
{
    // The match is exact and case-sensitive, so a name already listed adds neither a second entry
    // nor a second chart marker.
    if (ui->comboBox_robot->findText(robot->getName(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    const int id = robot->getId();
    const QString name = robot->getName();
    const QString icon = robot->getIcon();
    // The first item becomes current and runs the choice of the current vehicle.
    ui->comboBox_robot->addItem(name);
    planeMap->addRobot(id, name, icon, 10.0);
}

void frmMain::removeComboRobot(const QString &name, int id)
{
    const int index = ui->comboBox_robot->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    ui->comboBox_robot->removeItem(index);
    planeMap->removeRobot(id);
}

void frmMain::releaseCurrentRobot()
{
    if (!currentRobot)
        return;
    // Under GStreamer a playing pipeline is only paused, so choosing the vehicle again resumes it;
    // otherwise the shared video widget is closed.
    if (ui->radioButton_gsteramer->isChecked()) {
        if (currentRobot->showImage && currentRobot->showImage->getState() == kPipelinePlaying)
            currentRobot->showImage->pause();
    } else {
        imageWidget->closeVideo();
    }
    currentRobot = nullptr;
}

void frmMain::comboBoxRobotCurrentIndex(int index)
{
    // Whatever was current stops being so; an empty list leaves no current
    // vehicle, so nothing is sent to a vehicle that is no longer connected.
    releaseCurrentRobot();
    if (index < 0 || !groundStation)
        return;

    const QString name = ui->comboBox_robot->currentText();
    Robot *chosen = nullptr;
    // Vehicles are matched by their displayed name; a name with no registered vehicle leaves no
    // vehicle current.
    for (Robot *robot : qAsConst(groundStation->robots)) {
        if (robot->getName() == name) {
            chosen = robot;
            break;
        }
    }
    if (!chosen)
        return;
    currentRobot = chosen;

    ui->video_url_lineEdit->setText(chosen->getUrl());
    // A paused pipeline resumes with play; a pipeline in any other state is started afresh.
    if (ui->radioButton_gsteramer->isChecked() && chosen->showImage) {
        if (chosen->showImage->getState() == kPipelinePaused)
            chosen->showImage->play();
        else
            chosen->showImage->start();
    }
    chosen->printInfo();

    // Page 0 serves UAVs and page 1 every other type. The same number selects both stacked pages
    // and tells both joystick users the vehicle kind.
    const bool uav = chosen->getType() == Robot::UAVType;
    const int page = uav ? 0 : 1;
    ui->widget_uav->setVisible(uav);
    ui->stackedWidget_2->setCurrentIndex(page);
    ui->stackedWidgetShowRobotData->setCurrentIndex(page);
    joystick->vehicleKind = page;
    imageWidget->setJoystickVehicleKind(page);
    QComboBox *modes = uav ? ui->comboBox_mode : ui->comboBox_ugv_mode;
    // Re-emitting the mode box's current index reruns its handlers for the new vehicle.
    emit modes->currentIndexChanged(modes->currentIndex());

    const QList<UAVParamUI *> pages = ui->toolBox_4->findChildren<UAVParamUI *>();
    // Each parameter page is filled from the chosen vehicle's settings for that page's module.
    for (UAVParamUI *paramPage : pages)
        paramPage->updateParamSettings(chosen->getParamSettings(paramPage->module()));
}

void frmMain::applySwarmRobotChoice(int index)
{
    const QList<QCheckBox *> boxes = ui->page_swarm->findChildren<QCheckBox *>();
    // Index 1 checks and locks every swarm box and writes their count. Any other index unchecks
    // and unlocks them all but leaves the count field as it was.
    const bool all = index == 1;
    for (QCheckBox *box : boxes) {
        box->setChecked(all);
        box->setEnabled(!all);
    }
    if (all)
        ui->swarm_num_lineEdit->setText(QString::number(boxes.size()));
}
