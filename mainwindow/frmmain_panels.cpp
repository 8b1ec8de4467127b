// The command panels of the main window: single vehicle, onboard functions,
// swarm, gimbal, user command buttons, joystick limits and arrival settings.
// The panels read the fields; the builders of stationpanels decide what goes
// out or why it must not.
#include "frmmain.h"

#include "autoload1.h"
#include "frmlinestyle.h"
#include "frmmainform.h"
#include "gimbalcommands.h"
#include "groundstation.h"
#include "imagewidget.h"
#include "joystick.h"
#include "joysticklimits.h"
#include "messagebox.h"
#include "modeselections.h"
#include "onboardpower.h"
#include "robot.h"
#include "swarmcommands.h"
#include "swarmcontroldata.h"
#include "uavcommands.h"
#include "uavparamui.h"
#include "ugvcommands.h"
#include "usercommand.h"

#include <QCheckBox>
#include <QPointer>
#include <QThread>

// Wires every command panel to its slot. Several buttons share one slot, and the slot tells them
// apart by sender() or by comparing button texts. The SIGNAL/SLOT string connections are checked
// only at run time, so a renamed slot or a changed signature fails without a compile error.
void frmMain::connectCommandPanels()
{
    // The three agent buttons share one slot, which matches the clicked button's text against each
    // button's text.
    for (QWidget *button : {ui->uav_control_Btn1, ui->uav_control_Btn2, ui->uav_control_Btn3})
        connect(button, SIGNAL(clicked()), this, SLOT(UAVControlAgentCMDBtn()));
    for (QWidget *button : {ui->ugv_control_hold, ui->ugv_control_test})
        connect(button, SIGNAL(clicked()), this, SLOT(UGVControlModeBtn()));
    for (QWidget *button : {ui->abs_hold_toolBtn, ui->exit_abs_hold_toolButton})
        connect(button, SIGNAL(clicked()), this, SLOT(absHoldControlBtn()));
    for (QWidget *button : {ui->pushButton_send, ui->pushButton_ugv_send})
        connect(button, SIGNAL(clicked()), this, SLOT(robotControlSettingBtn()));
    connect(ui->comboBox_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(comboBoxModeCurrentIndex(int)));
    connect(ui->comboBox_ugv_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(comboBoxUGVModeCurrentIndex(int)));

    for (QWidget *button : {ui->btnRebootNX, ui->btnExitNX})
        connect(button, SIGNAL(clicked()), this, SLOT(rebootAndExitNX()));
    for (QWidget *button : {ui->autonomous_landing_ok_btn, ui->autonomous_landing_close_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(autonomousLandingBtn()));
    for (QWidget *button : {ui->object_tracking_close_btn, ui->object_tracking_ok_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(objectTrackingBtn()));
    for (QWidget *button : {ui->takeoff_land_btn, ui->circular_trajectory_control_btn, ui->enu_xyz_pos_control_btn,
                            ui->body_xyz_pos_control_btn, ui->global_pos_control_btn, ui->close_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(corvanthelDemoCmdBtns()));

    for (QWidget *button : {ui->swarm_settings_close_btn, ui->swarm_settings_ok_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(swarmControlConfigBtn()));
    for (QWidget *button : {ui->send_swarm_command_btn, ui->stop_swarm_command_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(swarmControlBtn()));
    // The index is ignored: updateSwarmFieldHints reads the swarm combo itself.
    connect(ui->comboBox_swarm_control, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { updateSwarmFieldHints(); });

    // stateChanged fires on both checking and unchecking, so gimbalControlCheck sends the service
    // with the box's new state each time.
    for (QWidget *box : {ui->search_checkBox, ui->record_video_checkBox, ui->track_mode_checkBox})
        connect(box, SIGNAL(stateChanged(int)), this, SLOT(gimbalControlCheck(int)));
    connect(ui->param_set_button, SIGNAL(clicked()), this, SLOT(gimbalAutonomousLandingParamBtn()));

    for (QWidget *button : {ui->Max_Vx_Ok_Btn, ui->Max_Vy_Ok_Btn, ui->Max_Vz_Ok_Btn, ui->Max_Vyaw_Ok_Btn})
        connect(button, SIGNAL(clicked()), this, SLOT(saveJoystickMaxVelocityBtn()));
    for (QWidget *button : {ui->arrival_distance_save_btn, ui->arrival_secs_save_btn})
        connect(button, SIGNAL(clicked()), this, SLOT(savePlaneMapParam()));

    // The page list is taken once, searching toolBox_4 at any depth. A UAVParamUI page created
    // after this call gets neither the send connection nor the confirmation hook below.
    const QList<UAVParamUI *> paramPages = ui->toolBox_4->findChildren<UAVParamUI *>();
    for (UAVParamUI *page : paramPages)
        connect(page, SIGNAL(sendParamSettings(ParamSettings)), this, SLOT(sendParamSettings(ParamSettings)));
    // An edit meant for every UAV is confirmed on the page before it leaves.
    const auto askOnPages = [this, paramPages](bool toAll) {
        // Installs the confirmation callback while "all UAVs" is chosen, and an empty
        // std::function otherwise, which leaves the page with no confirmation to run.
        for (UAVParamUI *page : paramPages)
            page->setSendToAllConfirmation(toAll ? std::function<bool()>([this] { return confirmParamToAll(); })
                                                 : std::function<bool()>());
    };
    connect(ui->radioButton_setting_all_uav, &QAbstractButton::toggled, this, askOnPages);
    // toggled only reports later changes, so the current state of the radio button is applied once
    // by hand.
    askOnPages(ui->radioButton_setting_all_uav->isChecked());

    connectVideoGlue();

    // Emitting by hand runs the handlers at start-up even when a combo already sits at index 0,
    // where Qt would not emit. That sets field visibility and hints before the user touches a
    // combo. The swarm lambda and the UGV handler ignore the argument and read their combo
    // themselves.
    emit ui->comboBox_swarm_control->currentIndexChanged(0);
    emit ui->comboBox_mode->currentIndexChanged(0);
    emit ui->comboBox_ugv_mode->currentIndexChanged(0);
}

// --- single-vehicle panel ---

void frmMain::comboBoxModeCurrentIndex(int index)
{
    // uavModeLayout gives four placeholder texts, and an empty one hides its field. For example,
    // placeholders {"x", "y", "", ""} show value1 and value2 and hide value3 and value4.
    // lineEdit_value5 is not in this set, so the mode never hides it.
    const UAVModeLayout layout = uavModeLayout(index);
    QLineEdit *const values[] = {ui->lineEdit_value1, ui->lineEdit_value2, ui->lineEdit_value3, ui->lineEdit_value4};
    // The loop bound of 4 matches the values array, so the layout must carry at least four
    // placeholders.
    for (int i = 0; i < 4; ++i) {
        values[i]->setPlaceholderText(layout.placeholders[i]);
        values[i]->setVisible(!layout.placeholders[i].isEmpty());
    }
    ui->trajectory_com->setVisible(layout.showsTrajectoryChoice);
}

int frmMain::checkUGVMode()
{
    // The mode is found from the combo's text rather than its index, so reordering the items keeps
    // each mode as long as its text is unchanged.
    return ugvModeOfText(ui->comboBox_ugv_mode->currentText());
}

void frmMain::comboBoxUGVModeCurrentIndex(int)
{
    // ugvModeFields returns a bit mask, and each edit is shown exactly when its bit is set. A mask
    // of PositionX | PositionY shows the two position edits and hides the other four.
    const int fields = ugvModeFields(checkUGVMode());
    ui->lineEdit_ugv_position_ref_x->setVisible(fields & UGVField::PositionX);
    ui->lineEdit_ugv_position_ref_y->setVisible(fields & UGVField::PositionY);
    ui->lineEdit_ugv_yaw_ref->setVisible(fields & UGVField::Yaw);
    ui->lineEdit_ugv_linear_vel_vx->setVisible(fields & UGVField::LinearVx);
    ui->lineEdit_ugv_linear_vel_vy->setVisible(fields & UGVField::LinearVy);
    ui->lineEdit_ugv_angular_vel->setVisible(fields & UGVField::AngularVel);
}

// One slot serves both send buttons, told apart by sender pointer. Without a current vehicle
// nothing is read or sent.
void frmMain::robotControlSettingBtn()
{
    if (!currentRobot)
        return;
    if (sender() == ui->pushButton_send) {
        UAVMoveFields fields;
        fields.values = {ui->lineEdit_value1->text(), ui->lineEdit_value2->text(), ui->lineEdit_value3->text(),
                         ui->lineEdit_value4->text()};
        fields.yaw = ui->lineEdit_value5->text();
        fields.trajectoryIndex = ui->trajectory_com->currentIndex();
        // The builder takes the mode index and returns either a parameter record or a UAV command,
        // or an error that refused() shows before stopping.
        const Built<UAVMoveRecord> built = uavMoveSend(currentVehicle(), ui->comboBox_mode->currentIndex(), fields);
        if (refused(built.error))
            return;
        // A mode that yields parameter settings goes through sendParamSettings, with its
        // one-or-all addressing, instead of a numbered command. No fields are queued for clearing
        // in that case.
        if (const auto *params = std::get_if<ParamSettings>(&built.value)) {
            sendParamSettings(*params);
            return;
        }
        // The returned ticket is 0 when there is no current vehicle or ground station.
        const quint64 ticket =
            sendNumberedUAVCommand(std::get<UAVCommand>(built.value), ui->comboBox_mode->currentText());
        // The four value edits are tied to this send's ticket, and showSendReport passes each
        // report to settle(). The yaw edit, lineEdit_value5, is not in the list.
        fieldsClearedOnSend.expect(ticket,
                                   {ui->lineEdit_value1, ui->lineEdit_value2, ui->lineEdit_value3, ui->lineEdit_value4});
    } else if (sender() == ui->pushButton_ugv_send) {
        // The edit order must match the UGVFields member order used just below: x, y, yaw, vx, vy,
        // angular velocity.
        const QList<QLineEdit *> edits = {ui->lineEdit_ugv_position_ref_x, ui->lineEdit_ugv_position_ref_y,
                                          ui->lineEdit_ugv_yaw_ref, ui->lineEdit_ugv_linear_vel_vx,
                                          ui->lineEdit_ugv_linear_vel_vy, ui->lineEdit_ugv_angular_vel};
        const UGVFields fields{edits[0]->text(), edits[1]->text(), edits[2]->text(),
                               edits[3]->text(), edits[4]->text(), edits[5]->text()};
        // Unlike the UAV builder, the UGV builder takes the mode's text, not its index.
        const Built<UGVCommand> built = ugvDriveCommand(currentVehicle(), ui->comboBox_ugv_mode->currentText(), fields);
        if (refused(built.error))
            return;
        const quint64 ticket = sendNumberedUGVCommand(built.value, ui->comboBox_ugv_mode->currentText());
        fieldsClearedOnSend.expect(ticket, edits);
    }
}

void frmMain::UAVControlAgentCMDBtn()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!currentRobot || !button)
        return;
    using namespace RecordValues;
    AgentCommand::Value agent;
    // Buttons are matched by text, not by pointer. If two of them ever showed the same text, the
    // first branch would win. A button whose text matches none sends nothing.
    if (button->text() == ui->uav_control_Btn1->text())
        agent = AgentCommand::CurrentPosHover;
    else if (button->text() == ui->uav_control_Btn2->text())
        agent = AgentCommand::InitPosHover;
    else if (button->text() == ui->uav_control_Btn3->text())
        agent = AgentCommand::Land;
    else
        return;
    // The agent command is built with the single-vehicle mode index as well.
    const Built<UAVCommand> built = agentCommand(currentVehicle(), agent, ui->comboBox_mode->currentIndex());
    if (!refused(built.error))
        sendNumberedUAVCommand(built.value, button->text());
}

void frmMain::absHoldControlBtn()
{
    if (!currentRobot)
        return;
    // Any sender other than the exit button counts as entering hold.
    const HoldMode hold = sender() == ui->exit_abs_hold_toolButton ? HoldMode::Leave : HoldMode::Enter;
    const Built<UAVCommand> built = holdCommand(currentVehicle(), hold);
    if (refused(built.error))
        return;
    const QString detail = hold == HoldMode::Leave ? ui->exit_abs_hold_toolButton->text() : ui->abs_hold_toolBtn->text();
    // The same hold command goes out kHoldRepeats times, and each send takes a fresh Command_ID.
    // msleep blocks the calling GUI thread for at least 1 ms per repeat.
    for (int i = 0; i < kHoldRepeats; ++i) {
        sendNumberedUAVCommand(built.value, detail);
        QThread::msleep(1);
    }
}

void frmMain::UGVControlModeBtn()
{
    if (!currentRobot)
        return;
    // Any sender other than the test button yields the Hold mode.
    const bool test = sender() == ui->ugv_control_test;
    const Built<UGVCommand> built =
        ugvButtonCommand(currentVehicle(), test ? RecordValues::UgvMode::Test : RecordValues::UgvMode::Hold);
    if (!refused(built.error))
        sendNumberedUGVCommand(built.value, test ? ui->ugv_control_test->text() : ui->ugv_control_hold->text());
}

// --- onboard functions ---

void frmMain::autonomousLandingBtn()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!currentRobot || !button)
        return;
    // The bool tells the builder whether the OK button's text matched the clicked button.
    const Built<ModeSelection> built =
        landingSelection(currentVehicle(), button->text() == ui->autonomous_landing_ok_btn->text());
    if (!refused(built.error))
        sendModeSelection(built.value);
}

void frmMain::objectTrackingBtn()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!currentRobot || !button)
        return;
    const Built<ModeSelection> built =
        trackingSelection(currentVehicle(), button->text() == ui->object_tracking_ok_btn->text());
    if (!refused(built.error))
        sendModeSelection(built.value);
}

