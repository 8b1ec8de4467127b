#include "rcommunicationbridge.h"

#include <QDebug>
#include <QHostAddress>
#include <QMetaObject>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPollMs = 200;

// Grows a pause after repeated errors so a persistent failure never spins a core.
class Backoff
{
public:
    void fail()
    {
        std::this_thread::sleep_for(delay_);
        delay_ = std::min(delay_ * 2, std::chrono::milliseconds(1000));
    }
    void reset() { delay_ = std::chrono::milliseconds(10); }

private:
    std::chrono::milliseconds delay_{10};
};

QString addressText(uint32_t hostOrder)
{
    return QHostAddress(hostOrder).toString();
}

}  // namespace

struct RCommunicationBridge::TcpPeer {
    int fd = -1;
    uint32_t address = 0;
    std::vector<uint8_t> buffer;
    std::chrono::steady_clock::time_point lastActivity;
};

RCommunicationBridge::RCommunicationBridge(QObject *parent) : QObject(parent)
{
    registerRecordMetaTypes();
    init(1, 8889, 55556, 55555, false);
    QMetaObject::invokeMethod(this, "startThread", Qt::QueuedConnection);
}

RCommunicationBridge::~RCommunicationBridge()
{
    stop();
    std::cout << "~RCommunicationBridge()" << std::endl;
}

void RCommunicationBridge::stop()
{
    stopping_ = true;
    if (multicastThread_.joinable()) multicastThread_.join();
    if (tcpThread_.joinable()) tcpThread_.join();
}

void RCommunicationBridge::startThread()
{
    if (stopping_ || multicastThread_.joinable()) return;
    multicastThread_ = std::thread([this] { multicastReceiveLoop(); });
    // The TCP listener follows a second later, without blocking the GUI thread.
    QTimer::singleShot(1000, this, [this] {
        if (!stopping_ && !tcpThread_.joinable()) tcpThread_ = std::thread([this] { tcpReceiveLoop(); });
    });
}

void RCommunicationBridge::setExpectedSource(int key, const QString &ip)
{
    QHostAddress address(ip);
    bool ok = false;
    const uint32_t v4 = address.toIPv4Address(&ok);
    std::lock_guard<std::mutex> lock(sourceMutex_);
    if (ok)
        expectedSource_[key] = v4;
    else
        expectedSource_.erase(key);
}

void RCommunicationBridge::clearExpectedSource(int key)
{
    std::lock_guard<std::mutex> lock(sourceMutex_);
    expectedSource_.erase(key);
}

int RCommunicationBridge::routingKey(int type) const
{
    switch (type) {
    case MSG_UAV_STATE: return decoded<UAVState>().uav_id;
    case MSG_UAV_CONTROL_STATE: return decoded<UAVControlState>().uav_id;
    case MSG_GIMBAL_STATE: return decoded<GimbalState>().Id;
    case MSG_VISION_DIFF: return decoded<VisionDiff>().id;
    default: return getRecvID();
    }
}

bool RCommunicationBridge::sourceAllowed(int key, uint32_t sourceAddress)
{
    std::lock_guard<std::mutex> lock(sourceMutex_);
    const auto it = expectedSource_.find(key);
    if (it == expectedSource_.end() || it->second == sourceAddress) return true;
    const auto now = std::chrono::steady_clock::now();
    auto &last = lastRejectLog_[key];
    if (last.time_since_epoch().count() == 0 || now - last > std::chrono::seconds(5)) {
        last = now;
        qDebug() << "dropped a message for vehicle key" << key << "from" << addressText(sourceAddress)
                 << "; registered address is" << addressText(it->second);
    }
    return false;
}

void RCommunicationBridge::handleFrame(const char *data, int length, signed char channel, uint32_t sourceAddress)
{
    std::lock_guard<std::mutex> lock(decodeMutex_);
    const int type = decodeMsg(data, length, channel);
    if (type > 0 && !sourceAllowed(routingKey(type), sourceAddress)) return;
    dispatchMessage(type);
}

template <class R> void RCommunicationBridge::enqueue(int id, R record)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        wake = pending_.empty();
        pending_.push_back({id, AnyRecord(std::move(record))});
    }
    if (wake) QMetaObject::invokeMethod(this, "deliverPending", Qt::QueuedConnection);
}

