#pragma once
// Receives every vehicle message (multicast and TCP), decodes it and hands a
// copy to the GUI thread as one typed signal per message.

#include "communication.h"
#include "recordmetatypes.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

class RCommunicationBridge : public QObject, public Communication
{
    Q_OBJECT
public:
    static constexpr const char *kMulticastGroup = "224.0.0.88";
    // A TCP peer that sends nothing for this long is dropped (half-open links).
    static constexpr std::chrono::seconds kTcpIdleTimeout{15};
    static constexpr int kMaxTcpConnections = 1024;

    explicit RCommunicationBridge(QObject *parent = nullptr);
    ~RCommunicationBridge() override;

    // Stops both receive threads and waits for them. Called by the destructor.
    void stop();

    // Records that route to key are accepted only from this IPv4 address; others
    // are dropped with a rate-limited debug line. Keys without an entry pass.
    void setExpectedSource(int key, const QString &ip);
    void clearExpectedSource(int key);

    // The vehicle key a decoded message of this type is routed by: the record's
    // own vehicle field where it has one, the frame's sender key otherwise.
    int routingKey(int type) const;

signals:
    void signalUavState(UAVState state);
    void signalTextInfo(int id, TextInfo info);
    void signalGimbalState(GimbalState state);
    void signalVisionDiff(VisionDiff diff);
    void signalUGVState(int id, UGVState state);
    void signalHeartbeat(int id, Heartbeat heartbeat);
    void signalMultiDetectionInfo(int id, MultiDetectionInfo info);
    void signalUAVControlState(UAVControlState state);
    void signalUAVCommand(int id, UAVCommand command);
    void signalParamSettings(int id, ParamSettings settings);
    void signalSwarmCommand(SwarmCommand command);

private slots:
    void startThread();
    void deliverPending();

private:
    struct TcpPeer;

    void multicastReceiveLoop();
    void tcpReceiveLoop();
    bool drainFrames(TcpPeer &peer);
    void handleFrame(const char *data, int length, signed char channel, uint32_t sourceAddress);
    bool sourceAllowed(int key, uint32_t sourceAddress);
    void dispatchMessage(int type);

    // Decoded records wait here for the GUI thread, which takes them in
    // batches: one wake-up per batch rather than one queued call per message.
    using AnyRecord = std::variant<UAVState, TextInfo, GimbalState, VisionDiff, UGVState, Heartbeat,
                                   MultiDetectionInfo, UAVControlState, UAVCommand, ParamSettings, SwarmCommand>;
    struct Pending {
        int id;
        AnyRecord record;
    };
    template <class R> void enqueue(int id, R record);
    void emitRecord(const Pending &pending);
    std::mutex pendingMutex_;
    std::vector<Pending> pending_;

    std::thread multicastThread_;
    std::thread tcpThread_;
    std::atomic<bool> stopping_{false};
    std::mutex decodeMutex_;  // decode, sender id and fetch form one step

    std::mutex sourceMutex_;
    std::map<int, uint32_t> expectedSource_;
    std::map<int, std::chrono::steady_clock::time_point> lastRejectLog_;
};