// Needs no current vehicle, only the ground station. The exit button means Shutdown, and any other
// sender means Reboot.
void frmMain::rebootAndExitNX()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button || !groundStation)
        return;
    const PowerAction action = button->text() == ui->btnExitNX->text() ? PowerAction::Shutdown : PowerAction::Reboot;
    // A selected row of the vehicle table addresses that vehicle alone.
    std::optional<int> selectedId;
    // An enabled btnConfigRobot stands for a selected table row. Otherwise selectedId stays empty,
    // and powerPlan addresses the registered vehicles as it decides.
    if (ui->btnConfigRobot->isEnabled())
        selectedId = selectedRobotId;
    const Built<PowerPlan> plan = powerPlan(action, selectedId, registeredVehicles());
    // Nothing is sent unless the plan is accepted and the operator confirms the plan's own
    // question.
    if (refused(plan.error) || !confirmWarning(plan.value.question))
        return;
    sendSelections(plan.value.sends, button->text());
}

void frmMain::corvanthelDemoCmdBtns()
{
    if (!currentRobot)
        return;
    const QObject *button = sender();
    DemoCommand demo;
    // Demo buttons are matched by pointer, so their texts may change freely.
    if (button == ui->takeoff_land_btn)
        demo = DemoCommand::TakeoffLand;
    else if (button == ui->enu_xyz_pos_control_btn)
        demo = DemoCommand::EnuXyzPosControl;
    else if (button == ui->body_xyz_pos_control_btn)
        demo = DemoCommand::BodyXyzPosControl;
    else if (button == ui->global_pos_control_btn)
        demo = DemoCommand::GlobalPosControl;
    else if (button == ui->circular_trajectory_control_btn)
        demo = DemoCommand::CircularTrajectoryControl;
    else if (button == ui->close_btn)
        demo = DemoCommand::StopAll;
    else
        return;
    const Built<ModeSelection> built = demoSelection(currentVehicle(), demo);
    if (!refused(built.error))
        sendModeSelection(built.value);
}

