/*
 * Drives a GroundStation hub holding three vehicles and a frmMapBaiDu form through the same
 * hand-over the main window performs. syncRobots answers the form's updateRobots signal with the
 * hub's ids and names, and updateMapPosition pushes each vehicle's last UAVState to the form.
 * initTestCase must run first: it points HOME at a temporary directory, builds the hub and form,
 * and waits until the page script defines moveMarker and window.objName. The single test feeds
 * states through slotUavState, then reads marker labels, positions, polylines and rotation back
 * out of the page with eval.
 */
#include "frmmapbaidu.h"
#include "groundstation.h"
#include "mapcoordinates.h"
#include "mapserviceconfig.h"
#include "pagescript.h"
#include "robot.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// Vehicles fed through the fleet hub reach the map as the main window hands
// them over: the hub's vehicle list on a refresh, every vehicle's last state
// on the 300 ms tick.
class TstMapHub : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void vehiclesFromTheHubMoveOnTheMap();

private:
    void syncRobots();
    void updateMapPosition();
    QVariant eval(const QString &script) { return runScript(engine->page(), script); }

    // Set as HOME before the hub and form are built; QTemporaryDir deletes it along with the test
    // object.
    QTemporaryDir home;
    GroundStation *hub = nullptr;
    frmMapBaiDu *form = nullptr;
    // The form's own QWebEngineView, found with findChild; eval runs scripts in its page.
    QWebEngineView *engine = nullptr;
};

// Builds two parallel vectors in hub->robots order, so ids[i] and names[i] describe the same
// vehicle. It is connected to updateRobots in initTestCase, so the form's request for the vehicle
// list reaches it.
void TstMapHub::syncRobots()
{
    QVector<int> ids;
    QVector<QString> names;
    for (Robot *robot : qAsConst(hub->robots)) {
        ids << robot->getId();
        names << robot->getName();
    }
    form->addRobotMarker(ids, names);
}

// Only type 1 vehicles send their fix; every other type is placed at 0,0 with rotation 0, which is
// why UGV3 stays at the origin throughout. Yaw is attitude[2] times a fixed factor, truncated by
// int(): for UAV2 on the last step attitude[2] is 1.0, giving 57.
void TstMapHub::updateMapPosition()
{
    for (Robot *robot : qAsConst(hub->robots)) {
        const UAVState state = robot->getUAVState();
        if (robot->getType() == 1)
            form->updateRobotPosition(robot->getName(), double(state.longitude), double(state.latitude),
                                      int(state.attitude[2] * 57.29577951308232));
        else
            form->updateRobotPosition(robot->getName(), 0, 0, 0);
    }
}

void TstMapHub::initTestCase()
{
    QVERIFY(home.isValid());
    // Set before the hub and form exist, so both see the temporary home.
    qputenv("HOME", home.path().toLocal8Bit());
    hub = new GroundStation(0, nullptr);
    // Three vehicles share one address and each addRobot must succeed; the ids 1 and 2 fed later
    // are expected to reach UAV1 and UAV2.
    QVERIFY(hub->addRobot(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"), 0));
    QVERIFY(hub->addRobot(QStringLiteral("UAV2"), QStringLiteral("127.0.0.1"), 0));
    QVERIFY(hub->addRobot(QStringLiteral("UGV3"), QStringLiteral("127.0.0.1"), 0));
    form = new frmMapBaiDu;
    form->resize(900, 650);
    // Without this connection the refresh click would add no markers, and the first marker check
    // would time out.
    connect(form, &frmMapBaiDu::updateRobots, form, [this]() { syncRobots(); });
    engine = form->findChild<QWebEngineView *>();
    form->show();
    // Polls for up to 20 s until the page script is loaded and its channel object is set. The test
    // drives the map only after this.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("typeof moveMarker === 'function' && !!window.objName")).toBool(),
                             20000);
}

void TstMapHub::cleanupTestCase()
{
    // Deleted in reverse order of creation.
    delete form;
    delete hub;
}

void TstMapHub::vehiclesFromTheHubMoveOnTheMap()
{
    QTest::qWait(2200);
    // Looked up by the form's object name, spelled as it stands. The markers checked next exist
    // only if this refresh reaches syncRobots.
    form->findChild<QPushButton *>(QStringLiteral("refreshAllRobotsPositonBtn"))->click();
    // Lists labelled markers as name@lng,lat with five decimals and sorts them, so the comparison
    // does not depend on overlay order.
    const QString markers = QStringLiteral(
        "map.getOverlays().filter(function(o){return o.toString() == '[object Marker]' && o.getLabel();})"
        ".map(function(o){var p = o.getPosition(); return o.getLabel().content + '@' + p.lng.toFixed(5) + ','"
        " + p.lat.toFixed(5);}).sort().join(' ')");
    // The ground vehicle has no fix (0, 0): its marker stays where it was put.
    QTRY_COMPARE_WITH_TIMEOUT(eval(markers).toString(),
                              QStringLiteral("UAV1@0.00000,0.00000 UAV2@0.00000,0.00000 UGV3@0.00000,0.00000"), 5000);
    QTest::qWait(1100);

    // route1 heads north-east and route2 due south; only the last point of each is checked.
    const QList<QPointF> route1 = {{103.8610, 30.7845}, {103.8615, 30.7848}, {103.8620, 30.7851}};
    const QList<QPointF> route2 = {{103.8600, 30.7840}, {103.8600, 30.7836}, {103.8600, 30.7832}};
    // Each step feeds both fixes to the hub, then pushes them to the map once, as a tick would.
    for (int step = 0; step < route1.size(); ++step) {
        for (int id : {1, 2}) {
            UAVState state{};
            state.uav_id = uint8_t(id);
            const QPointF p = (id == 1 ? route1 : route2).at(step);
            state.longitude = float(p.x());
            state.latitude = float(p.y());
            // UAV1 gets 0.5 and UAV2 gets 1.0, so their rotations differ.
            state.attitude[2] = float(0.5 * id);
            hub->slotUavState(state);
        }
        updateMapPosition();
        QTest::qWait(100);
    }
    // Expected position: the route point is first rounded through float, as the UAVState fields
    // store it, then converted with wgs84ToBd09 and printed with five decimals to match the
    // markers script.
    const auto bdText = [](const QPointF &wgs) {
        const QPointF bd = wgs84ToBd09(QPointF(double(float(wgs.x())), double(float(wgs.y()))));
        return QStringLiteral("%1,%2").arg(bd.x(), 0, 'f', 5).arg(bd.y(), 0, 'f', 5);
    };
    QTRY_COMPARE_WITH_TIMEOUT(eval(markers).toString(),
                              QStringLiteral("UAV1@%1 UAV2@%2 UGV3@0.00000,0.00000")
                                  .arg(bdText(route1.last()), bdText(route2.last())),
                              5000);
    // Two segments per flying vehicle after its first fix.
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Polyline]';})"
                                 ".length")).toInt(), 4);
    // Expected rotation of UAV2: its last attitude[2] of 1.0 times the factor updateMapPosition
    // uses, truncated to 57.
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.getLabel && o.getLabel() &&"
                                 " o.getLabel().content == 'UAV2';})[0].getRotation()")).toInt(),
             int(float(1.0) * 57.29577951308232));
}

int main(int argc, char **argv)
{
    // Set before QApplication is created, as QtWebEngine requires for shared OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstMapHub test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_maphub.moc"
