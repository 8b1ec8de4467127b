/*
 * Builds the fixed-size packets for video targets and the embedded-view rectangle, and writes
 * datagrams through one UDP socket. The static builders return the bytes; each send method also
 * copies them into the member buffer before calling write(). packWindowGeometry only fills that
 * buffer, so it must come before the sendToViewer call that sends it to the local viewer port.
 * Every path ends in write(), which respects a connected socket's peer.
 */
#include "udpwthread.h"

#include "crc16.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QtEndian>

#include <cstring>

namespace {
// Byte order is fixed at little-endian whatever the host, so quint32 8 goes out as 08 00 00 00.
template <class T> void append(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}
}  // namespace

// The socket has no parent, so the destructor deletes it.
UDPWThread::UDPWThread(QObject *parent) : QObject(parent), socket(new QUdpSocket) {}

UDPWThread::~UDPWThread()
{
    delete socket;
}

void UDPWThread::connectToHost(QString ip, quint16 port)
{
    socket->connectToHost(QHostAddress(ip), port, QIODevice::ReadWrite);
}

bool UDPWThread::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

void UDPWThread::disconnectFromHost()
{
    socket->disconnectFromHost();
}

QByteArray UDPWThread::buildTargetPoint(float x, float y)
{
    QByteArray out("\xFB\xFD\x01\xFF", 4);
    // Header 4, two quint32 fields 4 + 4, two floats 8: 20 bytes, matching kTargetPointSize.
    append<quint32>(out, 1);
    append<quint32>(out, 8);
    append<float>(out, x);
    append<float>(out, y);
    return out;
}

QByteArray UDPWThread::buildTargetBox(float a, float b, float c, float d)
{
    QByteArray out("\xFB\xFD\x02\xFF", 4);
    // 4 + 4 + 4 + four floats 16 = 28 bytes, matching kTargetBoxSize.
    append<quint32>(out, 0);
    append<quint32>(out, 16);
    for (float v : {a, b, c, d}) append<float>(out, v);
    return out;
}

QByteArray UDPWThread::buildWindowGeometry(QRect rect)
{
    QByteArray out;
    append<quint16>(out, 0x7A71);
    append<quint32>(out, 16);
    append<quint16>(out, 0x00FF);
    for (qint32 v : {rect.x(), rect.y(), rect.width(), rect.height()}) append<qint32>(out, v);
    // The CRC covers the 24 bytes before it, making 26 bytes, matching kWindowGeometrySize.
    append<quint16>(out, crc16(reinterpret_cast<const uint8_t *>(out.constData()), static_cast<size_t>(out.size()), kCrc16Arc, 0));
    return out;
}

int UDPWThread::write(const QByteArray &bytes, const QString &ip, int port)
{
    // Returns -1 without touching the socket, as it also does when the socket is connected to
    // another peer.
    if (port < 0 || port > 65535) return -1;
    const QHostAddress address(ip);
    // A connected UDP socket refuses addressed datagrams: write to its peer instead.
    if (socket->state() == QAbstractSocket::ConnectedState) {
        if (socket->peerAddress() == address && socket->peerPort() == port) return static_cast<int>(socket->write(bytes));
        return -1;
    }
    return static_cast<int>(socket->writeDatagram(bytes, address, static_cast<quint16>(port)));
}

int UDPWThread::sendTargetPoint(QString ip, int port, float x, float y)
{
    const QByteArray bytes = buildTargetPoint(x, y);
    // Kept so lastPacket can return it; the 20 and 28 byte packets fit the 64-byte buffer.
    std::memcpy(packet, bytes.constData(), static_cast<size_t>(bytes.size()));
    return write(bytes, ip, port);
}

int UDPWThread::sendTargetBox(QString ip, int port, float a, float b, float c, float d)
{
    const QByteArray bytes = buildTargetBox(a, b, c, d);
    std::memcpy(packet, bytes.constData(), static_cast<size_t>(bytes.size()));
    return write(bytes, ip, port);
}

int UDPWThread::packWindowGeometry(QRect rect)
{
    const QByteArray bytes = buildWindowGeometry(rect);
    std::memcpy(packet, bytes.constData(), static_cast<size_t>(bytes.size()));
    return kWindowGeometrySize;
}

void UDPWThread::sendToViewer(int len)
{
    // A length that is not positive or exceeds the buffer sends nothing.
    if (len <= 0 || len > static_cast<int>(sizeof packet)) return;
    write(QByteArray(packet, len), QStringLiteral("127.0.0.1"), kViewerPort);
}

int UDPWThread::send(QString ip, int port, QByteArray data)
{
    return write(data, ip, port);
}
