/*
 * Base of every vehicle: the constructor opens a state log in periodic mode and a text log in
 * immediate mode, both named from the id and the current time, then creates the send bridge. The
 * destructor deletes each owned object. The record accessors here keep nothing and return default
 * records until a subclass overrides them. Command ids come from one counter per vehicle.
 */
#include "robot.h"

#include "commandnumbering.h"
#include "heartbeattext.h"
#include "logmanagement.h"
#include "showimage.h"
#include "wcommunicationbridge.h"

#include <QDateTime>
#include <QDebug>

namespace {

// For example, id 3 with "_State_" gives "Robot3_State_" followed by the time stamp and ".txt".
QString logName(signed char id, const char *kind)
{
    return QString("Robot%1%2%3.txt")
        .arg(int(id))
        .arg(kind, QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss"));
}

}  // namespace

int Robot::keyOf(int type, qint64 number)
{
    // For example, UAV 5 gives 5, UGV 5 gives -5, and UAV 128 or number 0 give 0.
    if (type == UAVType && number >= 1 && number <= kMaxUAVNumber) return static_cast<int>(number);
    if (type == UGVType && number >= 1 && number <= kMaxUGVNumber) return -static_cast<int>(number);
    return 0;
}

Robot::Robot(char id_, QString ip_) : id(static_cast<signed char>(id_)), ip(std::move(ip_))
{
    stateLog = new LogManagement();
    textLog = new LogManagement();
    stateLog->open(logName(id, "_State_"));
    textLog->open(logName(id, "_Text_Info_"));
    stateLog->setMode(0);
    textLog->setMode(1);
    bridge = new WCommunicationBridge(id_, ip);
}

Robot::~Robot()
{
    delete showImage;
    delete stateLog;
    delete textLog;
    delete bridge;
}

uint32_t Robot::takeUAVCommandId()
{
    const UAVCommand echo = getUAVCommand();
    // An echo equal to a default UAVCommand counts as no echo, so only the counter decides;
    // otherwise numberCommand also sees the echoed Command_ID.
    const CommandNumber number = numberCommand(commandId, echo.Command_ID, !(echo == UAVCommand{}));
    commandId = number.nextCounter;
    return number.id;
}

uint32_t Robot::takeUGVCommandId()
{
    // Returns the current counter and then advances it; this is the same counter that numbers UAV
    // commands.
    return commandId++;
}

void Robot::printInfo()
{
    qInfo() << "id:" << int(id);
    qInfo() << "ip:" << ip;
}

void Robot::printNamedInfo()
{
    qInfo() << QString("**********%1**********").arg(name);
    // The qualified call runs the base lines without going back through a subclass's printInfo
    // override, which itself calls this method.
    Robot::printInfo();
}

void Robot::setUAVState(UAVState) {}

UAVState Robot::getUAVState() const
{
    return UAVState();
}

void Robot::setUAVControlState(UAVControlState) {}

UAVControlState Robot::getUAVControlState() const
{
    return UAVControlState();
}

void Robot::setUAVCommand(UAVCommand) {}

UAVCommand Robot::getUAVCommand() const
{
    return UAVCommand();
}

void Robot::setParamSettings(ParamSettings) {}

ParamSettings Robot::getParamSettings(int) const
{
    return ParamSettings();
}

void Robot::setUGVState(UGVState) {}

UGVState Robot::getUGVState() const
{
    return UGVState();
}

void Robot::startDataRecord() {}

void Robot::stopDataRecord() {}

bool Robot::isDataRecording() const
{
    return false;
}

void Robot::setIp(QString ip_)
{
    ip = std::move(ip_);
    bridge->setIp(ip);
}

void Robot::createShowImage(int argc, char **argv, QString url, WId window)
{
    // A previous vision object is deleted before the new one replaces it.
    delete showImage;
    showImage = new ShowImage();
    showImage->setParams(argc, argv, std::move(url), window);
    showImage->setId(id);
}

QString Robot::getUrl() const
{
    return showImage ? showImage->url : QString();
}

void Robot::setUrl(QString url)
{
    if (showImage) showImage->url = std::move(url);
}

void Robot::addTextInfo(TextInfo info)
{
    // The text log is in immediate mode, so the message is written as it arrives.
    textLog->setTextInfo(std::move(info));
}

double Robot::getCPUUsage() const
{
    return HeartbeatText::cpuUsage(heartbeat.message);
}

QStringList Robot::getRosNodes() const
{
    return HeartbeatText::rosNodes(heartbeat.message);
}
