#ifndef ROSBRIDGELINK_H
#define ROSBRIDGELINK_H

#include "rosbridgeprotocol.h"

#include <QAbstractSocket>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <QVector>

class MyThread;
class QTimer;
class QWebSocket;
class opengl_widget;

// The WebSocket client of one vehicle's rosbridge server with one decoding
// worker per subscribed topic. It lives on a thread of its own: receiving a
// cloud message of megabytes (frame assembly, UTF-8 to QString) took tens of
// milliseconds, which on the GUI thread froze the window at every message.
// Here each message's topic is read without parsing the rest, and the text
// goes to its topic's worker; only finished results reach the GUI thread.
//
// Call its slots through queued calls from the thread that owns it; it
// reports back through its signals.
class RosbridgeLink : public QObject
{
    Q_OBJECT
public:
    enum State {
        Closed,      // never opened, or closed on request
        Connecting,  // opening; becomes Connected, or Failed
        Connected,   // subscribed; workers decode what arrives
        Failed,      // the connection could not be made
        Lost         // the connection ended without being asked to
    };
    Q_ENUM(State)

    // How long opening may take before it counts as failed: a vehicle that is
    // off leaves the TCP connect hanging for minutes, a server that accepts
    // but never answers the handshake, for ever.
    static constexpr int kOpenTimeoutMs = 5000;

    // Workers hand their results to `scene`, which must outlive this link.
    explicit RosbridgeLink(opengl_widget *scene, QObject *parent = nullptr);
    // Ends the connection and waits for the decodes in progress.
    ~RosbridgeLink() override;

    // Connects to the server at url and, once connected, subscribes the topics
    // in table order with one new worker each. A connection still up from an
    // earlier open ends first, quietly, with its workers.
    void open(const QUrl &url, const QVector<TopicEntry> &topics);
    // Closes the connection normally (close code 1000); reported as Closed.
    void close();
    // Sends one "publish" text; reports goalPublished (x, y, z) once the socket
    // took it, goalNotSent otherwise.
    void publish(const QString &text, float x, float y, float z);

signals:
    // state is a State; reason says why a connection failed or was lost.
    void stateChanged(int state, const QString &url, const QString &reason);
    void goalPublished(float x, float y, float z);
    void goalNotSent();

private:
    void onConnected();
    void onEnded();
    void onTextMessageReceived(const QString &text);
    void setState(State next, const QString &reason = QString());
    // Schedules every worker for deletion once its run has returned.
    void releaseWorkers();
    QString endReason() const;

    opengl_widget *scene;
    QWebSocket *socket;
    QTimer *openTimer;
    State state = Closed;
    // Set while the link itself ends a connection, which is then no failure.
    bool ending = false;
    QString timeoutReason;
    QUrl url;
    QVector<TopicEntry> topics;
    QMap<QString, MyThread *> topicWorkers;
};

#endif // ROSBRIDGELINK_H