// --- swarm ---

void frmMain::swarmControlConfigBtn()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button || !groundStation)
        return;
    // Every check box under page_swarm stands for a vehicle named by its text. A name with no
    // robot behind it yields a null lookup and type 0.
    const QList<QCheckBox *> boxes = ui->page_swarm->findChildren<QCheckBox *>();
    // A checked swarm_mode1_btn means simulation, for switching on and off alike.
    const bool simulation = ui->swarm_mode1_btn->isChecked();

    if (button->text() == ui->swarm_settings_ok_btn->text()) {
        QList<SwarmMember> ticked;
        for (QCheckBox *box : boxes) {
            if (!box->isChecked())
                continue;
            const int id = groundStation->getRobotIdByName(box->text());
            Robot *robot = groundStation->robots.value(id);
            ticked << SwarmMember{box->text(), id, robot ? robot->getType() : 0};
        }
        // swarmSwitchOn checks the count text and the ticked members. On refusal no part of the UI
        // changes.
        const Built<SwarmSwitchOn> built = swarmSwitchOn(ui->swarm_num_lineEdit->text(), simulation, ticked);
        if (refused(built.error))
            return;
        for (const SwarmMember &member : qAsConst(ticked))
            ui->frame_2->addRobot(member.name);
        ui->swarm_cmd_comboBox->clear();
        ui->swarm_cmd_comboBox->addItems(built.value.commandItems);
        // sendSwarmControl refuses every swarm command while the station's swarm list is empty, so
        // this call is what enables them.
        groundStation->setSwarmRobots(built.value.memberIds);
        ui->tbtnMain4->show();
        // The main page is shown first, then its fourth tab.
        ui->btnMain->click();
        ui->tbtnMain4->click();
        // The OK and close buttons are flipped so that only the opposite action stays available.
        ui->swarm_settings_ok_btn->setEnabled(false);
        ui->swarm_settings_close_btn->setEnabled(true);
        sendModeSelection(built.value.selection);
        ui->swarm_num_lineEdit->setEnabled(false);
        ui->swarm_mode1_btn->setEnabled(false);
        ui->swarm_mode2_btn->setEnabled(false);
        // The member check boxes are locked only when the robot combo is at index 0. The close
        // branch unlocks them under the same test.
        if (ui->swarm_robot_comboBox_->currentIndex() == 0)
            for (QCheckBox *box : boxes)
                box->setEnabled(false);
        // Fixed starting indexes for the location source and the first command.
        ui->swarm_location_source_comboBox->setCurrentIndex(2);
        ui->swarm_cmd_comboBox->setCurrentIndex(1);
        return;
    }

    // A sender that is neither settings button does nothing.
    if (button->text() != ui->swarm_settings_close_btn->text())
        return;
    // Switching off waits for the operator's confirmation. If declined, the whole UI stays as it
    // is.
    if (!confirmWarning(tr("是否断开？")))
        return;
    ui->tbtnMain4->hide();
    ui->tbtnMain1->click();
    ui->btnConfig->click();
    ui->frame_2->clearRobots();
    ui->swarm_settings_ok_btn->setEnabled(true);
    ui->swarm_settings_close_btn->setEnabled(false);
    ui->swarm_num_lineEdit->setEnabled(true);
    ui->swarm_mode1_btn->setEnabled(true);
    ui->swarm_mode2_btn->setEnabled(true);
    // Member ids are collected only under robot combo index 0. Otherwise swarmSwitchOff receives
    // an empty list.
    QList<int> listed;
    if (ui->swarm_robot_comboBox_->currentIndex() == 0) {
        for (QCheckBox *box : boxes) {
            box->setEnabled(true);
            listed << groundStation->getRobotIdByName(box->text());
        }
    }
    // The switch-off selection is sent before the station's swarm list is emptied.
    sendModeSelection(swarmSwitchOff(ui->swarm_num_lineEdit->text(), simulation, listed));
    groundStation->setSwarmRobots({});
}

