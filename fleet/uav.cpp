/*
 * Drone record keeping: each setter stores the newest record, feeds the state log, and hands a
 * data writer a builder that formats the stored record. A line is therefore formatted at full rate
 * only while recording. Recording opens both writers on files named from the id and the start
 * time, and isDataRecording needs both to have opened.
 */
#include "uav.h"

#include "logmanagement.h"
#include "matlabdataformat.h"

#include <QDateTime>
#include <QDebug>

const char *const UAV::kStateHeader = " time_stamp     x     y     z     vx    vy    vz   roll pitch yaw";
const char *const UAV::kCommandHeader =
    " time_stamp    r_x   r_y   r_z   r_vx  r_vy  r_vz  r_ax  r_ay  r_az  r_yaw";

namespace {

QString dataFileName(signed char id, const char *kind)
{
    return QString("UAV%1%2%3.txt")
        .arg(int(id))
        .arg(kind, QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss"));
}

}  // namespace

UAV::UAV(char id_, QString ip_) : Robot(id_, std::move(ip_))
{
    // Preset so a state asked for before any record arrives carries the vehicle's id and the mode
    // "NULL".
    uavState.uav_id = static_cast<uint8_t>(id);
    uavState.mode = "NULL";
    stateDataWriter = new MatlabDataFormat();
    commandDataWriter = new MatlabDataFormat();
}

UAV::~UAV()
{
    delete stateDataWriter;
    delete commandDataWriter;
}

void UAV::printInfo()
{
    printNamedInfo();
}

void UAV::setUAVState(UAVState state)
{
    // The log gets its own copy before the state is moved into uavState.
    stateLog->setUAVState(state);
    uavState = std::move(state);
    // The builder reads uavState when it runs, so a deferred build always gives the newest state,
    // as setLine requires.
    stateDataWriter->setLine([this] { return stateDataLine(uavState); });
}

UAVState UAV::getUAVState() const
{
    return uavState;
}

void UAV::setUAVControlState(UAVControlState state)
{
    stateLog->setUAVControlState(state);
    controlState = std::move(state);
}

UAVControlState UAV::getUAVControlState() const
{
    return controlState;
}

void UAV::setUAVCommand(UAVCommand command)
{
    uavCommand = std::move(command);
    commandDataWriter->setLine([this] { return commandDataLine(uavCommand); });
}

UAVCommand UAV::getUAVCommand() const
{
    return uavCommand;
}

void UAV::setParamSettings(ParamSettings group)
{
    for (ParamSettings &kept : paramGroups) {
        // A group replaces the kept one of the same module, so at most one group per module is
        // kept; a new module is appended.
        if (kept.module == group.module) {
            kept = std::move(group);
            return;
        }
    }
    paramGroups.append(std::move(group));
}

ParamSettings UAV::getParamSettings(int module) const
{
    ParamSettings result;
    result.module = static_cast<uint8_t>(module);
    for (const ParamSettings &kept : paramGroups) {
        // A module never set gives empty params, with the asked module still filled in.
        if (kept.module == result.module) result.params = kept.params;
    }
    return result;
}

void UAV::startDataRecord()
{
    stateDataWriter->open(dataFileName(id, "_state_data_"), kStateHeader);
    commandDataWriter->open(dataFileName(id, "_command_data_"), kCommandHeader);
}

void UAV::stopDataRecord()
{
    stateDataWriter->close();
    commandDataWriter->close();
}

bool UAV::isDataRecording() const
{
    // False when either file could not be created, even while the other records.
    return stateDataWriter->isRecording() && commandDataWriter->isRecording();
}

QString UAV::formatTimeStamp(int seconds, int nanoseconds)
{
    const QString s = QString::number(static_cast<quint32>(seconds));
    const QString n = QString::number(static_cast<quint32>(nanoseconds)).rightJustified(9, '0');
    // Negative values wrap as unsigned. For example, seconds 42 and nanoseconds 5000000 give "42"
    // and "005000000", so "42005" is padded to "0000000042005".
    return (s + n.left(3)).rightJustified(13, '0');
}

QString UAV::stateDataLine(const UAVState &s)
{
    return MatlabDataFormat::dataLine(
        formatTimeStamp(s.stamp_sec, s.stamp_nsec),
        {s.position[0], s.position[1], s.position[2], s.velocity[0], s.velocity[1], s.velocity[2],
         s.attitude[0], s.attitude[1], s.attitude[2]});
}

QString UAV::commandDataLine(const UAVCommand &c)
{
    return MatlabDataFormat::dataLine(
        formatTimeStamp(c.stamp_sec, c.stamp_nsec),
        {c.position_ref[0], c.position_ref[1], c.position_ref[2], c.velocity_ref[0], c.velocity_ref[1],
         c.velocity_ref[2], c.acceleration_ref[0], c.acceleration_ref[1], c.acceleration_ref[2], c.yaw_ref});
}
