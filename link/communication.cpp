#include "communication.h"

#include "descriptorbudget.h"

#include <QDebug>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int openBound(int type, int port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
        const int error = errno;  // the caller reports why
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Decodes payload as R when type matches R's wire type.
struct TypedDecode {
    uint16_t type;
    const uint8_t *payload;
    size_t size;
    int result = -1;  // unknown type until a record claims it
    template <class Tuple> void run(Tuple &records)
    {
        std::apply([this](auto &...r) { (tryOne(r), ...); }, records);
    }
    template <class R> void tryOne(R &record)
    {
        if (MsgTypeOf<R>::value != type) return;
        result = wire::decodePayload(payload, size, record) ? MsgTypeOf<R>::value : MSG_MISMATCH;
    }
};

}  // namespace

Communication::Communication() = default;

Communication::~Communication()
{
    abortSends();
    closeSendSocket();
    for (int *fd : {&multicastSocket, &tcpListenSocket, &tcpClientSocket}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void Communication::init(int id, int sendPort_, int tcpPort_, int multicastPort_, bool)
{
    linkId = id;
    sendPort = sendPort_;
    tcpPort = tcpPort_;
    multicastPort = multicastPort_;
}

int Communication::waitConnectionFromMulticast(int port)
{
    multicastSocket = openBound(SOCK_DGRAM, port);
    if (multicastSocket >= 0) {
        // Room for bursts from a large fleet while the thread is busy.
        const int size = 4 * 1024 * 1024;
        ::setsockopt(multicastSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return multicastSocket;
}

int Communication::waitConnectionFromGroundStation(int port)
{
    tcpListenSocket = openBound(SOCK_STREAM, port);
    // The whole fleet may connect at once (after a restart of the station).
    if (tcpListenSocket >= 0 && ::listen(tcpListenSocket, SOMAXCONN) < 0) {
        const int error = errno;
        ::close(tcpListenSocket);
        errno = error;
        tcpListenSocket = -1;
    }
    return tcpListenSocket;
}

int Communication::decodeMsg(char *buffer, signed char channel)
{
    wire::FrameHeader header;
    const auto *data = reinterpret_cast<const uint8_t *>(buffer);
    if (wire::parseHeader(data, kBufferSize, header) != wire::HeaderStatus::Ok) {
        recvId_ = 0;
        return MSG_MISMATCH;
    }
    return decodeMsg(buffer, wire::kHeaderSize + static_cast<int>(header.payloadLength) + wire::kTrailerSize,
                     channel);
}

int Communication::decodeMsg(const char *buffer, int length, signed char)
{
    wire::FrameHeader header;
    const uint8_t *payload = nullptr;
    if (length < 0 ||
        !wire::checkFrame(reinterpret_cast<const uint8_t *>(buffer), static_cast<size_t>(length), header, payload)) {
        recvId_ = 0;
        return MSG_MISMATCH;
    }
    TypedDecode d{header.type, payload, header.payloadLength};
    d.run(decoded_);
    recvId_ = d.result == MSG_MISMATCH ? 0 : header.robotKey;
    return d.result;
}

void Communication::queueFrame(std::string frame, FrameTag tag)
{
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.push_back({std::move(frame), std::chrono::steady_clock::now(), std::move(tag)});
}

void Communication::reportOversize(int type)
{
    qDebug() << "record of type" << type << "does not fit in one frame; not sent";
}

size_t Communication::pendingFrames() const
{
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

void Communication::abortSends()
{
    aborted_ = true;
}

Communication::SendResult Communication::sendMsgByTcp(int length, std::string ip)
{
    SendResult result;
    if (length <= 0) return result;
    PendingFrame frame;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        if (pending_.empty()) return result;
        frame = std::move(pending_.front());
        pending_.pop_front();
    }
    result.tag = std::move(frame.tag);
    if (static_cast<int>(frame.bytes.size()) != length)
        qDebug() << "send of" << length << "bytes pairs with a queued frame of" << frame.bytes.size();
    if (aborted_) return result;

    std::lock_guard<std::mutex> lock(sendMutex_);
    // The first failure is the one worth telling: a retry that finds the frame
    // gone stale only says the first attempt took too long.
    SendOutcome failure = SendOutcome::Stale;
    bool failed = false;
    bool hadConnection = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (aborted_) return result;
        if (std::chrono::steady_clock::now() - frame.encodedAt > kSendMaxAge) {
            qDebug() << "dropped a frame older than" << kSendMaxAge.count() << "ms for" << ip.c_str();
            break;
        }
        if (sendSocket_ >= 0 && sendSocketIp_ != ip) closeSendSocket();
        if (sendSocket_ >= 0 && peerClosed()) {
            hadConnection = true;
            closeSendSocket();
        }
        SendOutcome outcome = SendOutcome::Sent;
        if (sendSocket_ < 0) outcome = connectTo(ip);
        if (outcome == SendOutcome::Sent) outcome = writeAll(frame.bytes);
        if (outcome == SendOutcome::Sent) {
            result.outcome = SendOutcome::Sent;
            return result;
        }
        if (sendSocket_ >= 0) hadConnection = true;
        closeSendSocket();
        // A connection that was there and cannot be had again is a broken one.
        if (hadConnection && (outcome == SendOutcome::Unreachable || outcome == SendOutcome::ConnectTimedOut))
            outcome = SendOutcome::ConnectionBroken;
        if (!failed) failure = outcome;
        failed = true;
    }
    if (aborted_) return result;
    if (failure != SendOutcome::Stale)
        qDebug() << "could not send" << length << "bytes to" << ip.c_str() << "port" << sendPort << "outcome"
                 << static_cast<int>(failure);
    result.outcome = failure;
    return result;
}

SendOutcome Communication::connectTo(const std::string &ip)
{
    closeSendSocket();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(sendPort));
    if (::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) return SendOutcome::Unreachable;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return DescriptorBudget::isShortage(errno) ? SendOutcome::NoDescriptors : SendOutcome::Unreachable;
    // The local port comes from a range that holds the station's own TCP port.
    // Marked reusable, a connection of ours that got that port (open, or
    // closed and waiting out its time) does not keep the receiver from binding it.
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    SendOutcome outcome = SendOutcome::Sent;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
        outcome = SendOutcome::Unreachable;
        if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&p, 1, kConnectTimeoutMs);
            } while (ready < 0 && errno == EINTR);
            int err = 0;
            socklen_t len = sizeof err;
            if (ready == 0)
                outcome = SendOutcome::ConnectTimedOut;
            else if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                outcome = SendOutcome::Sent;
        }
    }
    if (outcome != SendOutcome::Sent) {
        ::close(fd);
        return outcome;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sendSocket_ = fd;
    sendSocketIp_ = ip;
    return SendOutcome::Sent;
}

SendOutcome Communication::writeAll(const std::string &bytes)
{
    // One limit for the whole frame: a vehicle that takes a few bytes now and
    // then must not hold a frame (and every frame behind it) for long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(sendSocket_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return SendOutcome::ConnectionBroken;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return SendOutcome::SendTimedOut;
        pollfd p{sendSocket_, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) return SendOutcome::ConnectionBroken;
    }
    return SendOutcome::Sent;
}

bool Communication::peerClosed() const
{
    // A vehicle that went away leaves the socket readable at end of stream;
    // writing into it would succeed once and be lost.
    char byte;
    const ssize_t n = ::recv(sendSocket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void Communication::closeSendSocket()
{
    if (sendSocket_ >= 0) ::close(sendSocket_);
    sendSocket_ = -1;
    sendSocketIp_.clear();
}
