#pragma once
// A vehicle for tests: sends records to the station by multicast, unicast UDP
// or TCP, and listens on the vehicle command port for what the station sends.
// It speaks the documented wire format through the station's own codec.

#include "communication.h"
#include "wirecodec.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>
#include <vector>

struct ReceivedFrame {
    int type = 0;
    int key = 0;  // sign-extended robot_key of the frame
    QByteArray bytes;
    QHostAddress from;

    // Decodes the frame as R; false when it is not a whole R.
    template <class R> bool as(R &record) const
    {
        Communication c;
        if (c.decodeMsg(bytes.constData(), bytes.size(), 1) != MsgTypeOf<R>::value) return false;
        record = c.decoded<R>();
        return true;
    }
};

class VehiclePeer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kStationMulticastPort = 55555;
    static constexpr quint16 kStationTcpPort = 55556;
    static constexpr quint16 kVehicleCommandPort = 8889;

    explicit VehiclePeer(QObject *parent = nullptr);

    // Datagrams leave from this address of the computer (127.0.0.1 at first).
    bool bindUdp(const QHostAddress &address);

    template <class R> static QByteArray frame(const R &record, int key)
    {
        std::string out;
        wire::encodeFrame(record, static_cast<uint8_t>(key), out);
        return QByteArray(out.data(), static_cast<int>(out.size()));
    }

    // To the group 224.0.0.88 on the loopback interface.
    qint64 sendMulticastBytes(const QByteArray &bytes);
    // Unicast datagram to 127.0.0.1:55555, from the given address.
    qint64 sendUnicastBytes(const QByteArray &bytes, const QHostAddress &from = QHostAddress::LocalHost);
    template <class R> qint64 sendMulticast(const R &r, int key) { return sendMulticastBytes(frame(r, key)); }
    // To the group from a socket bound to from (an address of this computer).
    qint64 sendMulticastBytesFrom(const QByteArray &bytes, const QHostAddress &from);

    // TCP to the station's port, from a fresh connection index.
    bool connectTcp(int index = 0, const QHostAddress &local = QHostAddress::Any);
    bool sendTcpBytes(const QByteArray &bytes, int index = 0);
    template <class R> bool sendTcp(const R &r, int key, int index = 0) { return sendTcpBytes(frame(r, key), index); }
    QTcpSocket *tcp(int index) { return tcp_.at(static_cast<size_t>(index)).get(); }
    // Closes every TCP connection it opened.
    void abortTcp()
    {
        for (const auto &socket : tcp_)
            if (socket)
                socket->abort();
    }
    bool tcpConnected(int index = 0) const
    {
        return static_cast<size_t>(index) < tcp_.size() && tcp_[static_cast<size_t>(index)] &&
               tcp_[static_cast<size_t>(index)]->state() == QAbstractSocket::ConnectedState;
    }

    // Listens for the station's commands on addr:8889.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = kVehicleCommandPort);
    QList<ReceivedFrame> received;
    int malformed = 0;

signals:
    void frameReceived();

private:
    void readFrom(QTcpSocket *socket);

    QUdpSocket udp_;
    std::vector<std::unique_ptr<QTcpSocket>> tcp_;
    QTcpServer server_;
    QList<QTcpSocket *> clients_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};

// Frames the peer received of one record type, decoded, with their keys.
template <class R> QList<QPair<int, R>> receivedOf(const VehiclePeer &peer)
{
    QList<QPair<int, R>> out;
    for (const ReceivedFrame &frame : peer.received) {
        R record{};
        if (frame.type == MsgTypeOf<R>::value && frame.as(record)) out.append({frame.key, record});
    }
    return out;
}
