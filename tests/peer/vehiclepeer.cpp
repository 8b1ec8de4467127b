/*
 * Implements the test vehicle's routes to the station and its command listener. One bound UDP
 * socket sends multicast, and also unicast when the source address matches its own. Other source
 * addresses get a temporary socket per datagram. Outgoing TCP sockets live in tcp_ by index and
 * use blocking waits. Incoming connections on the command port are buffered per socket and split
 * into frames by readFrom(), which appends each valid frame to received and signals it.
 */
#include "vehiclepeer.h"

#include <QNetworkInterface>

VehiclePeer::VehiclePeer(QObject *parent) : QObject(parent)
{
    bindUdp(QHostAddress(QHostAddress::LocalHost));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, because one newConnection signal can stand for several.
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            clients_.append(s);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
        }
    });
}

bool VehiclePeer::bindUdp(const QHostAddress &address)
{
    udp_.close();
    // Port 0 lets the system pick a free source port. The old socket is closed first so that
    // binding to another address works.
    if (!udp_.bind(address, 0)) return false;
    // Multicast only ever leaves through loopback.
    udp_.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    udp_.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    return true;
}

qint64 VehiclePeer::sendMulticastBytes(const QByteArray &bytes)
{
    return udp_.writeDatagram(bytes, QHostAddress(QStringLiteral("224.0.0.88")), kStationMulticastPort);
}

qint64 VehiclePeer::sendMulticastBytesFrom(const QByteArray &bytes, const QHostAddress &from)
{
    QUdpSocket other;
    other.bind(from, 0);
    other.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    return other.writeDatagram(bytes, QHostAddress(QStringLiteral("224.0.0.88")), kStationMulticastPort);
}

qint64 VehiclePeer::sendUnicastBytes(const QByteArray &bytes, const QHostAddress &from)
{
    // Reusing udp_ keeps the same source port as earlier datagrams from this address.
    if (from == udp_.localAddress())
        return udp_.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), kStationMulticastPort);
    QUdpSocket other;
    other.bind(from, 0);
    return other.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), kStationMulticastPort);
}

bool VehiclePeer::connectTcp(int index, const QHostAddress &local)
{
    // Grows the vector so the index fits. A socket already at that index is replaced and
    // destroyed.
    if (static_cast<int>(tcp_.size()) <= index) tcp_.resize(static_cast<size_t>(index) + 1);
    tcp_[static_cast<size_t>(index)] = std::make_unique<QTcpSocket>();
    QTcpSocket *s = tcp_[static_cast<size_t>(index)].get();
    if (local != QHostAddress(QHostAddress::Any)) s->bind(local, 0);
    s->connectToHost(QHostAddress(QHostAddress::LocalHost), kStationTcpPort);
    // Blocks for up to three seconds; false means the station did not accept in time.
    return s->waitForConnected(3000);
}

bool VehiclePeer::sendTcpBytes(const QByteArray &bytes, int index)
{
    QTcpSocket *s = tcp(index);
    // An index that was never connected holds null and fails here. An index past the vector's end
    // throws from at().
    if (!s || s->write(bytes) != bytes.size()) return false;
    // A timed-out wait still counts as sent when nothing is left in the write buffer.
    return s->waitForBytesWritten(3000) || s->bytesToWrite() == 0;
}

bool VehiclePeer::listen(const QHostAddress &address, quint16 port)
{
    return server_.listen(address, port);
}

void VehiclePeer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = buffers_[socket];
    buffer.append(socket->readAll());
    while (!buffer.isEmpty()) {
        wire::FrameHeader header;
        const auto *data = reinterpret_cast<const uint8_t *>(buffer.constData());
        const auto status = wire::parseHeader(data, static_cast<size_t>(buffer.size()), header);
        // A partial header keeps the buffer until the next readyRead.
        if (status == wire::HeaderStatus::NeedMore) return;
        if (status == wire::HeaderStatus::Bad) {
            ++malformed;
            // After a bad header the stream cannot be resynchronised, so the buffer is dropped and
            // the connection aborted.
            buffer.clear();
            socket->abort();
            return;
        }
        const int total = wire::kHeaderSize + static_cast<int>(header.payloadLength) + wire::kTrailerSize;
        // Waits for the whole frame: header, then payloadLength bytes of payload, then trailer.
        if (buffer.size() < total) return;
        ReceivedFrame f;
        f.type = header.type;
        f.key = header.robotKey;
        f.bytes = buffer.left(total);
        f.from = socket->peerAddress();
        // The frame leaves the buffer before it is checked. A frame that fails the check is
        // counted and skipped, and the next frame still parses.
        buffer.remove(0, total);
        const uint8_t *payload = nullptr;
        if (!wire::checkFrame(reinterpret_cast<const uint8_t *>(f.bytes.constData()), static_cast<size_t>(total), header, payload)) {
            ++malformed;
            continue;
        }
        received.append(f);
        emit frameReceived();
    }
}
