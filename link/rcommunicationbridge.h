#pragma once
// Receives every vehicle message (multicast and TCP), decodes it and hands a
// copy to the GUI thread as one typed signal per message. The receive threads
// never wait for the GUI thread: records cross through a bounded hand-off
// (ReceiveHandoff) that the GUI thread drains in batches and in short slices.

#include "communication.h"
#include "linebudget.h"
#include "receivedrecords.h"
#include "receivefault.h"
#include "receivehandoff.h"
#include "recordmetatypes.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QTimer;

class RCommunicationBridge : public QObject, public Communication
{
    Q_OBJECT
public:
    static constexpr const char *kMulticastGroup = "224.0.0.88";
    // A TCP peer that sends nothing for this long is dropped (half-open links).
    static constexpr std::chrono::seconds kTcpIdleTimeout{15};
    // A frame begun on a TCP connection must be complete within this time
    // (a peer trickling bytes cannot hold a connection slot).
    static constexpr std::chrono::seconds kFrameDeadline{2};
    static constexpr int kDefaultMaxTcpConnections = 256;
    static constexpr int kMaxTcpConnectionsPerAddress = 4;
    // The multicast socket's receive buffer: a burst of the whole fleet.
    static constexpr int kMulticastReceiveBuffer = 8 * 1024 * 1024;
    // The GUI thread takes records at most this often while they flow...
    static constexpr std::chrono::milliseconds kBatchWindow{4};
    // ...and hands them to the receivers for at most this long before it lets
    // the window's own events run.
    static constexpr std::chrono::milliseconds kDeliverySlice{8};
    // A vehicle whose records come from another address is reported at most this often.
    static constexpr std::chrono::seconds kSourceReportInterval{10};
    // A receive failure that lasts is shown again at most this often.
    static constexpr std::chrono::seconds kFaultReportInterval{60};
    // The group's route is looked at this often, for as long as the station
    // runs: the group is joined once a route leads to it, and joined again on
    // the route's new interface when an adapter is re-plugged.
    static constexpr std::chrono::seconds kJoinCheck{2};
    // Errors in a row that count as repeated (the loop slows down and says so).
    static constexpr int kRepeatedErrors = 3;

    explicit RCommunicationBridge(QObject *parent = nullptr, ReceiveHandoff::Limits limits = {});
    ~RCommunicationBridge() override;

    // Stops both receive threads and waits for them. Called by the destructor.
    void stop();

    // Registers vehicle key: its records are accepted only from ip (a vehicle
    // registered at 127.0.0.1 from any address of this computer); others are
    // dropped and reported. Keys not registered pass (their text messages are
    // still shown).
    void setExpectedSource(int key, const QString &ip);
    void clearExpectedSource(int key);
    // While on, every state of vehicle key reaches the GUI thread (its data
    // files need one line per record); otherwise a newer state may replace one
    // still waiting.
    void setEveryStateNeeded(int key, bool on);
    // Applies to connections accepted from now on; the open-file limit may
    // lower it (DescriptorBudget: what the window's reserve and the vehicles'
    // links leave).
    void setMaxTcpConnections(int count);
    int maxTcpConnections() const { return maxTcpConnections_; }

    // The vehicle key a decoded message of this type is routed by: the record's
    // own vehicle field where it has one, the frame's sender key otherwise.
    int routingKey(int type) const;

    // Connects each received record's signal to the hub's slot of the list.
    template <class Hub> void connectHub(Hub *hub);

    // What the receive threads hold right now (for tests and benchmarks).
    int tcpConnectionCount() const { return tcpConnections_; }
    int multicastReceiveBufferSize() const { return multicastBufferSize_; }
    // The receive sockets are open (the library's socket members belong to
    // the receive threads; read these from any other thread).
    bool multicastReceiving() const { return multicastOpen_; }
    bool tcpListening() const { return tcpOpen_; }
    bool multicastJoined() const { return joined_; }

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
    // Records of a registered vehicle came from another address and were
    // dropped: frames of them since its last report (at most one per
    // kSourceReportInterval for each vehicle).
    void signalSourceRejected(int key, QString registeredAddress, QString seenAddress, int frames);
    // Records of vehicle key that the GUI thread could not take in time were
    // dropped (text messages, echoes); reported once a second.
    void signalRecordsDropped(int key, int count);
    // A receive socket failed, or works again after a reported failure
    // (reported on the GUI thread, within a second).
    void signalReceiveFault(ReceiveFault fault);

private slots:
    void startThread();
    void deliverPending();

private:
    struct TcpPeer;
    struct Source {
        std::optional<uint32_t> address;
        std::chrono::steady_clock::time_point lastReport{};
        bool reported = false;
        long rejected = 0;  // frames dropped since the last report
    };
    struct FaultState {
        bool failing = false;
        std::chrono::steady_clock::time_point shown{};
        long held = 0;
    };
    struct Rejection {
        int key;
        uint32_t registered;
        uint32_t seen;
        long frames;
    };