void frmMain::swarmControlBtn()
{
    if (!groundStation)
        return;
    SwarmCommandFields fields;
    fields.countText = ui->swarm_num_lineEdit->text();
    fields.locationIndex = ui->swarm_location_source_comboBox->currentIndex();
    fields.commandText = ui->swarm_cmd_comboBox->currentText();
    fields.sizeText = ui->swarm_size_text->text();
    fields.shapeIndex = ui->swarm_shape_comboBox->currentIndex();
    fields.x = ui->x_text->text();
    fields.y = ui->y_text->text();
    fields.z = ui->z_text->text();
    // Any sender other than the send button is the stop button, which asks the builder to land
    // all.
    const bool landAll = sender() != ui->send_swarm_command_btn;
    const Built<SwarmCommand> built = swarmCommand(fields, landAll);
    if (refused(built.error))
        return;
    // The check box is copied to the station before the send, so the hub reads the operator's
    // current choice.
    groundStation->dynamicAllocation = ui->dynamic_allocation_check->isChecked();
    sendSwarmControl(built.value);
    // An accepted allocation clears the hub's flag: the next formation keeps it.
    if (!landAll && built.value.swarm_cmd == RecordValues::SwarmCmd::Formation)
        ui->dynamic_allocation_check->setChecked(groundStation->dynamicAllocation);
}

