// The 3D view fed by a rosbridge server at 10 Hz with 100,000-point clouds,
// plain and octree-compressed, as the operator sees it: what each message
// costs the GUI thread, the GUI thread's longest single event, and the time from a
// message leaving the server to the frame that shows it.
//
// The server binds 127.0.0.1:9090 and the scene needs OpenGL, so run it in a
// private network namespace under an X server:
//   tests/netns-run.sh tests/display-run.sh build/bench/pointcloud/bench_rosbridgefeed
#include "cloudencoder.h"
#include "opengl_widget.h"
#include "privatenetwork.h"
#include "rosbridgelink.h"
#include "topickind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kPoints = 100000;
constexpr int kMessages = 30;
constexpr int kIntervalMs = 100;
const QString kPlainTopic = QStringLiteral("/bench/grid_map");
const QString kCompressedTopic = QStringLiteral("/bench/grid_map/compressed");

QElapsedTimer epoch;

// Occupied cells of a 5 cm map over 20 m x 20 m x 3 m. Message i carries
// kPoints - i points, so a drawn cloud tells which message it came from.
QVector<float> mapCloud(int index)
{
    QRandomGenerator random(quint32(index + 1));
    QVector<float> xyz;
    const int count = kPoints - index;
    xyz.reserve(count * 3);
    for (int i = 0; i < count; ++i)
        xyz << float(random.bounded(400)) * 0.05f - 10.0f << float(random.bounded(400)) * 0.05f - 10.0f
            << float(random.bounded(60)) * 0.05f;
    return xyz;
}

// The vehicle's rosbridge server on a thread of its own, so that encoding
// and sending cost nothing on the station's GUI thread.
class FeedServer : public QObject
{
    Q_OBJECT
public:
    FeedServer()
        : server(QStringLiteral("rosbridge"), QWebSocketServer::NonSecureMode, this)
        , timer(this)
    {
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            client = server.nextPendingConnection();
            connected = true;
        });
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, &FeedServer::sendNext);
    }
    bool listen() { return server.listen(QHostAddress::LocalHost, 9090); }
    bool hasClient() const { return connected; }
    void feed(const QStringList &texts)
    {
        QMutexLocker lock(&mutex);
        messages = texts;
        sentAt.fill(-1, texts.size());
        next = 0;
        timer.start(kIntervalMs);
    }
    qint64 sentTime(int index)
    {
        QMutexLocker lock(&mutex);
        return index >= 0 && index < sentAt.size() ? sentAt[index] : -1;
    }

signals:
    void fed();

private:
    void sendNext()
    {
        QMutexLocker lock(&mutex);
        if (next >= messages.size() || !client) {
            timer.stop();
            emit fed();
            return;
        }
        sentAt[next] = epoch.nsecsElapsed();
        const QString text = messages[next++];
        lock.unlock();
        client->sendTextMessage(text);
        client->flush();
    }

    QWebSocketServer server;
    QWebSocket *client = nullptr;
    std::atomic<bool> connected{false};
    QTimer timer;
    QMutex mutex;
    QStringList messages;
    QVector<qint64> sentAt;
    int next = 0;
};

// Times every event the GUI thread delivers (socket reads, queued calls,
// timers, paints). notify() also runs for the events of every other thread:
// those are not counted.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread() || depth > 0) {
            ++depth;
            const bool result = QApplication::notify(receiver, event);
            --depth;
            return result;
        }
        ++depth;
        const qint64 start = epoch.nsecsElapsed();
        const bool result = QApplication::notify(receiver, event);
        const qint64 spent = epoch.nsecsElapsed() - start;
        busyNs += spent;
        longestNs = std::max(longestNs, spent);
        --depth;
        return result;
    }
    qint64 busyNs = 0;
    qint64 longestNs = 0;

private:
    static thread_local int depth;
};

thread_local int TimedApplication::depth = 0;

// Runs the GUI thread's event loop for a while, sleeping when it has nothing to do.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct PassFigures
{
    double guiMsPerMessage = 0;
    double longestEventMs = 0;
    int shown = 0;
    QVector<double> latencyMs;
};

// Feeds the messages at 10 Hz and waits until they have been decoded.
void runFeed(FeedServer &server, const QStringList &texts)
{
    QEventLoop loop;
    QObject::connect(&server, &FeedServer::fed, &loop, &QEventLoop::quit);
    QMetaObject::invokeMethod(&server, [&server, texts] { server.feed(texts); });
    loop.exec();
    spin(1500);
}

PassFigures guiThreadCost(TimedApplication &app, FeedServer &server, QWidget &window, const QStringList &texts)
{
    window.hide();
    spin(300);
    const qint64 busy = app.busyNs;
    app.longestNs = 0;
    runFeed(server, texts);
    PassFigures figures;
    figures.guiMsPerMessage = (app.busyNs - busy) / 1e6 / texts.size();
    figures.longestEventMs = app.longestNs / 1e6;
    return figures;
}

