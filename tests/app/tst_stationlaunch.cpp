// The station as the operator launches it: the process entry, with the
// application-wide drag filter watching every event of the process, QtWebEngine's
// own objects among them. The map page loads over a tile server on 127.0.0.1,
// the video page plays a stream and the 3D view connects to a rosbridge
// server; under the sanitizers, any report on the way fails the test.
#include "boxrecorder.h"
#include "ffmpegwidget.h"
#include "frmmain.h"
#include "rosbridgetestserver.h"
#include "rtsptestserver.h"
#include "stationmain.h"
#include "tileserver.h"
#include "vehiclepeer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The map page reads the tile server from the settings as the window builds
// it, so the server is up and named before the station starts.
std::unique_ptr<TileServer> tileServer;
bool tileServerUp = false;
std::unique_ptr<BoxRecorder> boxes;

} // namespace

class TestStationLaunch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dragFilterMovesTheWindow();
    void mapPageShowsTheServersTiles();
    void videoPagePlaysAStream();
    void threeDViewConnects();

private:
    template <class W> W *widget(const char *name)
    {
        W *found = window->findChild<W *>(QString::fromLatin1(name));
        if (!found) qFatal("no widget %s", name);
        return found;
    }
    QAbstractButton *button(const char *name) { return widget<QAbstractButton>(name); }
    void sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at);

    frmMain *window = nullptr;
    VehiclePeer vehicle;
};

void TestStationLaunch::initTestCase()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<frmMain *>(top)) window = found;
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // One vehicle, connected and so current: the video and the 3D view follow it.
    QVERIFY(vehicle.listen());
    widget<QLineEdit>("lineEdit_name")->setText(QStringLiteral("UAV1"));
    widget<QLineEdit>("lineEdit_ip")->setText(QStringLiteral("127.0.0.1"));
    button("btnAddRobot")->click();
    auto *table = widget<QTableWidget>("tableWidget_robot");
    QCOMPARE(table->rowCount(), 1);
    qobject_cast<QCheckBox *>(table->cellWidget(0, 0))->click();
    button("btnReconnect")->click();
    QTRY_COMPARE(widget<QComboBox>("comboBox_robot")->currentText(), QStringLiteral("UAV1"));
}

void TestStationLaunch::cleanupTestCase()
{
    QVERIFY2(boxes->boxes.isEmpty(), qPrintable(boxes->all().join(QLatin1Char('\n'))));
}

void TestStationLaunch::sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent event(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// The frameless window follows a left-button drag only through the filter the
// process entry installs on the application.
void TestStationLaunch::dragFilterMovesTheWindow()
{
    const QPoint before = window->pos();
    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(300, 10));
    sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(340, 30));
    sendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(340, 30));
    QCOMPARE(window->pos(), before + QPoint(40, 20));
    window->move(before);
}

void TestStationLaunch::mapPageShowsTheServersTiles()
{
    QVERIFY2(tileServerUp, "the tile server did not start");
    button("btnMain")->click();
    button("tbtnMain2")->click();
    QTRY_VERIFY_WITH_TIMEOUT(tileServer->requestCount() > 0, 60000);
    // Browsing on after the first tiles, with the filter seeing every event.
    QTest::qWait(2000);
}

void TestStationLaunch::videoPagePlaysAStream()
{
    RtspTestServer server;
    RtspTestStream stream;
    server.addMount(QStringLiteral("/cam"), RtspTestServer::launchLine(stream));
    QVERIFY(server.start());
    button("btnMain")->click();
    button("tbtnMain1")->click();
    widget<QLineEdit>("video_url_lineEdit")->setText(server.url(QStringLiteral("/cam")));
    button("video_url_btn")->click();
    button("playImage_btn")->click();
    auto *player = window->findChild<FFmpegWidget *>();
    QVERIFY(player);
    QTRY_VERIFY_WITH_TIMEOUT(player->hasImage(), 30000);
    button("pauseImage_btn")->click();
}

void TestStationLaunch::threeDViewConnects()
{
    RosbridgeTestServer rosbridge;
    QVERIFY(rosbridge.listen());
    button("open_rviz_btn")->click();
    QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("connectionState")->text(), QStringLiteral("已连接 ws://127.0.0.1:9090"),
                              20000);
    // A few frames of the scene.
    QTest::qWait(1000);
    button("close_rviz_btn")->click();
}

namespace {

// Runs before the station builds its window: a tile server of its own, then
// the tests once the station's event loop runs.
void prepareStation()
{
    boxes = std::make_unique<BoxRecorder>();
    tileServer = std::make_unique<TileServer>();
    tileServerUp = tileServer->start();
    if (tileServerUp)
        setTileServerOverride(tileServer->baseUrl());
    QTimer::singleShot(0, qApp, [] {
        int failures = 0;
        {
            TestStationLaunch test;
            failures = QTest::qExec(&test, QCoreApplication::arguments());
        }
        tileServer.reset();
        QCoreApplication::exit(failures == 0 ? 0 : 1);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(prepareStation)

int main(int argc, char *argv[])
{
    return stationMain(argc, argv);
}

#include "tst_stationlaunch.moc"
