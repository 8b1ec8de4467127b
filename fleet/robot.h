#pragma once
// One registered vehicle: its identity, the last records it sent, the counters
// the hub and the main window keep in it, and the objects that serve it (vision
// object, state and text logs, send bridge), which it owns.

#include "records.h"

#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

#include <cstdint>

class LogManagement;
class ShowImage;
class WCommunicationBridge;

class Robot
{
public:
    enum Type { UAVType = 1, UGVType = 2 };
    static constexpr int kMaxUAVNumber = 127;
    static constexpr int kMaxUGVNumber = 128;

    // The hub's key of the vehicle numbered number: n for UAV n, -n for UGV n.
    // 0 when the number cannot be carried by the signed 8-bit id (UAV 1 to 127,
    // UGV 1 to 128) or the type is neither.
    static int keyOf(int type, qint64 number);

    // Opens the state and text logs and starts the send bridge's thread.
    Robot(char id, QString ip);
    virtual ~Robot();
    Robot(const Robot &) = delete;
    Robot &operator=(const Robot &) = delete;

    virtual void printInfo();
    virtual void setUAVState(UAVState state);
    virtual UAVState getUAVState() const;
    virtual void setUAVControlState(UAVControlState state);
    virtual UAVControlState getUAVControlState() const;
    virtual void setUAVCommand(UAVCommand command);
    virtual UAVCommand getUAVCommand() const;
    virtual void setParamSettings(ParamSettings group);
    virtual ParamSettings getParamSettings(int module) const;
    virtual void setUGVState(UGVState state);
    virtual UGVState getUGVState() const;
    virtual void startDataRecord();
    virtual void stopDataRecord();
    // True while the data files of a recording are open.
    virtual bool isDataRecording() const;

    signed char getId() const { return id; }
    int getType() const { return type; }
    QString getIp() const { return ip; }
    QString getName() const { return name; }
    QString getIcon() const { return icon; }
    void setType(int type_) { type = type_; }
    void setName(QString name_) { name = std::move(name_); }
    void setIcon(QString icon_) { icon = std::move(icon_); }
    // Later commands go to the new address.
    void setIp(QString ip);

    // The vehicle's vision object, with the process arguments, its stream
    // address and the window its video is drawn into.
    void createShowImage(int argc, char **argv, QString url, WId window);
    // Empty without a vision object.
    QString getUrl() const;
    // Needs the vision object the hub makes at registration.
    void setUrl(QString url);

    void addTextInfo(TextInfo info);
    double getCPUUsage() const;
    QStringList getRosNodes() const;

    // The low-battery warning the station has given this vehicle (0 none, 1
    // the 25 % one, 2 the 20 % one), kept so each is given once; 0 when added.
    int batteryWarnLevel() const { return batteryWarning; }
    void setBatteryWarnLevel(int level) { batteryWarning = level; }

    // Command_ID of the next command sent to this vehicle; one counter numbers
    // both kinds. A UAV command also continues after the last command the
    // vehicle echoed, which it may have seen from an earlier run of the station.
    uint32_t takeUAVCommandId();
    uint32_t takeUGVCommandId();

    int signalQuality = 3;
    int lastSeenTime = 0;
    int lastHeartbeatTime = 0;
    Heartbeat heartbeat;
    ShowImage *showImage = nullptr;
    LogManagement *stateLog = nullptr;
    LogManagement *textLog = nullptr;
    WCommunicationBridge *bridge = nullptr;

protected:
    // The display name between two rows of stars, then the base lines.
    void printNamedInfo();

    signed char id;
    QString ip;
    int type = 0;
    QString name;
    QString icon;

private:
    int batteryWarning = 0;
    uint32_t commandId = 0;
};