void RCommunicationBridge::dispatchMessage(int type)
{
    const int id = getRecvID();
    switch (type) {
    case MSG_UAV_STATE: enqueue(id, getUAVState()); break;
    case MSG_TEXT_INFO: enqueue(id, getTextInfo()); break;
    case MSG_GIMBAL_STATE: enqueue(id, getGimbalState()); break;
    case MSG_VISION_DIFF: enqueue(id, getVisionDiff()); break;
    case MSG_HEARTBEAT: {
        Heartbeat heartbeat = getHeartbeat();
        qDebug() << QStringLiteral("id:%1").arg(linkId) << heartbeat.count;
        enqueue(id, std::move(heartbeat));
        break;
    }
    case MSG_UGV_STATE: enqueue(id, getUGVState()); break;
    case MSG_MULTI_DETECTION_INFO: enqueue(id, getMultiDetectionInfo()); break;
    case MSG_UAV_CONTROL_STATE: enqueue(id, getUAVControlState()); break;
    case MSG_UAV_COMMAND: enqueue(id, getUAVCommand()); break;
    case MSG_PARAM_SETTINGS: enqueue(id, getParamSettings()); break;
    case MSG_SWARM_COMMAND: enqueue(id, getSwarmCommand()); break;
    case MSG_MISMATCH: std::cout << "协议不一致导致转换失败" << std::endl; break;
    case MSG_UNKNOWN: std::cout << "未知的数据类型" << std::endl; break;
    default: std::cout << "未接收该数据 MSG_ID: " << type << std::endl; break;
    }
}

void RCommunicationBridge::deliverPending()
{
    std::vector<Pending> batch;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        batch.swap(pending_);
    }
    for (const Pending &p : batch) emitRecord(p);
}

void RCommunicationBridge::emitRecord(const Pending &p)
{
    const int id = p.id;
    std::visit(
        [this, id](const auto &r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, UAVState>) emit signalUavState(r);
            else if constexpr (std::is_same_v<R, TextInfo>) emit signalTextInfo(id, r);
            else if constexpr (std::is_same_v<R, GimbalState>) emit signalGimbalState(r);
            else if constexpr (std::is_same_v<R, VisionDiff>) emit signalVisionDiff(r);
            else if constexpr (std::is_same_v<R, UGVState>) emit signalUGVState(id, r);
            else if constexpr (std::is_same_v<R, Heartbeat>) emit signalHeartbeat(id, r);
            else if constexpr (std::is_same_v<R, MultiDetectionInfo>) emit signalMultiDetectionInfo(id, r);
            else if constexpr (std::is_same_v<R, UAVControlState>) emit signalUAVControlState(r);
            else if constexpr (std::is_same_v<R, UAVCommand>) emit signalUAVCommand(id, r);
            else if constexpr (std::is_same_v<R, ParamSettings>) emit signalParamSettings(id, r);
            else emit signalSwarmCommand(r);
        },
        p.record);
}

