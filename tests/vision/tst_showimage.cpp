// ShowImage against a real RTSP server on 127.0.0.1, drawing into native X11
// widgets (runs under Xvfb).

#include "rtsptestserver.h"
#include "showimage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int gstNull = 1;
constexpr int gstPaused = 3;
constexpr int gstPlaying = 4;
// Bounds a failure only: on a busy machine building a pipeline and its first
// connection take seconds, and a slow first connection is restarted.
constexpr int streamTimeoutMs = 60000;

// Everything the player logs, from any thread.
QMutex logMutex;
QStringList logLines;
QtMessageHandler forwardTo = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines << message;
    }
    forwardTo(type, context, message);
}

QStringList takeLog()
{
    QMutexLocker lock(&logMutex);
    return std::exchange(logLines, {});
}

bool logHas(const QString &part)
{
    QMutexLocker lock(&logMutex);
    for (const QString &line : qAsConst(logLines))
        if (line.contains(part))
            return true;
    return false;
}

}  // namespace

class TestShowImage : public QObject
{
    Q_OBJECT

    RtspTestServer server;
    std::map<QString, std::unique_ptr<QWidget>> windows;
    std::map<QString, std::unique_ptr<ShowImage>> players;

    // A player on its own native window, as a vehicle makes it.
    ShowImage *makePlayer(const QString &name, const QString &url)
    {
        auto window = std::make_unique<QWidget>();
        window->setAttribute(Qt::WA_NativeWindow);
        window->resize(320, 240);
        window->show();
        auto player = std::make_unique<ShowImage>();
        player->setParams(0, nullptr, url, window->winId());
        windows[name] = std::move(window);
        players[name] = std::move(player);
        return players[name].get();
    }

    void setDocuments(const QString &dir)
    {
        qputenv("HOME", dir.toUtf8());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), dir + "/Documents");
    }

    // What one call did, as the player reported it.
    static QString outcome(const QStringList &log, const QString &url)
    {
        for (const QString &line : log) {
            if (line == url)
                return QStringLiteral("build");
            if (line == QStringLiteral("PLAYING"))
                return QStringLiteral("resume");
            if (line == QStringLiteral("PAUSED"))
                return QStringLiteral("pause");
            if (line == QStringLiteral("请先配置参数!"))
                return QStringLiteral("nourl");
        }
        return QStringLiteral("none");
    }

