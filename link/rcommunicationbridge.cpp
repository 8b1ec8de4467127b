/*
 * Receives vehicle frames on two threads and turns each into a Qt signal on the GUI thread. One
 * thread takes datagrams from the multicast socket in batches; the other polls a TCP listener and
 * its accepted connections. Both pass each frame to handleFrame, which decodes it under
 * decodeMutex_, checks the sender's address against the one registered for its vehicle key, and
 * pushes the record into handoff_. deliverPending drains handoff_ in time slices on the GUI
 * thread. Faults and rejections are queued under their mutexes and emitted once a second by
 * reportCounts. startThread binds and starts; stop sets stopping_, wakes any pause and joins both
 * threads.
 */
#include "rcommunicationbridge.h"

#include "backoff.h"
#include "descriptorbudget.h"
#include "grouproute.h"
#include "tcpadmission.h"

#include <QDebug>
#include <QHostAddress>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Each wait is bounded so stopping_ is seen within about 200 ms; the shorter wait applies while a
// TCP peer is paused, so its congestion is checked again soon.
constexpr int kPollMs = 200;
constexpr int kPausedPollMs = 10;
// Each of the 16 datagrams a receive call may take gets its own kBufferSize slot.
constexpr int kDatagramsPerCall = 16;
constexpr uint32_t kLoopbackNet = 0x7F000000;  // 127.0.0.0/8
constexpr uint32_t kLocalHost = 0x7F000001;
constexpr auto kOwnAddressesMaxAge = std::chrono::seconds(10);
// All lines about replaced connections share this one budget key.
constexpr uint64_t kReplacedLineKey = 0;

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString addressText(uint32_t hostOrder)
{
    return QHostAddress(hostOrder).toString();
}

bool isLoopback(uint32_t hostOrder)
{
    // Only the top octet is compared, so any 127.x.y.z counts as loopback.
    return (hostOrder & 0xFF000000) == kLoopbackNet;
}