void RCommunicationBridge::multicastReceiveLoop()
{
    if (waitConnectionFromMulticast(multicastPort) < 0) {
        qDebug() << QStringLiteral("组播端口监听失败，请检查端口是否被占用，如果被占用请关闭！端口号: ") + QString::number(multicastPort)
                 << multicastSocket;
        if (multicastSocket >= 0) ::close(multicastSocket);
        multicastSocket = -1;
        return;
    }
    ip_mreq membership{};
    ::inet_pton(AF_INET, kMulticastGroup, &membership.imr_multiaddr);
    membership.imr_interface.s_addr = htonl(INADDR_ANY);
    if (::setsockopt(multicastSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) < 0)
        std::cout << "Join multicast failed!" << std::endl;

    Backoff backoff;
    while (!stopping_) {
        pollfd p{multicastSocket, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ready < 0 ? -1
                                    : ::recvfrom(multicastSocket, multicastBuffer, sizeof multicastBuffer, MSG_DONTWAIT,
                                                 reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n > 0) {
            backoff.reset();
            handleFrame(multicastBuffer, static_cast<int>(n), 2, ntohl(from.sin_addr.s_addr));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        std::cout << "Received message length <= 0, maybe connection has lost" << std::endl;
        if (n < 0) backoff.fail();
    }
    ::close(multicastSocket);
    multicastSocket = -1;
}

bool RCommunicationBridge::drainFrames(TcpPeer &peer)
{
    size_t offset = 0;
    bool keep = true;
    while (offset < peer.buffer.size()) {
        wire::FrameHeader header;
        const auto status = wire::parseHeader(peer.buffer.data() + offset, peer.buffer.size() - offset, header);
        if (status == wire::HeaderStatus::NeedMore) break;
        if (status == wire::HeaderStatus::Bad) {
            qDebug() << "bad frame header from" << addressText(peer.address) << "; closing that connection";
            keep = false;
            break;
        }
        const size_t total = wire::kHeaderSize + header.payloadLength + wire::kTrailerSize;
        if (peer.buffer.size() - offset < total) break;
        handleFrame(reinterpret_cast<const char *>(peer.buffer.data() + offset), static_cast<int>(total), 1,
                    peer.address);
        offset += total;
    }
    peer.buffer.erase(peer.buffer.begin(), peer.buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    return keep;
}

void RCommunicationBridge::tcpReceiveLoop()
{
    if (waitConnectionFromGroundStation(tcpPort) < 0) {
        qDebug() << QStringLiteral("TCP端口监听失败，请检查端口是否被占用，如果被占用请关闭！端口号: ") + QString::number(tcpPort)
                 << tcpListenSocket;
        if (tcpListenSocket >= 0) ::close(tcpListenSocket);
        tcpListenSocket = -1;
        return;
    }
    std::vector<TcpPeer> peers;
    std::vector<pollfd> fds;
    Backoff acceptBackoff;
    char chunk[64 * 1024];

    auto closePeer = [](TcpPeer &peer) {
        ::close(peer.fd);
        peer.fd = -1;
    };

    while (!stopping_) {
        fds.clear();
        fds.push_back({tcpListenSocket, POLLIN, 0});
        for (const TcpPeer &peer : peers) fds.push_back({peer.fd, POLLIN, 0});
        const int ready = ::poll(fds.data(), fds.size(), kPollMs);
        if (ready < 0 && errno != EINTR) {
            acceptBackoff.fail();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();

        if (ready > 0 && (fds[0].revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const int fd = ::accept4(tcpListenSocket, reinterpret_cast<sockaddr *>(&from), &fromLength, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno != EAGAIN && errno != EINTR) {
                    std::perror("accept");
                    acceptBackoff.fail();
                }
            } else if (peers.size() >= static_cast<size_t>(kMaxTcpConnections)) {
                qDebug() << "too many TCP connections; refused" << addressText(ntohl(from.sin_addr.s_addr));
                ::close(fd);
            } else {
                acceptBackoff.reset();
                const int one = 1;
                ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
                tcpClientSocket = fd;
                peers.push_back({fd, ntohl(from.sin_addr.s_addr), {}, now});
            }
        }

        for (size_t i = 0; i < peers.size(); ++i) {
            TcpPeer &peer = peers[i];
            const short revents = ready > 0 ? fds[i + 1].revents : 0;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(peer.fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0) {
                    peer.lastActivity = now;
                    peer.buffer.insert(peer.buffer.end(), chunk, chunk + n);
                    if (!drainFrames(peer)) closePeer(peer);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    std::cout << "Received message length <= 0, maybe connection has lost" << std::endl;
                    closePeer(peer);
                }
            } else if (now - peer.lastActivity > kTcpIdleTimeout) {
                qDebug() << "TCP peer" << addressText(peer.address) << "silent for" << kTcpIdleTimeout.count()
                         << "s; closing that connection";
                closePeer(peer);
            }
        }
        peers.erase(std::remove_if(peers.begin(), peers.end(), [](const TcpPeer &p) { return p.fd < 0; }),
                    peers.end());
    }
    for (TcpPeer &peer : peers) closePeer(peer);
    tcpClientSocket = -1;
    ::close(tcpListenSocket);
    tcpListenSocket = -1;
}
