#pragma once
// Writes single UDP datagrams at once on the caller's thread: video target
// packets for a vehicle, the embedded-view rectangle for the local viewer, and
// raw byte blocks for the serial tool.

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>

class QUdpSocket;

class UDPWThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTargetPointSize = 20;
    static constexpr int kTargetBoxSize = 28;
    static constexpr int kWindowGeometrySize = 26;
    static constexpr quint16 kViewerPort = 8890;

    explicit UDPWThread(QObject *parent = nullptr);
    ~UDPWThread() override;

    void connectToHost(QString ip, quint16 port);
    void disconnectFromHost();
    // True while the socket is connected to a target and can send there.
    bool isConnected() const;

    int sendTargetPoint(QString ip, int port, float x, float y);
    int sendTargetBox(QString ip, int port, float a, float b, float c, float d);
    int packWindowGeometry(QRect rect);
    void sendToViewer(int len);

    // The packet last built, for inspection.
    QByteArray lastPacket(int len) const { return QByteArray(packet, len); }

    // Packet builders, shared with tests and the vehicle-side tools.
    static QByteArray buildTargetPoint(float x, float y);
    static QByteArray buildTargetBox(float a, float b, float c, float d);
    static QByteArray buildWindowGeometry(QRect rect);

public slots:
    int send(QString ip, int port, QByteArray data);

private:
    int write(const QByteArray &bytes, const QString &ip, int port);

    QUdpSocket *socket;
    char packet[64] = {};
};