PassFigures endToEnd(FeedServer &server, QWidget &window, opengl_widget &scene, const QStringList &texts)
{
    window.show();
    spin(300);
    PassFigures figures;
    QVector<bool> seen(texts.size(), false);
    QMetaObject::Connection c = QObject::connect(&scene, &QOpenGLWidget::frameSwapped, qApp, [&] {
        const int index = kPoints - scene.gridMapCloud().size() / 4;
        if (index < 0 || index >= texts.size() || seen[index])
            return;
        const qint64 sent = server.sentTime(index);
        if (sent < 0)
            return;
        seen[index] = true;
        figures.latencyMs << (epoch.nsecsElapsed() - sent) / 1e6;
    });
    runFeed(server, texts);
    QObject::disconnect(c);
    figures.shown = figures.latencyMs.size();
    return figures;
}

double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(int(values.size() * p), values.size() - 1)];
}

// The view's receive path: the scene fed by the rosbridge client and its
// decoding workers.
class View
{
public:
    View()
        : link(new RosbridgeLink(&shownScene))
    {
        link->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, link, &QObject::deleteLater);
        thread.start();
    }
    ~View()
    {
        thread.quit();
        thread.wait();
    }
    QWidget &window() { return shownScene; }
    opengl_widget &scene() { return shownScene; }
    void open()
    {
        const QVector<TopicEntry> topics{{kPlainTopic, GridMapCloud}, {kCompressedTopic, GridMapCloud}};
        RosbridgeLink *target = link;
        QMetaObject::invokeMethod(link, [target, topics] {
            target->open(QUrl(QStringLiteral("ws://127.0.0.1:9090")), topics);
        });
    }

private:
    opengl_widget shownScene;
    QThread thread;
    RosbridgeLink *link;
};

} // namespace

int main(int argc, char **argv)
{
    requirePrivateNetwork(argv[0]);
    epoch.start();
    TimedApplication app(argc, argv);
    qRegisterMetaType<QAbstractSocket::SocketState>();

    std::printf("building %d clouds of about %d points, plain and compressed...\n", kMessages, kPoints);
    QStringList plain;
    QStringList compressed;
    for (int i = 0; i < kMessages; ++i) {
        const QVector<float> xyz = mapCloud(i);
        plain << CloudEncoder::cloudMessage(kPlainTopic, CloudEncoder::records(xyz));
        compressed << CloudEncoder::cloudMessage(kCompressedTopic, CloudEncoder::compress(xyz));
    }
    std::printf("message: %.1f KiB plain, %.1f KiB compressed\n", plain[0].size() / 1024.0,
                compressed[0].size() / 1024.0);

    QThread serverThread;
    FeedServer server;
    server.moveToThread(&serverThread);
    serverThread.start();
    bool listening = false;
    QMetaObject::invokeMethod(&server, [&] { listening = server.listen(); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        std::printf("cannot listen on 127.0.0.1:9090: run in a private network namespace (tests/netns-run.sh)\n");
        return 1;
    }

    View view;
    view.window().resize(800, 600);
    view.window().show();
    spin(500);
    if (!view.scene().isValid()) {
        std::printf("no OpenGL context: run under an X display (xvfb-run -a)\n");
        return 1;
    }
    view.open();
    QElapsedTimer wait;
    wait.start();
    while (!server.hasClient() && wait.elapsed() < 5000)
        spin(50);
    if (!server.hasClient()) {
        std::printf("the view did not connect\n");
        return 1;
    }
    spin(500);

    std::printf("\n%-11s %13s %12s %7s %12s %12s %12s\n", "10 Hz feed", "GUI ms/msg", "longest", "shown",
                "latency p50", "p90", "max");
    for (const auto &[name, texts] : {std::pair{"plain", plain}, std::pair{"compressed", compressed}}) {
        const PassFigures cost = guiThreadCost(app, server, view.window(), texts);
        const PassFigures seen = endToEnd(server, view.window(), view.scene(), texts);
        std::printf("%-11s %10.3f ms %9.1f ms %3d/%-3d %9.1f ms %9.1f ms %9.1f ms\n", name, cost.guiMsPerMessage,
                    cost.longestEventMs, seen.shown, kMessages, percentile(seen.latencyMs, 0.5),
                    percentile(seen.latencyMs, 0.9), percentile(seen.latencyMs, 1.0));
    }
    std::printf("(GUI-thread time per message and its longest single event, with the scene hidden: receiving\n"
                " and handing over, no drawing; latency: message sent by the server -> first frame swapped that\n"
                " shows it, with the scene shown)\n");

    serverThread.quit();
    serverThread.wait();
    return 0;
}

#include "bench_rosbridgefeed.moc"