// A descriptor held back for the moment the process has none left: giving it
// up lets a pending connection be accepted and closed at once, instead of
// waiting in the backlog and waking the loop for ever.
class SpareDescriptor
{
public:
    SpareDescriptor() { take(); }
    ~SpareDescriptor() { release(); }
    void take()
    {
        // take does nothing while a descriptor is held, so at most one is open; if open fails, fd_
        // stays -1 and the next take tries again.
        if (fd_ < 0) fd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    void release()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace

// One accepted connection, kept only in the TCP thread's local vector, so its fields are touched
// by that thread alone.
struct RCommunicationBridge::TcpPeer {
    int fd = -1;
    uint32_t address = 0;
    std::vector<uint8_t> buffer;
    Clock::time_point lastActivity;
    Clock::time_point frameStarted;  // first byte of the frame now in buffer
    std::optional<int> lastKey;      // the vehicle its last record concerned
    bool registered = false;
    bool servedRegistered = false;   // has delivered a frame of a registered vehicle
    bool paused = false;             // waits while the GUI thread catches up
};

RCommunicationBridge::RCommunicationBridge(QObject *parent, ReceiveHandoff::Limits limits)
    : QObject(parent), handoff_(limits), deliveryTimer_(new QTimer(this)), reportTimer_(new QTimer(this))
{
    registerRecordMetaTypes();
    qRegisterMetaType<ReceiveFault>();
    // Fixed ports in init's order: vehicle command port 8889, station TCP port 55556, multicast
    // port 55555.
    init(1, 8889, 55556, 55555, false);
    // deliverPending re-arms this single-shot timer itself: at 0 ms to continue a cut-off slice,
    // or at kBatchWindow to gather the next batch.
    deliveryTimer_->setSingleShot(true);
    deliveryTimer_->setTimerType(Qt::PreciseTimer);
    connect(deliveryTimer_, &QTimer::timeout, this, &RCommunicationBridge::deliverPending);
    connect(reportTimer_, &QTimer::timeout, this, &RCommunicationBridge::reportCounts);
    reportTimer_->start(1000);
    // Queued, so sockets are bound and threads started only once the event loop runs, after the
    // constructor has returned.
    QMetaObject::invokeMethod(this, "startThread", Qt::QueuedConnection);
}

RCommunicationBridge::~RCommunicationBridge()
{
    // Both threads are joined before the members they use are destroyed.
    stop();
    std::cout << "~RCommunicationBridge()" << std::endl;
}

void RCommunicationBridge::stop()
{
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        // Set under stopMutex_, so a thread inside pause cannot miss it between its predicate
        // check and its sleep.
        stopping_ = true;
    }
    stopWake_.notify_all();
    if (multicastThread_.joinable()) multicastThread_.join();
    if (tcpThread_.joinable()) tcpThread_.join();
}

void RCommunicationBridge::startThread()
{
    // A second call, or a call after stop, starts nothing.
    if (stopping_ || multicastThread_.joinable()) return;
    // Both sockets are bound here, before the station opens any connection of
    // its own: an outgoing connection takes its local port from a range that
    // holds the TCP port, and would keep the listener from binding. A socket
    // that cannot be bound now is tried again by its thread.
    openMulticast();
    openTcp();
    multicastThread_ = std::thread([this] { multicastReceiveLoop(); });
    // TCP connections are accepted from a second later, without blocking the GUI thread.
    QTimer::singleShot(1000, this, [this] {
        // The timer's context is this, so the lambda does not run after the bridge is gone;
        // stopping_ is checked again because a stop may have come in the meantime.
        if (!stopping_ && !tcpThread_.joinable()) tcpThread_ = std::thread([this] { tcpReceiveLoop(); });
    });
}

// ---- vehicles and their addresses ----

void RCommunicationBridge::setExpectedSource(int key, const QString &ip)
{
    bool ok = false;
    // An address that does not parse as IPv4 leaves the vehicle registered without an address, and
    // sourceAllowed then accepts it from anywhere.
    const uint32_t v4 = QHostAddress(ip).toIPv4Address(&ok);
    std::lock_guard<std::mutex> lock(sourceMutex_);
    Source &source = sources_[key];
    source.address = ok ? std::optional<uint32_t>(v4) : std::nullopt;
    // Resetting reported lets the next rejection for this key reach the window at once.
    source.reported = false;
    source.rejected = 0;
    rebuildRegisteredAddresses();
}

void RCommunicationBridge::clearExpectedSource(int key)
{
    std::lock_guard<std::mutex> lock(sourceMutex_);
    sources_.erase(key);
    everyStateNeeded_.erase(key);
    rebuildRegisteredAddresses();
}

// The caller holds sourceMutex_. The map counts vehicles per address: two vehicles registered at
// one address give 2, which TCP admission reads through vehiclesAt.
void RCommunicationBridge::rebuildRegisteredAddresses()
{
    registeredAddresses_.clear();
    for (const auto &entry : sources_)
        if (entry.second.address) ++registeredAddresses_[*entry.second.address];
}

void RCommunicationBridge::setEveryStateNeeded(int key, bool on)
{
    std::lock_guard<std::mutex> lock(sourceMutex_);
    if (on)
        everyStateNeeded_.insert(key);
    else
        everyStateNeeded_.erase(key);
}

void RCommunicationBridge::setMaxTcpConnections(int count)
{
    // Read by the TCP thread at each accept; counts below 1 become 1.
    maxTcpConnections_ = std::max(1, count);
}

// Reached only through sourceAllowed with sourceMutex_ held, so one thread at a time reads or
// refreshes the cached list.
bool RCommunicationBridge::isOwnAddress(uint32_t address)
{
    if (isLoopback(address)) return true;
    const auto now = Clock::now();
    // The list is refreshed when it is older than 10 s, or when it is empty; an empty list (no
    // IPv4 address, or getifaddrs failing) is therefore read again on every call.
    if (ownAddresses_.empty() || now - ownAddressesRead_ > kOwnAddressesMaxAge) {
        // Interface addresses change (DHCP, a cable plugged in): read them again now and then.
        ownAddresses_.clear();
        ownAddressesRead_ = now;
        ifaddrs *list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (ifaddrs *i = list; i; i = i->ifa_next)
                if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
                    ownAddresses_.push_back(ntohl(reinterpret_cast<sockaddr_in *>(i->ifa_addr)->sin_addr.s_addr));
            ::freeifaddrs(list);
        }
    }
    // Addresses are kept in host order, like sourceAddress.
    return std::find(ownAddresses_.begin(), ownAddresses_.end(), address) != ownAddresses_.end();
}

// Accepts an unregistered key, and a vehicle registered without an address, from any source;
// registered is set for the caller in every case.
bool RCommunicationBridge::sourceAllowed(int key, uint32_t sourceAddress, bool &registered)
{
    std::lock_guard<std::mutex> lock(sourceMutex_);
    const auto it = sources_.find(key);
    registered = it != sources_.end();
    if (!registered || !it->second.address) return true;
    const uint32_t expected = *it->second.address;
    if (expected == sourceAddress) return true;
    // A vehicle on the station's own computer (a simulator) sends from whichever
    // of the host's addresses its multicast leaves by.
    if (expected == kLocalHost && isOwnAddress(sourceAddress)) return true;

    const auto now = Clock::now();
    // Log lines are budgeted per vehicle key, so one vehicle's wrong source cannot flood the log.
    const long held = rejectLines_.take(static_cast<uint64_t>(static_cast<uint32_t>(key)), now);
    if (held != LineBudget::kHeldBack)
        qDebug() << "dropped a message for vehicle key" << key << "from" << addressText(sourceAddress)
                 << "; registered address is" << addressText(expected) << "(" << held << "more dropped before)";
    Source &source = it->second;
    ++source.rejected;
    // The first rejection after a reset is reported at once, with a count of 1. Later ones are
    // only counted until kSourceReportInterval has passed; the next report then carries all frames
    // rejected since, itself included.
    if (!source.reported || now - source.lastReport >= kSourceReportInterval) {
        source.reported = true;
        source.lastReport = now;
        rejections_.push_back({key, expected, sourceAddress, source.rejected});
        source.rejected = 0;
    }
    return false;
}

