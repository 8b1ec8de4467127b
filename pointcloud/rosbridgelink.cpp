/*
 * Holds one WebSocket to a rosbridge server and reports its state. open() starts connecting under
 * a timeout; onConnected creates one decode worker per topic and subscribes to it; each incoming
 * text goes to the worker for its "topic" member. Every way a connection can end (timeout, error,
 * disconnect, close or a new open) leads to onEnded. Because of its state check, onEnded acts once
 * per connection: it releases the workers and reports Closed when the end was asked for, otherwise
 * Failed or Lost.
 */
#include "rosbridgelink.h"

#include "mythread.h"
#include "rosbridgedecoder.h"

#include <QDebug>
#include <QTimer>
#include <QWebSocket>

RosbridgeLink::RosbridgeLink(opengl_widget *scene, QObject *parent)
    : QObject(parent)
    , scene(scene)
    , socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
    , openTimer(new QTimer(this))
{
    openTimer->setSingleShot(true);
    openTimer->setInterval(kOpenTimeoutMs);
    connect(openTimer, &QTimer::timeout, this, [this] {
        // Since ending is false and the state is Connecting, the onEnded call below reports Failed
        // with this text as the reason.
        timeoutReason = tr("%1 秒内没有应答").arg(kOpenTimeoutMs / 1000);
        socket->abort();
        onEnded();
    });
    connect(socket, &QWebSocket::connected, this, &RosbridgeLink::onConnected);
    connect(socket, &QWebSocket::disconnected, this, &RosbridgeLink::onEnded);
    connect(socket, &QWebSocket::textMessageReceived, this, &RosbridgeLink::onTextMessageReceived);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this] {
        qDebug().noquote() << "rosbridge:" << socket->errorString();
        // Not every failure is followed by disconnected.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            onEnded();
    });
}

RosbridgeLink::~RosbridgeLink()
{
    // Detached first, so the abort below cannot reach onEnded and emit stateChanged from an object
    // that is partly destroyed.
    socket->disconnect(this);
    socket->abort();
    // The workers are children: each one's destructor waits for its run.
}

void RosbridgeLink::open(const QUrl &newUrl, const QVector<TopicEntry> &newTopics)
{
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        // Marks the old connection's end as requested, so it is reported as Closed rather than
        // Lost or Failed before the new Connecting.
        ending = true;
        socket->abort();
        onEnded();
    }
    ending = false;
    timeoutReason.clear();
    url = newUrl;
    topics = newTopics;
    qDebug() << "connect: " << url;
    setState(Connecting);
    openTimer->start();
    socket->open(url);
}

void RosbridgeLink::close()
{
    if (state != Connecting && state != Connected)
        return;
    ending = true;
    if (state == Connecting) {
        socket->abort();
        onEnded();
    } else {
        // The closing handshake ends in disconnected, and onEnded.
        socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    }
}

void RosbridgeLink::publish(const QString &text, float x, float y, float z)
{
    // sendTextMessage returns the number of bytes sent; zero counts as not sent.
    if (state == Connected && !ending && socket->sendTextMessage(text) > 0)
        emit goalPublished(x, y, z);
    else
        emit goalNotSent();
}

void RosbridgeLink::onConnected()
{
    openTimer->stop();
    qDebug() << "connect success";
    for (const TopicEntry &entry : qAsConst(topics)) {
        auto *worker = new MyThread(this);
        worker->setScene(scene);
        // A topic listed twice keeps only its last worker, though both entries still send a
        // subscription.
        if (MyThread *previous = topicWorkers.value(entry.topic)) {
            previous->discardWaiting();
            previous->deleteLater();
        }
        topicWorkers.insert(entry.topic, worker);
        socket->sendTextMessage(RosbridgeProtocol::subscribeText(entry.topic));
    }
    setState(Connected);
}

void RosbridgeLink::onEnded()
{
    if (state != Connecting && state != Connected)
        return;
    qDebug() << "disconnect";
    openTimer->stop();
    releaseWorkers();
    // endReason runs before setState changes the state, so it can still tell a connection that was
    // established from one that never opened.
    if (ending)
        setState(Closed);
    else
        setState(state == Connecting ? Failed : Lost, endReason());
}

void RosbridgeLink::onTextMessageReceived(const QString &text)
{
    if (state != Connected || ending)
        return;
    // Read from the text by the scanner, without a full parse; a text whose topic matches no entry
    // is dropped.
    const QString topic = RosbridgeDecoder::messageTopic(text);
    for (const TopicEntry &entry : qAsConst(topics)) {
        if (entry.topic != topic)
            continue;
        if (MyThread *worker = topicWorkers.value(topic))
            worker->offer(text, entry.kind);
        return;
    }
}

void RosbridgeLink::setState(State next, const QString &reason)
{
    state = next;
    emit stateChanged(next, url.toString(), reason);
}

void RosbridgeLink::releaseWorkers()
{
    for (MyThread *worker : qAsConst(topicWorkers)) {
        // A running worker then ends after its current decode, and its results still reach the
        // scene through the queued signals.
        worker->discardWaiting();
        // Whichever comes last, the end of the run or this call, deletes it.
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        if (!worker->isRunning())
            worker->deleteLater();
    }
    topicWorkers.clear();
}

QString RosbridgeLink::endReason() const
{
    if (!timeoutReason.isEmpty())
        return timeoutReason;
    // A server close is counted only for an open connection, and only when it has a non-normal
    // code or a reason; simplified() removes the space an empty reason leaves behind.
    if (state == Connected
        && (socket->closeCode() != QWebSocketProtocol::CloseCodeNormal || !socket->closeReason().isEmpty()))
        return tr("服务器关闭了连接（%1 %2）").arg(int(socket->closeCode())).arg(socket->closeReason()).simplified();
    switch (socket->error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return tr("连接被拒绝");
    case QAbstractSocket::HostNotFoundError:
        return tr("找不到主机");
    case QAbstractSocket::RemoteHostClosedError:
        return tr("对方关闭了连接");
    default:
        return socket->errorString();
    }
}