// --- gimbal ---

void frmMain::gimbalControlCheck(int)
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box || !currentRobot)
        return;
    GimbalServiceKind service;
    // Check boxes are matched by text, and the service follows the box's new checked state.
    if (box->text() == ui->search_checkBox->text())
        service = GimbalServiceKind::Search;
    else if (box->text() == ui->record_video_checkBox->text())
        service = GimbalServiceKind::RecordVideo;
    else if (box->text() == ui->track_mode_checkBox->text())
        service = GimbalServiceKind::Track;
    else
        return;
    const Built<GimbalService> built = gimbalServiceCommand(currentVehicle(), service, box->isChecked());
    if (!refused(built.error))
        sendGimbalService(built.value);
}

void frmMain::gimbalAutonomousLandingParamBtn()
{
    if (!currentRobot)
        return;
    // The parameter is named by comboBox_3's current text, and its value comes from
    // param_set_text.
    const Built<GimbalParamSet> built =
        gimbalParamCommand(currentVehicle(), ui->comboBox_3->currentText(), ui->param_set_text->text());
    if (!refused(built.error))
        sendGimbalAutonomousLandingParam(built.value);
}

// --- user command buttons ---

void frmMain::on_add_btn_clicked()
{
    addUserCommandForm();
}

void frmMain::generateButton(QPushButton *button)
{
    // The form is the AutoLoad1 that emitted the signal. QPointer turns null once that form is
    // destroyed, so a click after that does nothing. A direct call, with no sender form, leaves a
    // button that never sends.
    QPointer<AutoLoad1> form = qobject_cast<AutoLoad1 *>(sender());
    // userButtonGrid hands out the next free grid cell, so buttons fill the layout in creation
    // order.
    const ButtonGrid::Cell cell = userButtonGrid.next();
    ui->gridLayout_12->addWidget(button, cell.row, cell.column);
    connect(button, &QPushButton::clicked, this, [this, form] {
        if (form)
            sendUserCommand(form);
    });
}