private Q_SLOTS:
    void initTestCase()
    {
        forwardTo = qInstallMessageHandler(captureLog);
        QVERIFY2(server.start(), "the RTSP test server did not start");
    }

    void cleanupTestCase()
    {
        players.clear();
        server.stop();
    }

    void freshPlayer()
    {
        ShowImage player;
        QCOMPARE(player.getState(), gstNull);
        QVERIFY(player.url.isEmpty());
        QCOMPARE(player.getRecordVideo(), false);
        QCOMPARE(player.getId(), 0);
        QCOMPARE(player.getVideoWidth(), 640);
        QCOMPARE(player.getVideoHeight(), 480);
        QVERIFY(player.getGimbalState() == GimbalState{});
        QVERIFY(player.getVisionDiff() == VisionDiff{});
        QVERIFY(player.multiDetectionInfo == MultiDetectionInfo{});

        // Without an address or a pipeline the controls change nothing.
        takeLog();
        player.start();
        QCOMPARE(outcome(takeLog(), player.url), QStringLiteral("nourl"));
        player.pause();
        player.stop();
        player.captureFrame();
        QCOMPARE(player.getState(), gstNull);
    }

    void mediaFolders_data()
    {
        QTest::addColumn<bool>("dataFolder");
        QTest::addColumn<bool>("subfolders");
        QTest::newRow("data folder missing: nothing made") << false << false;
        QTest::newRow("data folder present: both made") << true << false;
        QTest::newRow("both present: left as they are") << true << true;
    }

    void mediaFolders()
    {
        QFETCH(bool, dataFolder);
        QFETCH(bool, subfolders);
        QTemporaryDir otherHome;
        const QString data = otherHome.path() + "/Documents/CorvanthelGroundStation";
        if (dataFolder)
            QVERIFY(QDir().mkpath(data));
        const QString kept = data + "/video/kept.mp4";
        if (subfolders) {
            QVERIFY(QDir().mkpath(data + "/video") && QDir().mkpath(data + "/image"));
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QByteArray testHome = qgetenv("HOME");
        setDocuments(otherHome.path());
        {
            ShowImage player;
        }
        qputenv("HOME", testHome);
        QCOMPARE(QDir(data + "/video").exists(), dataFolder);
        QCOMPARE(QDir(data + "/image").exists(), dataFolder);
        QCOMPARE(QFile::exists(kept), subfolders);
        QVERIFY(!QDir(otherHome.path() + "/Documents").exists() || dataFolder);
    }

    // A copy of the probe program in a folder of the row's choosing adds two
    // players in a process of its own.
    void pluginPath_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("pluginFolder");
        QTest::addColumn<bool>("inherited");
        QTest::newRow("no plug-in folder: inherited path kept") << "station" << false << true;
        QTest::newRow("no plug-in folder, none inherited: left unset") << "station" << false << false;
        QTest::newRow("plug-in folder replaces the inherited path") << "station" << true << true;
        QTest::newRow("non-ASCII program folder: UTF-8 bytes") << "地面站 ü" << true << true;
    }

    void pluginPath()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, pluginFolder);
        QFETCH(bool, inherited);
        QTemporaryDir root;
        const QString folder = root.path() + "/" + programFolder;
        const QString plugins = folder + "/gstreamer-plugins";
        QVERIFY(QDir().mkpath(pluginFolder ? plugins : folder));
        const QString program = folder + "/pluginpathprobe";
        QVERIFY(QFile::copy(QStringLiteral(PLUGIN_PATH_PROBE), program));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (inherited)
            env.insert("GST_PLUGIN_PATH", "/inherited/plugins");
        else
            env.remove("GST_PLUGIN_PATH");
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(program, QStringList());
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        const QList<QByteArray> lines = probe.readAllStandardOutput().split('\n');
        QVERIFY(lines.size() >= 2);

        const QByteArray expected = pluginFolder ? plugins.toUtf8().toHex()
                                    : inherited  ? QByteArray("/inherited/plugins").toHex()
                                                 : QByteArray("unset");
        QCOMPARE(lines[0], expected);
        QCOMPARE(lines[1], QByteArray());  // nothing else in the environment changed
    }

    // The rows run in order and share the process's memory of the last play
    // decision, as the vehicles of one station do. A and B stream different
    // mounts, E has no address. Each step is player.call=what it did.
    void playRules_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("first play with an empty url only reports") << "E.play=nourl";
        QTest::newRow("first play builds over a paused pipeline") << "A.start=build A.pause=pause A.play=build";
        QTest::newRow("url differs from the remembered empty url") << "A.pause=pause A.play=build";
        QTest::newRow("same url and flag resume a paused pipeline") << "A.pause=pause A.play=resume";
        QTest::newRow("play on a playing pipeline rebuilds") << "A.play=build";
        QTest::newRow("another vehicle played in between") << "A.pause=pause B.play=build A.play=build";
        QTest::newRow("record flag change rebuilds; recording stream pauses and resumes")
            << "A.pause=pause A.rec=none A.play=build A.pause=pause A.play=resume";
        QTest::newRow("pause acts only on a playing pipeline")
            << "A.pause=pause A.pause=none A.stop=none A.pause=none";
        QTest::newRow("play without a pipeline rebuilds") << "A.play=build";
        QTest::newRow("start always builds, stop drops") << "A.start=build A.start=build A.stop=none";
    }

    void playRules()
    {
        QFETCH(QString, steps);
        if (players.count("A") == 0) {
            makePlayer("A", server.url("/a"));
            makePlayer("B", server.url("/b"));
            makePlayer("E", QString());
        }
        for (const QString &step : steps.split(' ')) {
            const QString name = step.section('.', 0, 0);
            const QString call = step.section('.', 1).section('=', 0, 0);
            const QString expected = step.section('=', 1);
            ShowImage *player = players.at(name).get();
            takeLog();
            if (call == "play")
                player->play();
            else if (call == "pause")
                player->pause();
            else if (call == "start")
                player->start();
            else if (call == "stop")
                player->stop();
            else if (call == "rec")
                player->setRecordVideo(true);
            else
                QFAIL(qPrintable("unknown call " + call));
            QCOMPARE(outcome(takeLog(), player->url) + " after " + step, expected + " after " + step);

            if (expected == "build" || expected == "resume")
                QTRY_COMPARE_WITH_TIMEOUT(player->getState(), gstPlaying, streamTimeoutMs);
            else if (expected == "pause")
                QTRY_COMPARE_WITH_TIMEOUT(player->getState(), gstPaused, streamTimeoutMs);
            else if (call == "stop")
                QCOMPARE(player->getState(), gstNull);
        }
    }

    void frameSizePerVehicle()
    {
        ShowImage *large = makePlayer("large", server.url("/a"));
        ShowImage *small = makePlayer("small", server.url("/b"));
        QCOMPARE(small->getVideoWidth(), 640);
        QCOMPARE(small->getVideoHeight(), 480);
        large->setRecordVideo(true);  // frames also flow into the bounded application branch
        large->start();
        QTRY_COMPARE_WITH_TIMEOUT(large->getVideoWidth(), 320, streamTimeoutMs);
        QCOMPARE(large->getVideoHeight(), 240);
        QCOMPARE(small->getVideoWidth(), 640);
        small->start();
        QTRY_COMPARE_WITH_TIMEOUT(small->getVideoWidth(), 160, streamTimeoutMs);
        QCOMPARE(small->getVideoHeight(), 120);
        QCOMPARE(large->getVideoWidth(), 320);
        QCOMPARE(large->getVideoHeight(), 240);
        large->stop();
        small->stop();
    }

    // The server dies mid-play: the stream stalls after 3 s without a picture
    // and says so once; paused it is no longer stalled, played again it stalls
    // again, and once the server is back its source reconnects and pictures
    // return. Runs last among the rows that use the server.
    void deadStreamStallsAndRecovers()
    {
        ShowImage *player = makePlayer("dying", server.url("/a"));
        std::vector<bool> reports;
        player->onStall([&reports](bool stalled) { reports.push_back(stalled); });
        // The player outlives this function, also when a check ends it early.
        const auto forget = qScopeGuard([player] { player->onStall({}); });
        player->start();
        QTRY_COMPARE_WITH_TIMEOUT(player->getVideoWidth(), 320, streamTimeoutMs);
        // A busy machine may take longer than the rule to the first picture,
        // which ends that stall.
        QTRY_VERIFY_WITH_TIMEOUT(!player->isStalled(), streamTimeoutMs);
        reports.clear();

        // Pictures come until the server goes, and some in flight after.
        QElapsedTimer clock;
        clock.start();
        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(player->isStalled(), streamTimeoutMs);
        QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(reports, std::vector<bool>{true});

        player->pause();
        QVERIFY(!player->isStalled());
        QTest::qWait(500);
        QCOMPARE(reports, std::vector<bool>{true});
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->isStalled(), streamTimeoutMs);
        QCOMPARE(reports, (std::vector<bool>{true, true}));

        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(!player->isStalled(), streamTimeoutMs);
        QCOMPARE(reports, (std::vector<bool>{true, true, false}));
        QCOMPARE(player->getState(), gstPlaying);
        player->stop();
        QVERIFY(!player->isStalled());
    }

    // Deleting vehicles whose stream was never built costs no wait.
    void neverPlayedCostsNoWait()
    {
        std::vector<std::unique_ptr<ShowImage>> fleet(20);
        for (auto &player : fleet)
            player = std::make_unique<ShowImage>();
        QElapsedTimer clock;
        clock.start();
        fleet.clear();
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
    }

    // An address nothing answers on: the error is logged without the
    // credentials, the stream counts as stalled and keeps trying.
    void unreachableStreamStalls()
    {
        const quint16 port = RtspTestServer::closedPort();
        const QString url = QStringLiteral("rtsp://viewer:secret@127.0.0.1:%1/a").arg(port);
        ShowImage *player = makePlayer("unreachable", url);
        takeLog();
        player->start();
        QTRY_VERIFY_WITH_TIMEOUT(logHas("stream error"), streamTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->isStalled(), streamTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(logHas("stream shows no picture"), 1000);
        const QStringList log = takeLog();
        QVERIFY(log.contains(QStringLiteral("rtsp://***@127.0.0.1:%1/a").arg(port)));
        for (const QString &line : log)
            QVERIFY2(!line.contains("secret"), qPrintable(line));
        player->stop();
        QCOMPARE(player->getState(), gstNull);
        QVERIFY(!player->isStalled());
    }
};

QTEST_MAIN(TestShowImage)
#include "tst_showimage.moc"
