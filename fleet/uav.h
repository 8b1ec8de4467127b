#pragma once
// A drone: keeps its last state, control state, echoed command and parameter
// groups, and records its states and commands into two data files on demand.

#include "robot.h"

#include <QList>

class MatlabDataFormat;

class UAV : public Robot
{
public:
    static const char *const kStateHeader;
    static const char *const kCommandHeader;

    UAV(char id, QString ip);
    ~UAV() override;

    void printInfo() override;
    void setUAVState(UAVState state) override;
    UAVState getUAVState() const override;
    void setUAVControlState(UAVControlState state) override;
    UAVControlState getUAVControlState() const override;
    void setUAVCommand(UAVCommand command) override;
    UAVCommand getUAVCommand() const override;
    void setParamSettings(ParamSettings group) override;
    ParamSettings getParamSettings(int module) const override;
    void startDataRecord() override;
    void stopDataRecord() override;
    bool isDataRecording() const override;

    // Seconds and the first three digits of the nanoseconds, both read as
    // unsigned, left-padded with zeros to 13 characters.
    static QString formatTimeStamp(int seconds, int nanoseconds);
    static QString stateDataLine(const UAVState &state);
    static QString commandDataLine(const UAVCommand &command);

    UAVState uavState;
    UAVControlState controlState;
    UAVCommand uavCommand;
    QList<ParamSettings> paramGroups;
    MatlabDataFormat *stateDataWriter = nullptr;
    MatlabDataFormat *commandDataWriter = nullptr;
};