void frmMain::sendUserCommand(AutoLoad1 *form)
{
    // A command to every vehicle names each addressee itself, so it needs no
    // current vehicle; one to the current vehicle does.
    const int sendMode = form->getSendMode();
    // Send mode 1 addresses every registered vehicle, and any other mode needs a current vehicle.
    if (!groundStation || (sendMode != 1 && !currentRobot))
        return;
    // keys and names are filled in the same order, one entry per registered vehicle.
    const QList<VehicleRef> vehicles = registeredVehicles();
    QList<int> keys;
    QStringList names;
    for (const VehicleRef &vehicle : vehicles) {
        keys << vehicle.id;
        names << vehicle.name;
    }
    // The current id is 0 when no vehicle is current, which only mode 1 allows here.
    const QList<AddressedSelection> sends =
        userCommandSends(form->getWrappedCmd(), sendMode, currentRobot ? currentRobot->getId() : 0, true, keys);
    // An empty result is reported only in the to-all mode. Otherwise it ends silently.
    if (sends.isEmpty()) {
        if (sendMode == 1)
            showInfoBox(tr("没有已注册的车辆，命令未发送"));
        return;
    }
    // A to-all command lists every vehicle name in its confirmation, and nothing goes out if
    // declined.
    if (sendMode == 1 && !confirmWarning(userCommandToAllQuestion(form->getName(), names)))
        return;
    sendSelections(sends, tr("用户命令“%1”").arg(form->getName()));
}

