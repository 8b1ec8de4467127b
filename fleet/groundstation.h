#pragma once
// The station's model of the fleet: registers vehicles and owns them, routes
// every received record to the vehicle it concerns, sends records to one
// vehicle or to the swarm, keeps link quality, and allocates formation points.

#include "formationallocator.h"
#include "helperprocesses.h"
#include "linebudget.h"
#include "records.h"
#include "recordmetatypes.h"
#include "robot.h"
#include "wcommunicationbridge.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

class QSharedMemory;
class RCommunicationBridge;
class UDPWThread;

class GroundStation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kInitialAttempts = 3;

    GroundStation(int argc, char **argv, QWidget *parent = nullptr);
    ~GroundStation() override;

    // Registry and routing.
    bool addRobot(QString name, QString ip, WId videoWindow);
    void removeRobot(int key);
    void connectRobot(int type, int key);
    void disconnectRobot(int key);
    // Changes a vehicle's address for commands and for the records accepted from it.
    void setRobotIp(int key, QString ip);
    Robot *getRobotByName(QString name);
    signed char getRobotIdByName(QString name);
    void startReceiver(QString multicastGroup);

    // Sending to one vehicle: encoded on its send bridge here, sent on the
    // bridge's thread. A key that is not registered sends nothing and returns 0;
    // otherwise the returned ticket comes back in signalSendReport, with detail
    // (what the operator knows the send as: a button, a command name).
    template <class R> quint64 sendRecord(const R &record, int key, const QString &detail = QString())
    {
        Robot *robot = robots.value(key);
        if (!robot) return 0;
        WCommunicationBridge *bridge = robot->bridge;
        const quint64 ticket = newSendTicket();
        if (!bridge->isLinkOpen()) {
            reportUnsent(ticket, key, MsgTypeOf<R>::value, detail, SendOutcome::NoDescriptors);
            return ticket;
        }
        const int length =
            bridge->encodeMsg(1, record, static_cast<uint8_t>(bridge->id), FrameTag{ticket, 0, detail.toStdString()});
        if (length > 0)
            emit bridge->sendMsg(length);
        else
            reportUnsent(ticket, key, MsgTypeOf<R>::value, detail, SendOutcome::Oversize);
        return ticket;
    }
    void sendGimbalControl(GimbalControl msg, int key) { sendRecord(msg, key); }
    void sendGimbalParamSet(GimbalParamSet msg, int key) { sendRecord(msg, key); }
    void sendModeSelection(ModeSelection msg, int key) { sendRecord(msg, key); }
    void sendParamSettings(ParamSettings msg, int key) { sendRecord(msg, key); }

    // True when both data files opened; a half-started recording is closed again.
    bool callStartDataRecord(Robot *robot);
    void callStopDataRecord(Robot *robot);

    // Local 3D view: shared segments, its rectangle, its helper processes.
    void attachSharedMemory(QString key);
    void sendWindowGeometry(QRect rect);
    qint64 startHelperProcess(const QString &program, const QStringList &args = {});
    void killRosProcesses();
    // Removes the station's own files older than retentionDays from one folder
    // of the data folder ("log", "video" or "image").
    void purgeOldFiles(QString folder);

    // Swarm.
    void setSwarmRobots(QList<int> keys);
    void sendSwarmCommand(SwarmCommand cmd, bool simulation);
    void sendModeSelectionToSwarm(ModeSelection msg, bool simulation);
    // The command with a point per swarm UAV; nothing, after an error box,
    // when the swarm's UAVs are not UAV1 to UAVn.
    std::optional<SwarmCommand> allocateFormation(SwarmCommand cmd);

    int argc;
    char **argv;
    RCommunicationBridge *receiver = nullptr;
    QMap<int, Robot *> robots;
    QMap<QString, int> uavIcons;
    QMap<QString, int> ugvIcons;
    bool autoConnect = false;
    QTimer *signalTimer;
    QList<QSharedMemory *> sharedMemories;
    int retentionDays = 7;

    QList<int> swarmRobots;
    QVector<int> allocationOrder;
    QVector<int> savedAllocationOrder;
    bool dynamicAllocation = true;
    int allocationAttempts = kInitialAttempts;
    QPointF swarmOrigin;
    QVector<SwarmPosition> swarmPositions;

signals:
    void signalSwarmCommandFormationPoint(QVector<QPointF> points);
    // What became of each record sent through sendRecord, delivered on the
    // GUI thread (queued from the bridges' threads).
    void signalSendReport(SendReport report);
    // Vehicles registered without a link (their send thread and connection),
    // for want of descriptors: the names of those added in one pass of the
    // event loop (a settings file's fleet) together.
    void signalLinksNotOpened(QStringList names);

public slots:
    void slotTextInfo(int id, TextInfo info);
    void slotUavState(UAVState state);
    void slotGimbalState(GimbalState state);
    void slotVisionDiff(VisionDiff diff);
    void slotUGVState(int id, UGVState state);
    void slotHeartbeat(int id, Heartbeat heartbeat);
    void slotMultiDetectionInfo(int id, MultiDetectionInfo info);
    void slotUAVControlState(UAVControlState state);
    void slotUAVCommand(int id, UAVCommand command);
    void slotParamSettings(int id, ParamSettings settings);
    void updateSignalQuality();

private:
    void takeIcon(QMap<QString, int> &pool, Robot *robot);
    // A record that never reached the bridge's thread (too large for one
    // frame, or a vehicle without a link), reported like any failed send:
    // later, on the event loop, after the caller has its ticket.
    void reportUnsent(quint64 ticket, int key, int type, const QString &detail, SendOutcome outcome);
    // Names for the next signalLinksNotOpened.
    QStringList linksNotOpened;
    // Sends cmd to the swarm members in order, the first only in simulation.
    void sendToSwarm(const SwarmCommand &cmd, bool simulation);
    void resetAllocationOrder();
    // The debug line for a record of a key no vehicle has, a few per second
    // per key and kind (a flood of them must not flood the log).
    void noteUnregistered(const char *text, int kind, int key, bool withKey = false);
    LineBudget unregisteredLines{2, 5};
    // The keys of the swarm's UAVs, ascending.
    std::vector<int> swarmUavKeys() const;

    std::unique_ptr<UDPWThread> viewerSender;
    HelperProcesses helperProcesses;
};
