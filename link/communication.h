#pragma once
// Our vehicle-link library: sockets, the frame decoder and encoder, and the TCP
// sender. The receive and send bridges derive from it.

#include "receivedrecords.h"
#include "records.h"
#include "sendreport.h"
#include "wirecodec.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <tuple>

class Communication
{
public:
    static constexpr int kBufferSize = wire::kMaxFrame;
    // A frame not sent within this time is dropped: a late motion or land
    // command must never reach a vehicle.
    static constexpr std::chrono::milliseconds kSendMaxAge{2000};
    static constexpr int kConnectTimeoutMs = 2000;
    static constexpr int kSendTimeoutMs = 2000;

    Communication();
    virtual ~Communication();
    Communication(const Communication &) = delete;
    Communication &operator=(const Communication &) = delete;

    // (id, vehicle command port, station TCP port, multicast port, unused)
    void init(int id, int sendPort, int tcpPort, int multicastPort, bool flag);

    // Opens and binds the multicast socket (0.0.0.0:port). Returns the socket or -1.
    int waitConnectionFromMulticast(int port);
    // Opens the TCP listening socket (0.0.0.0:port). Returns the socket or -1.
    int waitConnectionFromGroundStation(int port);

    // Decodes the frame at the start of buffer (at most kBufferSize bytes, its
    // length taken from its header). Returns the message type, -1 for an intact
    // frame of an unknown type, -2 for anything malformed.
    int decodeMsg(char *buffer, signed char channel);
    // Same, for a frame of exactly length bytes.
    int decodeMsg(const char *buffer, int length, signed char channel);
    // Sender key of the last decoded frame (sign-extended); 0 after a -2.
    int getRecvID() const { return recvId_; }

    // getUAVState(), getTextInfo(), ... getParamSettings(): the last decoded
    // record of each received type, by value, one getter per line of
    // LINK_RECEIVED_RECORDS.
#define LINK_RECEIVED_GETTER(R, getter, ...) \
    R getter() const { return decoded<R>(); }
    LINK_RECEIVED_RECORDS(LINK_RECEIVED_GETTER)
#undef LINK_RECEIVED_GETTER
    // The last decoded record of any type, without a copy.
    template <class R> const R &decoded() const { return std::get<R>(decoded_); }

    // Encodes record as a frame addressed with id (0-255, the raw key byte) and
    // queues its own copy, with tag, for the next sendMsgByTcp. Returns the
    // frame length, or -1 when the record does not fit in a frame (nothing queued).
    template <class R> int encodeMsg(signed char channel, const R &record, int id, FrameTag tag = {})
    {
        (void)channel;
        std::string frame;
        const int length = wire::encodeFrame(record, static_cast<uint8_t>(id), frame);
        if (length < 0) {
            reportOversize(MsgTypeOf<R>::value);
            return -1;
        }
        tag.type = MsgTypeOf<R>::value;
        queueFrame(std::move(frame), std::move(tag));
        return length;
    }

    struct SendResult {
        // Aborted also when there was no frame to take.
        SendOutcome outcome = SendOutcome::Aborted;
        FrameTag tag;
    };
    // Sends the oldest queued frame (of the given length) by TCP to ip, on the
    // vehicle's command port, and says what became of it. Stale frames are
    // dropped; a failed connection is tried once more while the frame is fresh.
    SendResult sendMsgByTcp(int length, std::string ip);
    // Makes pending and future sends return at once (used on destruction).
    void abortSends();
    // Frames still waiting for a sendMsgByTcp.
    size_t pendingFrames() const;

    int multicastSocket = -1;
    int multicastPort = 0;
    int tcpListenSocket = -1;
    int tcpClientSocket = -1;
    int tcpPort = 0;
    int sendPort = 0;
    char multicastBuffer[kBufferSize] = {};
    char tcpBuffer[kBufferSize] = {};
    int linkId = 0;

private:
    using DecodedRecords = AllRecords;

    struct PendingFrame {
        std::string bytes;
        std::chrono::steady_clock::time_point encodedAt;
        FrameTag tag;
    };

    void queueFrame(std::string frame, FrameTag tag);
    void reportOversize(int type);
    // Opens the send connection; Sent when it is open, else why not.
    SendOutcome connectTo(const std::string &ip);
    // Sent, SendTimedOut or ConnectionBroken.
    SendOutcome writeAll(const std::string &bytes);
    void closeSendSocket();
    bool peerClosed() const;

    DecodedRecords decoded_;
    int recvId_ = 0;

    mutable std::mutex pendingMutex_;
    std::deque<PendingFrame> pending_;
    std::mutex sendMutex_;  // one send at a time on the connection
    int sendSocket_ = -1;
    std::string sendSocketIp_;
    std::atomic<bool> aborted_{false};
};