// --- joystick limits and arrival settings ---

void frmMain::saveJoystickMaxVelocityBtn()
{
    // Each row ties one OK button to its axis, edit, read-back label, the Joystick field that
    // holds the limit and the ImageWidget setter that mirrors it.
    struct Row {
        QObject *button;
        JoystickAxis axis;
        QLineEdit *edit;
        QLabel *label;
        double Joystick::*limit;
        void (ImageWidget::*videoSetter)(double);
    };
    const Row rows[] = {
        {ui->Max_Vx_Ok_Btn, JoystickAxis::Vx, ui->Max_Vx_Text, ui->Current_Vx, &Joystick::maxVx, &ImageWidget::setJoystickMaxVx},
        {ui->Max_Vy_Ok_Btn, JoystickAxis::Vy, ui->Max_Vy_Text, ui->Current_Vy, &Joystick::maxVy, &ImageWidget::setJoystickMaxVy},
        {ui->Max_Vz_Ok_Btn, JoystickAxis::Vz, ui->Max_Vz_Text, ui->Current_Vz, &Joystick::maxVz, &ImageWidget::setJoystickMaxVz},
        {ui->Max_Vyaw_Ok_Btn, JoystickAxis::YawRate, ui->Max_Vyaw_Text, ui->Current_Vyaw, &Joystick::maxYawRate,
         &ImageWidget::setJoystickMaxYawRate},
    };
    // Only the row whose button sent the click is applied. An unknown sender changes nothing.
    for (const Row &row : rows) {
        if (sender() != row.button)
            continue;
        const Built<double> limit = joystickLimit(row.axis, row.edit->text());
        if (refused(limit.error))
            return;
        // For example, Max_Vx_Ok_Btn with an accepted value of 1.5 sets joystick->maxVx to 1.5 and
        // calls imageWidget->setJoystickMaxVx(1.5). The label is then filled from the joystick's
        // stored value.
        joystick->*row.limit = limit.value;
        (imageWidget->*row.videoSetter)(limit.value);
        row.label->setText(joystickLimitLabel(row.axis, joystick->*row.limit));
        return;
    }
}

void frmMain::savePlaneMapParam()
{
    const bool distance = sender() == ui->arrival_distance_save_btn;
    // A sender other than the two save buttons is ignored.
    if (!distance && sender() != ui->arrival_secs_save_btn)
        return;
    const Built<float> value = distance ? arrivalSetting(ArrivalSetting::Distance, ui->arrival_distance_value->text())
                                        : arrivalSetting(ArrivalSetting::Time, ui->arrival_secs_value->text());
    // On refusal neither setting changes. Otherwise the conditional lvalue below writes either
    // arrivalDistance or arrivalTime.
    if (refused(value.error))
        return;
    (distance ? planeMap->arrivalDistance : planeMap->arrivalTime) = value.value;
}
