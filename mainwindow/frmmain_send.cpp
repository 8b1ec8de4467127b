// The main window's one way out to the vehicles: every command panel, the
// video page and the parameter pages hand their records to these slots. What
// became of each send comes back from the bridges: a failure is shown, and a
// panel waiting for its send learns the outcome.
#include "frmmain.h"

#include "descriptorbudget.h"
#include "frmmainform.h"
#include "groundstation.h"
#include "messagebox.h"
#include "paramsends.h"
#include "robot.h"
#include "targetpacket.h"
#include "udpwthread.h"

#include <QDebug>
#include <QTimer>

namespace {
// The interval at which folded send-failure repeats are checked and flushed: four times per
// second.
constexpr int kRepeatCheckMs = 250;
}

std::optional<VehicleRef> frmMain::currentVehicle() const
{
    // Returns a copy of the current robot's id, type and name, or nullopt when no vehicle is
    // current.
    if (!currentRobot)
        return std::nullopt;
    return VehicleRef{currentRobot->getId(), currentRobot->getType(), currentRobot->getName()};
}

QList<VehicleRef> frmMain::registeredVehicles() const
{
    // The list is empty without a ground station, and it follows the iteration order of the
    // station's robot map.
    QList<VehicleRef> vehicles;
    if (!groundStation)
        return vehicles;
    for (Robot *robot : qAsConst(groundStation->robots))
        vehicles << VehicleRef{robot->getId(), robot->getType(), robot->getName()};
    return vehicles;
}

// An empty error means the record was accepted. Any other text is shown in a box and returns true,
// so the caller stops.
bool frmMain::refused(const QString &error)
{
    if (error.isEmpty())
        return false;
    showInfoBox(error);
    return true;
}

void frmMain::connectSendReports()
{
    connect(groundStation, &GroundStation::signalSendReport, this, &frmMain::showSendReport);
    connect(groundStation, &GroundStation::signalLinksNotOpened, this, [this](const QStringList &names) {
        // The warning text carries the descriptor limit and the limit needed for the current
        // number of robots.
        const QString text = linksNotOpenedText(names, DescriptorBudget::limit(),
                                                DescriptorBudget::limitNeeded(groundStation->robots.size()));
        qWarning().noquote() << text;
        // Level 2 is the level used for send failures, and the one warnLowBattery shows as an
        // error.
        reportStation(2, text);
        // A box too: a silent fleet's link warnings soon push the line out of the list.
        showNonModalBox(MessageBoxKind::Error, text, this);
    });
    // showSendReport uses this timer, so this setup must run before reports can arrive.
    sendFailureTimer = new QTimer(this);
    sendFailureTimer->setInterval(kRepeatCheckMs);
    connect(sendFailureTimer, &QTimer::timeout, this, &frmMain::showRepeatedSendFailures);
}

void frmMain::showSendReport(const SendReport &report)
{
    // settle() sees every report, sent or failed, so a waiting panel learns either outcome. A
    // successful send ends here.
    fieldsClearedOnSend.settle(report);
    if (report.sent())
        return;
    // The vehicle may no longer be registered, and the failure text then gets an empty name.
    const Robot *robot = registeredRobot(report.key);
    const QString text = sendFailureText(report, robot ? robot->getName() : QString());
    // admit() decides whether this line is shown now. A repeat with the same fold key is held and
    // counted for the timer.
    if (sendFailureFolding.admit(sendFailureFoldKey(report, text), text, RepeatFolding::Clock::now()))
        reportStation(2, text);
    // The timer runs only while repeats are pending, and showRepeatedSendFailures stops it once
    // folding is idle.
    if (!sendFailureFolding.idle() && !sendFailureTimer->isActive())
        sendFailureTimer->start();
}

void frmMain::showRepeatedSendFailures()
{
    // due() returns the folded groups whose time has come, each with its text and repeat count.
    const QList<RepeatFolding::Repeats> due = sendFailureFolding.due(RepeatFolding::Clock::now());
    for (const RepeatFolding::Repeats &repeats : due)
        reportStation(2, repeatedFailureText(repeats.text, repeats.count));
    if (sendFailureFolding.idle())
        sendFailureTimer->stop();
}

// Each addressed record goes out with the same detail. groundStation is not checked here, so
// callers test it first.
void frmMain::sendSelections(const QList<AddressedSelection> &sends, const QString &detail)
{
    for (const AddressedSelection &send : sends)
        groundStation->sendRecord(send.record, send.targetKey, detail);
}

