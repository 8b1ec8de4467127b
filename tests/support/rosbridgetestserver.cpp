#include "rosbridgetestserver.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <atomic>
#include <functional>
#include <utility>

// Lives on the server's thread; only received and connected are read from
// the test's thread.
class RosbridgeTestServerWorker : public QObject
{
public:
    // The server is a child of the worker, so it moves to the worker's thread with it.
    RosbridgeTestServerWorker()
        : server(QStringLiteral("rosbridge"), QWebSocketServer::NonSecureMode, this)
    {
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            // Every pending socket is taken, and each new one replaces client. Sends and aborts go
            // to the last one to connect, while older sockets still add their texts to received.
            while (QWebSocket *socket = server.nextPendingConnection()) {
                client = socket;
                connected = true;
                connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                    const QMutexLocker lock(&mutex);
                    received << text;
                });
                connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                    // An older socket that closes must not clear the flag that belongs to the
                    // newer client.
                    if (socket == client)
                        connected = false;
                    // Once the socket is deleted, the QPointer client turns null, and every call
                    // that uses it checks for that.
                    socket->deleteLater();
                });
            }
        });
    }

    QWebSocketServer server;
    QPointer<QWebSocket> client;
    mutable QMutex mutex;
    QStringList received;
    std::atomic<bool> connected{false};
};

namespace {

// Runs work on the worker's thread and returns once it is done.
void onServerThread(RosbridgeTestServerWorker *worker, const std::function<void()> &work)
{
    // This blocks the caller until the worker's thread has run work. It must be called from
    // another thread, because a blocking queued call into the caller's own thread never returns.
    QMetaObject::invokeMethod(worker, work, Qt::BlockingQueuedConnection);
}

} // namespace

RosbridgeTestServer::RosbridgeTestServer()
    : worker(new RosbridgeTestServerWorker)
{
    // The worker is deleted on its own thread once that thread finishes, so the destructor has no
    // delete of its own.
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
}

RosbridgeTestServer::~RosbridgeTestServer()
{
    // The sockets belong to the worker's thread, so they are closed there before the thread is
    // told to quit.
    onServerThread(worker, [this] {
        worker->server.close();
        if (worker->client)
            worker->client->abort();
    });
    thread.quit();
    thread.wait();
}

bool RosbridgeTestServer::listen()
{
    bool listening = false;
    // Capturing the local by reference works because the call does not return until the lambda has
    // run.
    onServerThread(worker, [&] { listening = worker->server.listen(QHostAddress::LocalHost, 9090); });
    return listening;
}

void RosbridgeTestServer::close()
{
    onServerThread(worker, [this] { worker->server.close(); });
}

QStringList RosbridgeTestServer::received() const
{
    const QMutexLocker lock(&worker->mutex);
    return worker->received;
}

QStringList RosbridgeTestServer::takeReceived()
{
    const QMutexLocker lock(&worker->mutex);
    // Taking the list and emptying it happen under one lock, so a text that arrives in between is
    // not lost.
    return std::exchange(worker->received, QStringList());
}

int RosbridgeTestServer::subscriptions() const
{
    // This counts texts that contain the compact JSON pair; a subscribe request written with
    // spaces around the colon would not be counted.
    return received().filter(QStringLiteral("\"op\":\"subscribe\"")).size();
}

bool RosbridgeTestServer::clientConnected() const
{
    return worker->connected;
}

void RosbridgeTestServer::send(const QString &text)
{
    // text is captured by reference; it stays valid because the call blocks until the send is
    // done.
    onServerThread(worker, [&] {
        if (worker->client)
            worker->client->sendTextMessage(text);
    });
}

void RosbridgeTestServer::sendBinary(const QByteArray &bytes)
{
    // The binary message goes only to the current client; with none connected nothing is sent.
    onServerThread(worker, [&] {
        if (worker->client)
            worker->client->sendBinaryMessage(bytes);
    });
}

void RosbridgeTestServer::abortClient()
{
    onServerThread(worker, [this] {
        if (worker->client)
            worker->client->abort();
    });
}

void RosbridgeTestServer::closeClient(QWebSocketProtocol::CloseCode code, const QString &reason)
{
    // code and reason are captured by reference for the same reason: the call blocks until the
    // close has been issued.
    onServerThread(worker, [&] {
        if (worker->client)
            worker->client->close(code, reason);
    });
}