// Starts from the frame's sender key; when the decoded type is a received type, its traits derive
// the key from the last decoded record of that type. Valid only straight after decodeMsg, under
// decodeMutex_.
int RCommunicationBridge::routingKey(int type) const
{
    int key = getRecvID();
    received::forEach([&](auto tag) {
        using R = typename decltype(tag)::type;
        if (MsgTypeOf<R>::value == type) key = received::Traits<R>::key(decoded<R>(), getRecvID());
    });
    return key;
}

// ---- decoding and the hand-off ----

std::optional<int> RCommunicationBridge::handleFrame(const char *data, int length, signed char channel,
                                                     uint32_t sourceAddress)
{
    // Each decode overwrites the base's decoded records and recvId_, which both threads share; the
    // lock holds them steady until the record has been handed over.
    std::lock_guard<std::mutex> lock(decodeMutex_);
    const int type = decodeMsg(data, length, channel);
    bool registered = false;
    int key = 0;
    // Results of 0 and below carry no record: they skip the address check and only print a line in
    // dispatchMessage.
    if (type > 0) {
        key = routingKey(type);
        if (!sourceAllowed(key, sourceAddress, registered)) return std::nullopt;
    }
    dispatchMessage(type, registered, sourceAddress);
    // The key comes back only for an accepted frame with a record type; the TCP loop uses it to
    // follow the connection's vehicle.
    if (type <= 0) return std::nullopt;
    return key;
}

template <class R> void RCommunicationBridge::handOver(R record, int sender, bool registered)
{
    using T = received::Traits<R>;
    const int key = T::key(record, sender);
    // A Newest-delivery type is handed over as replaceable unless the window has asked for every
    // state of this key.
    bool newest = T::delivery == received::Delivery::Newest;
    if (newest) {
        std::lock_guard<std::mutex> lock(sourceMutex_);
        newest = everyStateNeeded_.count(key) == 0;
    }
    bool wake = false;
    handoff_.push(key, received::kindOf<R>(), newest, registered, {sender, received::AnyRecord(std::move(record))},
                  wake);
    // A delivery is queued on the GUI thread only when push sets wake.
    if (wake) QMetaObject::invokeMethod(this, "deliverPending", Qt::QueuedConnection);
}

void RCommunicationBridge::printRateLimited(const char *text, uint64_t sender)
{
    std::lock_guard<std::mutex> lock(lineMutex_);
    // diagnosticLines_ is shared with the heartbeat lines; this path keys by source address (32
    // bits) and the heartbeat path keys above bit 40, so the two never meet.
    const long held = diagnosticLines_.take(sender, Clock::now());
    if (held == LineBudget::kHeldBack) return;
    std::cout << text;
    if (held > 0) std::cout << " (" << held << " more not shown)";
    std::cout << std::endl;
}

// Tries every received type and at most one matches. The record is copied out of the base by its
// getter and handed over; types with no match only print a line.
void RCommunicationBridge::dispatchMessage(int type, bool registered, uint32_t sourceAddress)
{
    const int id = getRecvID();
    bool dispatched = false;
    received::forEach([&](auto tag) {
        using R = typename decltype(tag)::type;
        if (MsgTypeOf<R>::value != type) return;
        dispatched = true;
        // A member-function pointer from the traits names the Communication getter for R.
        R record = (this->*received::Traits<R>::template getter<Communication>())();
        if constexpr (std::is_same_v<R, Heartbeat>) {
            std::lock_guard<std::mutex> lock(lineMutex_);
            // One line per heartbeat, unless a sender floods them.
            const long held = diagnosticLines_.take(uint64_t(1) << 40 | static_cast<uint8_t>(id), Clock::now());
            if (held != LineBudget::kHeldBack) qDebug() << QStringLiteral("id:%1").arg(linkId) << record.count;
        }
        handOver(std::move(record), id, registered);
    });
    if (dispatched) return;
    // These lines are budgeted per source address.
    switch (type) {
    case MSG_MISMATCH: printRateLimited("协议不一致导致转换失败", sourceAddress); break;
    case MSG_UNKNOWN: printRateLimited("未知的数据类型", sourceAddress); break;
    default: {
        const std::string line = "未接收该数据 MSG_ID: " + std::to_string(type);
        printRateLimited(line.c_str(), sourceAddress);
        break;
    }
    }
}

