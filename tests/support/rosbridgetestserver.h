#pragma once
// A vehicle's rosbridge server for tests, on 127.0.0.1:9090 (the port the 3D
// view connects to), running on a thread of its own. The station gives the
// WebSocket handshake a few seconds; a server on the test's own thread would
// answer only when that thread is free, which a busy machine or a station
// building its window in the same thread can delay past the limit.
// Every call waits until the server's thread has done it, so what the test
// sends and does reaches the client in the order the test wrote it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWebSocketProtocol>

class RosbridgeTestServerWorker;

class RosbridgeTestServer
{
public:
    RosbridgeTestServer();
    ~RosbridgeTestServer();
    RosbridgeTestServer(const RosbridgeTestServer &) = delete;
    RosbridgeTestServer &operator=(const RosbridgeTestServer &) = delete;

    bool listen();
    // Takes no more connections; one already open stays.
    void close();

    // The texts every client sent, in order of arrival: all of them, or the
    // ones since the last take.
    QStringList received() const;
    QStringList takeReceived();
    // The received subscription requests.
    int subscriptions() const;
    // The last client to connect is still connected.
    bool clientConnected() const;

    // To the last client to connect.
    void send(const QString &text);
    void sendBinary(const QByteArray &bytes);
    void abortClient();
    void closeClient(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                     const QString &reason = QString());

private:
    QThread thread;
    RosbridgeTestServerWorker *worker;
};