    void multicastReceiveLoop();
    void tcpReceiveLoop();
    // Bind (and join) the receive sockets; false, after reporting why, when not possible now.
    bool openMulticast();
    // Keeps the group joined on the interface its route leads out of; false,
    // after reporting why, when it is not joined now.
    bool joinGroup();
    bool openTcp();
    // A failure for the window (the first of its kind at once, then at most
    // once per kFaultReportInterval); true when it is reported now, so the
    // caller writes its console line with it.
    bool noteFault(ReceiveFault fault);
    // Reports fault, a recovery, when a failure of kind failed was reported.
    void noteRecovered(ReceiveFault::Kind failed, ReceiveFault fault);
    // Sleeps, waking early when the bridge stops.
    void pause(std::chrono::milliseconds duration);
    void rebuildRegisteredAddresses();
    bool drainFrames(TcpPeer &peer);
    // Decodes one frame and hands its record over; the vehicle key it
    // concerns, or nothing when the frame carried no dispatched record.
    std::optional<int> handleFrame(const char *data, int length, signed char channel, uint32_t sourceAddress);
    bool sourceAllowed(int key, uint32_t sourceAddress, bool &registered);
    bool isOwnAddress(uint32_t address);
    void dispatchMessage(int type, bool registered, uint32_t sourceAddress);
    template <class R> void handOver(R record, int sender, bool registered);
    void emitRecord(const ReceiveHandoff::Item &item);
    void reportCounts();
    void printRateLimited(const char *text, uint64_t sender);

    ReceiveHandoff handoff_;
    std::vector<ReceiveHandoff::Item> delivering_;
    size_t nextToDeliver_ = 0;
    QTimer *deliveryTimer_;
    QTimer *reportTimer_;

    std::thread multicastThread_;
    std::thread tcpThread_;
    std::atomic<bool> stopping_{false};
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    std::mutex decodeMutex_;  // decode, sender id and fetch form one step

    std::mutex sourceMutex_;
    std::map<int, Source> sources_;
    std::set<int> everyStateNeeded_;
    // Registered vehicles per address: their connections always get a slot,
    // and each widens its address's connection bound by one.
    std::unordered_map<uint32_t, int> registeredAddresses_;
    std::vector<Rejection> rejections_;
    std::vector<uint32_t> ownAddresses_;
    std::chrono::steady_clock::time_point ownAddressesRead_{};
    LineBudget rejectLines_{0.2, 1};

    std::mutex faultMutex_;
    std::vector<ReceiveFault> faults_;
    std::array<FaultState, ReceiveFault::kKinds> faultStates_{};

    std::mutex lineMutex_;
    LineBudget diagnosticLines_{1, 3};

    std::atomic<int> maxTcpConnections_{kDefaultMaxTcpConnections};
    std::atomic<int> tcpConnections_{0};
    std::atomic<int> multicastBufferSize_{0};
    std::atomic<bool> multicastOpen_{false};
    std::atomic<bool> tcpOpen_{false};
    std::atomic<bool> joined_{false};
    unsigned joinedInterface_ = 0;  // of the membership; the multicast socket's owner only
};

namespace received {
template <class F> struct Arguments;
template <class C, class... A> struct Arguments<void (C::*)(A...)> {
    using type = std::tuple<A...>;
};
}  // namespace received

template <class Hub> void RCommunicationBridge::connectHub(Hub *hub)
{
    received::forEach([&](auto tag) {
        using T = received::Traits<typename decltype(tag)::type>;
        constexpr auto signal = T::template signal<RCommunicationBridge>();
        constexpr auto slot = T::template hubSlot<Hub>();
        if constexpr (!std::is_same_v<std::remove_const_t<decltype(slot)>, std::nullptr_t>) {
            static_assert(std::is_same_v<typename received::Arguments<std::remove_const_t<decltype(signal)>>::type,
                                         typename received::Arguments<std::remove_const_t<decltype(slot)>>::type>,
                          "a hub slot takes exactly its signal's arguments");
            connect(this, signal, hub, slot);
        }
    });
}