// Runs on the GUI thread. A cut-off batch is resumed first; otherwise everything queued is taken.
// When nothing is queued, release either puts delivery to sleep or reports that records came in
// meanwhile, and those are taken.
void RCommunicationBridge::deliverPending()
{
    const auto start = Clock::now();
    if (nextToDeliver_ >= delivering_.size()) {
        delivering_ = handoff_.takeAll();
        nextToDeliver_ = 0;
        if (delivering_.empty()) {
            if (!handoff_.release()) return;  // asleep until the next record wakes us
            delivering_ = handoff_.takeAll();
        }
    }
    int sinceCheck = 0;
    while (nextToDeliver_ < delivering_.size()) {
        // Moved out first: a receiver that opens a modal box re-enters here.
        const ReceiveHandoff::Item item = std::move(delivering_[nextToDeliver_++]);
        emitRecord(item);
        // The clock is read only every 32 records, to keep its cost out of the loop.
        if (++sinceCheck == 32) {
            sinceCheck = 0;
            if (Clock::now() - start >= kDeliverySlice) {
                deliveryTimer_->start(0);  // after the window's own events
                return;
            }
        }
    }
    // Assigning {} frees the batch's storage instead of keeping its capacity.
    delivering_ = {};
    nextToDeliver_ = 0;
    // Records keep coming while a vehicle talks: take them in batches.
    deliveryTimer_->start(static_cast<int>(kBatchWindow.count()));
}

// The variant's monostate emits nothing; a type whose signal takes (int, R) is also given the
// sender.
void RCommunicationBridge::emitRecord(const ReceiveHandoff::Item &item)
{
    const int sender = item.sender;
    std::visit(
        [this, sender](const auto &record) {
            using R = std::decay_t<decltype(record)>;
            if constexpr (!std::is_same_v<R, std::monostate>) {
                constexpr auto signal = received::Traits<R>::template signal<RCommunicationBridge>();
                if constexpr (std::is_invocable_v<decltype(signal), RCommunicationBridge *, int, R>)
                    emit(this->*signal)(sender, record);
                else
                    emit(this->*signal)(record);
            }
        },
        item.record);
}

// Runs once a second on the GUI thread. Each queue is swapped out under its mutex, and the signals
// are emitted with no lock held, so a slot may call back into the bridge.
void RCommunicationBridge::reportCounts()
{
    std::vector<ReceiveFault> faults;
    {
        std::lock_guard<std::mutex> lock(faultMutex_);
        faults.swap(faults_);
    }
    for (const ReceiveFault &fault : faults) emit signalReceiveFault(fault);

    std::vector<Rejection> rejections;
    {
        std::lock_guard<std::mutex> lock(sourceMutex_);
        rejections.swap(rejections_);
    }
    for (const Rejection &r : rejections)
        emit signalSourceRejected(r.key, addressText(r.registered), addressText(r.seen),
                                  static_cast<int>(std::min<long>(r.frames, INT32_MAX)));

    const ReceiveHandoff::Counts counts = handoff_.takeCounts();
    long dropped = 0;
    QStringList perKey;  // the window shows a sum; the log keeps each key's count
    for (const auto &[key, count] : counts.dropped) {
        dropped += count;
        perKey << QStringLiteral("%1: %2").arg(key).arg(count);
        // One signal per key; the log line below gives the sum and each key's count.
        emit signalRecordsDropped(key, static_cast<int>(std::min<long>(count, INT32_MAX)));
    }
    if (counts.replaced > 0 || dropped > 0)
        qDebug().noquote() << QStringLiteral("receive overload: %1 states replaced by newer ones, %2 records dropped")
                                  .arg(counts.replaced)
                                  .arg(dropped)
                           << (perKey.isEmpty() ? QString() : QStringLiteral("(by key %1)").arg(perKey.join(QStringLiteral(", "))));
}

// ---- receive failures ----

bool RCommunicationBridge::noteFault(ReceiveFault fault)
{
    // The first fault of a kind is queued at once. Repeats within kFaultReportInterval are only
    // counted, and the next fault queued after that carries the count in repeats. Returns whether
    // it was queued, so callers print their own line only then.
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(faultMutex_);
    FaultState &state = faultStates_[fault.kind];
    if (state.failing && now - state.shown < kFaultReportInterval) {
        ++state.held;
        return false;
    }
    fault.repeats = state.held;
    state = {true, now, 0};
    faults_.push_back(std::move(fault));
    return true;
}