quint64 frmMain::sendNumberedUAVCommand(UAVCommand command, const QString &detail)
{
    if (!currentRobot || !groundStation)
        return 0;
    // The command is taken by value, so stamping the vehicle's next Command_ID leaves the caller's
    // copy unchanged. The return is the station's ticket, or 0 when nothing was sent.
    command.Command_ID = currentRobot->takeUAVCommandId();
    return groundStation->sendRecord(command, currentRobot->getId(), detail);
}

quint64 frmMain::sendNumberedUGVCommand(UGVCommand command, const QString &detail)
{
    if (!currentRobot || !groundStation)
        return 0;
    command.Command_ID = currentRobot->takeUGVCommandId();
    return groundStation->sendRecord(command, currentRobot->getId(), detail);
}

void frmMain::sendUAVControl(UAVCommand command)
{
    sendNumberedUAVCommand(command, QString());
}

void frmMain::sendUGVCommand(UGVCommand command)
{
    sendNumberedUGVCommand(command, QString());
}

void frmMain::sendParamSettings(ParamSettings settings)
{
    if (!groundStation)
        return;
    // With "all UAVs" chosen, the recipients come from the registry. Otherwise only the current
    // vehicle gets the settings, and nothing is sent when none is current.
    if (ui->radioButton_setting_all_uav->isChecked()) {
        // Addressed to the registry's UAVs, whoever is current.
        const QList<VehicleRef> uavs = paramRecipients(registeredVehicles());
        if (uavs.isEmpty()) {
            showInfoBox(noParamRecipientsText());
            return;
        }
        for (const VehicleRef &uav : uavs)
            groundStation->sendParamSettings(settings, uav.id);
        return;
    }
    if (currentRobot)
        groundStation->sendParamSettings(settings, currentRobot->getId());
}

// Returns true only when there is at least one recipient and the operator answers Yes.
bool frmMain::confirmParamToAll()
{
    const QList<VehicleRef> uavs = paramRecipients(registeredVehicles());
    if (uavs.isEmpty()) {
        showInfoBox(noParamRecipientsText());
        return false;
    }
    return showQuestionBox(paramToAllQuestion(uavs)) == QMessageBox::Yes;
}

void frmMain::sendModeSelection(ModeSelection selection)
{
    if (!groundStation)
        return;
    if (selection.mode == 3) {
        // Swarm selections go to the members, whoever is current.
        groundStation->sendModeSelectionToSwarm(selection, selection.is_simulation != 0);
        return;
    }
    if (currentRobot)
        groundStation->sendModeSelection(selection, currentRobot->getId());
}

void frmMain::sendGimbalControl(GimbalControl control)
{
    if (!currentRobot || !groundStation)
        return;
    // The record's Id is set from the current robot before sending, overriding whatever the caller
    // put there.
    control.Id = idByte(currentRobot->getId());
    groundStation->sendGimbalControl(control, currentRobot->getId());
}

void frmMain::sendWindowPosition(WindowPosition position)
{
    if (!currentRobot || !groundStation)
        return;
    // extra_text_a is cleared before both the UDP packet and the record are built.
    position.extra_text_a.clear();
    const TargetPacket packet = targetPacketFor(position);
    if (!packet.error.isEmpty())
        qWarning() << packet.error;
    // A Point packet uses values[0] and values[1], and a box uses all four. A short-lived
    // UDPWThread is made for each call and sends to the vehicle's address on kTargetPacketPort.
    if (packet.kind != TargetPacket::None) {
        const QString ip = currentRobot->getIp();
        UDPWThread sender;
        sender.connectToHost(ip, kTargetPacketPort);
        if (packet.kind == TargetPacket::Point)
            sender.sendTargetPoint(ip, kTargetPacketPort, packet.values[0], packet.values[1]);
        else
            sender.sendTargetBox(ip, kTargetPacketPort, packet.values[0], packet.values[1], packet.values[2],
                                 packet.values[3]);
    }
    // The record goes through the station whether or not a UDP packet was sent.
    groundStation->sendRecord(position, currentRobot->getId());
}

void frmMain::sendSwarmControl(SwarmCommand command)
{
    if (!groundStation)
        return;
    // An empty swarm list means switching on has not been accepted, so the command is refused with
    // a message.
    if (groundStation->swarmRobots.isEmpty()) {
        showInfoBox(tr("集群控制未开启，集群命令未发送"));
        return;
    }
    groundStation->sendSwarmCommand(command, ui->swarm_mode1_btn->isChecked());
}

void frmMain::sendGimbalService(GimbalService service)
{
    if (!currentRobot || !groundStation)
        return;
    groundStation->sendRecord(service, currentRobot->getId());
}

void frmMain::sendGimbalAutonomousLandingParam(GimbalParamSet param)
{
    if (!currentRobot || !groundStation)
        return;
    groundStation->sendGimbalParamSet(param, currentRobot->getId());
}