// A recovery is queued only when its kind was failing; it carries the held repeats and clears the
// state, so the next failure is reported at once.
void RCommunicationBridge::noteRecovered(ReceiveFault::Kind failed, ReceiveFault fault)
{
    std::lock_guard<std::mutex> lock(faultMutex_);
    FaultState &state = faultStates_[failed];
    if (!state.failing) return;
    fault.repeats = state.held;
    state = {};
    faults_.push_back(std::move(fault));
}

void RCommunicationBridge::pause(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(stopMutex_);
    // Sleeps for duration or until stop; the Backoff objects wait through this, so a retry wait
    // ends at stop.
    stopWake_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

// ---- multicast ----

bool RCommunicationBridge::openMulticast()
{
    if (waitConnectionFromMulticast(multicastPort) < 0) {
        // errno is saved before noteFault's locking and allocation can change it.
        const int error = errno;
        if (noteFault({ReceiveFault::MulticastBindFailed, multicastPort, {}, errorText(error)}))
            qDebug() << QStringLiteral("组播端口监听失败，请检查端口是否被占用，如果被占用请关闭！端口号: ") + QString::number(multicastPort)
                     << multicastSocket;
        multicastSocket = -1;
        return false;
    }
    // The privileged request passes the system's cap; otherwise ask within it.
    int size = kMulticastReceiveBuffer;
    // SO_RCVBUFFORCE needs CAP_NET_ADMIN; without it, SO_RCVBUF is capped by net.core.rmem_max.
    if (::setsockopt(multicastSocket, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(multicastSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    socklen_t sizeLength = sizeof size;
    // The size the kernel reports is the one it set (on Linux, double the accepted request), so
    // the warning shows only when even that falls short.
    if (::getsockopt(multicastSocket, SOL_SOCKET, SO_RCVBUF, &size, &sizeLength) == 0) multicastBufferSize_ = size;
    if (multicastBufferSize_ < kMulticastReceiveBuffer)
        qDebug() << "multicast receive buffer is" << multicastBufferSize_.load() << "bytes, asked for"
                 << kMulticastReceiveBuffer << "(net.core.rmem_max)";
    multicastOpen_ = true;
    noteRecovered(ReceiveFault::MulticastBindFailed, {ReceiveFault::MulticastBound, multicastPort, {}, {}});
    // A failed join does not fail the open; the loop tries again at each kJoinCheck.
    joinGroup();
    return true;
}

// Keeps one membership, on the interface the group's route uses. Unreadable routes with a
// membership, or an unchanged route, do nothing; a moved route leaves the old interface and joins
// the new one; a known route with no interface joins nothing and notes a fault.
bool RCommunicationBridge::joinGroup()
{
    ip_mreqn membership{};
    ::inet_pton(AF_INET, kMulticastGroup, &membership.imr_multiaddr);
    membership.imr_address.s_addr = htonl(INADDR_ANY);
    const QString group = QString::fromLatin1(kMulticastGroup);
    const GroupRoute route = groupRoute(membership.imr_multiaddr);
    // Routes that cannot be read now leave a membership as it is: asked again at the next check.
    if (!route.known && joined_) return true;
    // Already on the routed interface.
    if (joinedInterface_ != 0 && route.interface == joinedInterface_) return true;
    if (joinedInterface_ != 0) {
        // The interface is gone (a re-plugged adapter comes back as a new one)
        // or the route moved. The system keeps the old membership, and a
        // socket may hold only a few: leave it.
        membership.imr_ifindex = static_cast<int>(joinedInterface_);
        ::setsockopt(multicastSocket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &membership, sizeof membership);
        qDebug() << "multicast group" << group << "left interface" << joinedInterface_ << "; its route now leads to"
                 << route.interface;
        joinedInterface_ = 0;
    }
    joined_ = false;
    int error = route.error;
    // Joins when a route names an interface, or with index 0 when the routes could not be read; a
    // known route without an interface skips the join and reports route.error.
    if (route.interface != 0 || !route.known) {
        // Where the routes cannot be read the system picks the interface (index 0).
        membership.imr_ifindex = static_cast<int>(route.interface);
        if (::setsockopt(multicastSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0 ||
            errno == EADDRINUSE) {
            // After an index-0 join this stays 0, so the next check with readable routes joins on
            // the routed interface.
            joinedInterface_ = route.interface;
            joined_ = true;
            noteRecovered(ReceiveFault::JoinFailed, {ReceiveFault::Joined, multicastPort, group, {}});
            return true;
        }
        error = errno;
    }
    if (noteFault({ReceiveFault::JoinFailed, multicastPort, group, errorText(error)}))
        std::cout << "Join multicast failed!" << std::endl;
    return false;
}

void RCommunicationBridge::multicastReceiveLoop()
{
    // Binding is retried with growing waits until it works or stop comes; returning with no socket
    // means stop came first.
    Backoff bindRetry([this](std::chrono::milliseconds d) { pause(d); });
    while (multicastSocket < 0 && !stopping_) {
        bindRetry.fail();
        if (!stopping_) openMulticast();
    }
    if (multicastSocket < 0) return;
    // Without the group (no route for it yet) unicast datagrams still arrive;
    // the group's route is followed for as long as the loop runs.
    auto nextJoin = Clock::now() + kJoinCheck;

    // One system call takes up to kDatagramsPerCall datagrams.
    std::vector<char> buffers(static_cast<size_t>(kDatagramsPerCall) * kBufferSize);
    mmsghdr messages[kDatagramsPerCall];
    iovec vectors[kDatagramsPerCall];
    sockaddr_in senders[kDatagramsPerCall];
    // The receive call itself waits (a while at most, so a stop is seen) for
    // the first datagram and then takes what else is there: no poll call.
    const timeval wait{0, kPollMs * 1000};
    ::setsockopt(multicastSocket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    Backoff backoff([this](std::chrono::milliseconds d) { pause(d); });
    while (!stopping_) {
        if (Clock::now() >= nextJoin) {
            joinGroup();
            nextJoin = Clock::now() + kJoinCheck;
        }
        // The headers are rebuilt before every call, because recvmmsg overwrites each name length
        // and flag field.
        for (int i = 0; i < kDatagramsPerCall; ++i) {
            vectors[i] = {buffers.data() + static_cast<size_t>(i) * kBufferSize, static_cast<size_t>(kBufferSize)};
            messages[i] = {};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof senders[i];
        }
        // MSG_WAITFORONE waits (up to SO_RCVTIMEO) for the first datagram, then returns with
        // whatever is already queued, up to 16.
        const int n = ::recvmmsg(multicastSocket, messages, kDatagramsPerCall, MSG_WAITFORONE, nullptr);
        if (n > 0) {
            if (backoff.failures() > 0) {
                noteRecovered(ReceiveFault::MulticastReceiveErrors,
                              {ReceiveFault::MulticastReceiving, multicastPort, {}, {}});
                backoff.reset();
            }
            for (int i = 0; i < n; ++i) {
                const int length = static_cast<int>(messages[i].msg_len);
                const uint32_t from = ntohl(senders[i].sin_addr.s_addr);
                // A zero-length datagram carries nothing to decode.
                if (length <= 0) {
                    printRateLimited("Received message length <= 0, maybe connection has lost", from);
                    continue;
                }
                // A datagram cut short by the buffer is no frame.
                if (messages[i].msg_hdr.msg_flags & MSG_TRUNC) {
                    printRateLimited("协议不一致导致转换失败", from);
                    continue;
                }
                // Channel 2 marks datagrams and TCP uses 1; each datagram must hold exactly one
                // frame.
                handleFrame(buffers.data() + static_cast<size_t>(i) * kBufferSize, length, 2, from);
            }
            continue;
        }
        // A timeout is the normal idle path: it lets the join check and the stop test run.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        const int error = errno;
        printRateLimited("Received message length <= 0, maybe connection has lost", 0);
        if (n < 0) {
            // The fault is noted from the kRepeatedErrors-th failure in a row onward, so a single
            // error never reaches the window; a zero return only prints.
            if (backoff.failures() + 1 >= kRepeatedErrors)
                noteFault({ReceiveFault::MulticastReceiveErrors, multicastPort, {}, errorText(error)});
            backoff.fail();
        }
    }
    // The socket is closed on this thread after the loop, and the membership state is cleared with
    // it.
    multicastOpen_ = false;
    joined_ = false;
    joinedInterface_ = 0;
    ::close(multicastSocket);
    multicastSocket = -1;
}

// ---- TCP ----

bool RCommunicationBridge::drainFrames(TcpPeer &peer)
{
    // Parses every complete frame in the buffer and leaves a partial one for the next recv.
    // Returns false on a bad header: the stream has lost its frame boundaries, and the connection
    // must close.
    size_t offset = 0;
    bool keep = true;
    while (offset < peer.buffer.size()) {
        wire::FrameHeader header;
        const auto status = wire::parseHeader(peer.buffer.data() + offset, peer.buffer.size() - offset, header);
        if (status == wire::HeaderStatus::NeedMore) break;
        if (status == wire::HeaderStatus::Bad) {
            printRateLimited("bad frame header on a TCP connection; closing it", peer.address);
            keep = false;
            break;
        }
        // For example, a payload of 20 bytes gives total = kHeaderSize + 20 + kTrailerSize; until
        // that many bytes are buffered, the frame waits.
        const size_t total = wire::kHeaderSize + header.payloadLength + wire::kTrailerSize;
        if (peer.buffer.size() - offset < total) break;
        const std::optional<int> key =
            handleFrame(reinterpret_cast<const char *>(peer.buffer.data() + offset), static_cast<int>(total), 1,
                        peer.address);
        // Only accepted frames with a record type move the peer's vehicle. registered is read
        // again on each frame, since the window may register or clear the key at any time.
        if (key) {
            peer.lastKey = key;
            std::lock_guard<std::mutex> lock(sourceMutex_);
            peer.registered = sources_.count(*key) > 0;
            // Once set, this stays set for the life of the connection.
            peer.servedRegistered = peer.servedRegistered || peer.registered;
        }
        offset += total;
    }
    // Consumed bytes are removed once, after the loop, not frame by frame.
    peer.buffer.erase(peer.buffer.begin(), peer.buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    return keep;
}

bool RCommunicationBridge::openTcp()
{
    if (waitConnectionFromGroundStation(tcpPort) < 0) {
        const int error = errno;
        if (noteFault({ReceiveFault::TcpBindFailed, tcpPort, {}, errorText(error)}))
            qDebug() << QStringLiteral("TCP端口监听失败，请检查端口是否被占用，如果被占用请关闭！端口号: ") + QString::number(tcpPort)
                     << tcpListenSocket;
        tcpListenSocket = -1;
        return false;
    }
    tcpOpen_ = true;
    noteRecovered(ReceiveFault::TcpBindFailed, {ReceiveFault::TcpListening, tcpPort, {}, {}});
    return true;
}

void RCommunicationBridge::tcpReceiveLoop()
{
    // Each pass refreshes pause states, polls the listener and all peers, accepts at most one
    // connection, serves each polled peer once, and then removes closed peers.
    Backoff bindRetry([this](std::chrono::milliseconds d) { pause(d); });
    while (tcpListenSocket < 0 && !stopping_) {
        bindRetry.fail();
        if (!stopping_) openTcp();
    }
    if (tcpListenSocket < 0) return;
    // Raised now, not while a connection waits.
    DescriptorBudget::limit();
    // The spare is opened now, while descriptors are still free.
    SpareDescriptor spare;
    std::vector<TcpPeer> peers;
    std::vector<pollfd> fds;
    Backoff acceptBackoff([this](std::chrono::milliseconds d) { pause(d); });
    // Replacement lines: a burst of 3, then one a second.
    LineBudget replacedLines{1, 3};
    // 64 KiB on this thread's stack, reused for every recv.
    char chunk[64 * 1024];
    auto acceptFailed = [&](int error) {
        if (acceptBackoff.failures() + 1 >= kRepeatedErrors)
            noteFault({ReceiveFault::AcceptErrors, tcpPort, {}, errorText(error)});
        acceptBackoff.fail();
    };

    auto closePeer = [](TcpPeer &peer) {
        ::close(peer.fd);
        peer.fd = -1;
    };
    auto vehiclesAt = [this](uint32_t address) {
        std::lock_guard<std::mutex> lock(sourceMutex_);
        const auto it = registeredAddresses_.find(address);
        return it == registeredAddresses_.end() ? 0 : it->second;
    };

    while (!stopping_) {
        bool anyPaused = false;
        for (TcpPeer &peer : peers) {
            // A paused peer resumes once the hand-off no longer reports its vehicle key as
            // congested; a peer that has delivered no record is never paused.
            if (peer.paused && peer.lastKey) peer.paused = handoff_.congested(*peer.lastKey, peer.registered);
            anyPaused = anyPaused || peer.paused;
        }
        fds.clear();
        fds.push_back({tcpListenSocket, POLLIN, 0});
        // A paused peer keeps its place in the set with no requested events, so fds[i + 1] always
        // matches peers[i].
        for (const TcpPeer &peer : peers) fds.push_back({peer.fd, static_cast<short>(peer.paused ? 0 : POLLIN), 0});
        const int ready = ::poll(fds.data(), fds.size(), anyPaused ? kPausedPollMs : kPollMs);
        // A poll error other than EINTR counts as an accept failure and backs off.
        if (ready < 0 && errno != EINTR) {
            acceptFailed(errno);
            continue;
        }
        const auto now = Clock::now();

        if (ready > 0 && (fds[0].revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            int fd = ::accept4(tcpListenSocket, reinterpret_cast<sockaddr *>(&from), &fromLength, SOCK_CLOEXEC);
            const uint32_t address = ntohl(from.sin_addr.s_addr);
            if (fd >= 0 && acceptBackoff.failures() > 0) {
                noteRecovered(ReceiveFault::AcceptErrors, {ReceiveFault::Accepting, tcpPort, {}, {}});
                acceptBackoff.reset();
            }
            if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
                const int error = errno;
                // Out of descriptors: take the connection with the spare one and close it.
                spare.release();
                // With the spare given up, this accept takes the waiting connection and closes it
                // at once, so the listener stops reporting it as ready on every pass.
                fd = ::accept4(tcpListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) ::close(fd);
                spare.take();
                printRateLimited("accept: out of file descriptors; closed a new TCP connection", 1);
                acceptFailed(error);
            } else if (fd < 0) {
                // EAGAIN, EINTR and ECONNABORTED (the peer gave up before the accept) pass without
                // being counted.
                if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
                    const int error = errno;
                    std::perror("accept");
                    acceptFailed(error);
                }
            } else if (const TcpAdmission admission = admitTcpConnection(
                           peers, address, vehiclesAt(address),
                           DescriptorBudget::tcpSlots(maxTcpConnections_.load()), kMaxTcpConnectionsPerAddress);
                       admission.verdict == TcpAdmission::RefuseAll) {
                printRateLimited("too many TCP connections; closed a new one", address);
                ::close(fd);
            } else if (admission.verdict == TcpAdmission::RefuseAddress) {
                printRateLimited("too many TCP connections from one address; closed a new one", address);
                ::close(fd);
            } else {
                if (admission.verdict == TcpAdmission::Replace) {
                    TcpPeer &victim = peers[admission.victim];
                    const long held = replacedLines.take(kReplacedLineKey, now);
                    if (held != LineBudget::kHeldBack)
                        qDebug().noquote()
                            << QStringLiteral("TCP connection slots full: closed the connection from %1 (idle %2 ms, "
                                              "no registered vehicle heard on it) for registered vehicle address %3 (%4 more closed before)")
                                   .arg(addressText(victim.address))
                                   .arg(std::chrono::duration_cast<std::chrono::milliseconds>(now - victim.lastActivity).count())
                                   .arg(addressText(address))
                                   .arg(held);
                    // The victim is only marked closed here; its entry is removed at the end of
                    // the pass, so the indexes into peers and fds stay valid.
                    closePeer(victim);
                }
                const int one = 1;
                ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
                // tcpClientSocket holds the newest accepted connection.
                tcpClientSocket = fd;
                TcpPeer peer;
                peer.fd = fd;
                peer.address = address;
                peer.lastActivity = now;
                peers.push_back(std::move(peer));
            }
        }

        for (size_t i = 0; i < peers.size(); ++i) {
            TcpPeer &peer = peers[i];
            if (peer.fd < 0) continue;  // its slot was given to a registered vehicle
            // A connection accepted just now was not polled: it has no events yet.
            const short revents = ready > 0 && i + 1 < fds.size() ? fds[i + 1].revents : 0;
            // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error and closes
            // the peer.
            if (!peer.paused && (revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(peer.fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0) {
                    peer.lastActivity = now;
                    const size_t before = peer.buffer.size();
                    peer.buffer.insert(peer.buffer.end(), chunk, chunk + n);
                    if (!drainFrames(peer)) {
                        closePeer(peer);
                        continue;
                    }
                    // A frame begins in this chunk when the buffer was empty or a
                    // frame was completed; otherwise the old frame goes on.
                    if (before == 0 || peer.buffer.size() < before + static_cast<size_t>(n)) peer.frameStarted = now;
                    // Pausing leaves the bytes in the socket, so TCP itself slows the sender while
                    // the GUI thread catches up.
                    if (peer.lastKey && handoff_.congested(*peer.lastKey, peer.registered)) peer.paused = true;
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    printRateLimited("Received message length <= 0, maybe connection has lost", peer.address);
                    closePeer(peer);
                }
                continue;
            }
            if (peer.paused) continue;  // its silence is ours
            // A started frame must finish within kFrameDeadline; a peer quiet with no partial
            // frame is closed after kTcpIdleTimeout.
            if (!peer.buffer.empty() && now - peer.frameStarted > kFrameDeadline) {
                printRateLimited("TCP peer did not complete a frame in time; closing that connection", peer.address);
                closePeer(peer);
            } else if (now - peer.lastActivity > kTcpIdleTimeout) {
                qDebug() << "TCP peer" << addressText(peer.address) << "silent for" << kTcpIdleTimeout.count()
                         << "s; closing that connection";
                closePeer(peer);
            }
        }
        // Closed peers are removed in one pass, and tcpConnections_ follows the live count after
        // each pass.
        peers.erase(std::remove_if(peers.begin(), peers.end(), [](const TcpPeer &p) { return p.fd < 0; }),
                    peers.end());
        tcpConnections_ = static_cast<int>(peers.size());
    }
    // On stop, every connection and then the listener are closed on this thread.
    for (TcpPeer &peer : peers) closePeer(peer);
    tcpConnections_ = 0;
    tcpClientSocket = -1;
    tcpOpen_ = false;
    ::close(tcpListenSocket);
    tcpListenSocket = -1;
}
