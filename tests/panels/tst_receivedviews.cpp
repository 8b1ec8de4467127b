/*
 * Tests the functions that turn received records into panel text and map points. They cover
 * feedback lines and their colours, file-open error lines, the geo-fence read from a parameter
 * list, the echo marker for a UAV command, the swarm command echo texts, and a throttle on toast
 * pop-ups. Most tests build one record by hand and compare the output exactly; the marker point is
 * compared within a tolerance.
 */
#include "receivedviews.h"

#include <QtTest>

#include <cmath>

class TestReceivedViews : public QObject
{
    Q_OBJECT
private slots:
    // TZ is set before any row runs so that a Unix timestamp is rendered at the same hour on every
    // host.
    void initTestCase() { qputenv("TZ", "UTC"); }
    void feedbackLines_data();
    void feedbackLines();
    void fileErrors();
    void geoFence();
    void echoTargets_data();
    void echoTargets();
    void swarmEcho_data();
    void swarmEcho();
    void toastThrottle();
};

void TestReceivedViews::feedbackLines_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QColor>("color");
    QTest::newRow("warn") << 1 << true << "  [Node1 WARN 2026.12.14 06:00:00] 电量低" << QColor(Qt::yellow);
    QTest::newRow("error") << 2 << true << "  [Node1 ERROR 2026.12.14 06:00:00] 电量低" << QColor(255, 127, 80);
    // A level beyond the named ones is printed as LEVEL followed by its number and takes the ERROR
    // colour.
    QTest::newRow("level past the table") << 9 << true << "  [Node1 LEVEL9 2026.12.14 06:00:00] 电量低"
                                          << QColor(255, 127, 80);
    // An unregistered sender still gets its Node label with the unregistered mark; level 0 prints
    // as INFO in green.
    QTest::newRow("unregistered sender") << 0 << false << "  [Node1(未注册) INFO 2026.12.14 06:00:00] 电量低"
                                         << QColor(Qt::green);
}

void TestReceivedViews::feedbackLines()
{
    QFETCH(int, level);
    QFETCH(bool, registered);
    QFETCH(QString, line);
    QFETCH(QColor, color);
    TextInfo info;
    info.level = static_cast<uint8_t>(level);
    info.timestamp = 1797228000;  // 2026-12-14 06:00:00 UTC
    info.message = "电量低";
    QCOMPARE(feedbackLine(1, info, registered), line);
    QCOMPARE(textLevelColor(level), color);
}

void TestReceivedViews::fileErrors()
{
    const QDateTime when(QDate(2026, 12, 14), QTime(6, 0, 0));
    QCOMPARE(fileErrorLine("/data/log/Robot1_State_x.txt", "Permission denied", when),
             QStringLiteral("  [Station ERROR 2026.12.14 06:00:00] 文件无法打开：/data/log/Robot1_State_x.txt（Permission denied）"));
}

void TestReceivedViews::geoFence()
{
    ParamSettings p;
    p.module = 1;
    // Entries are matched by their full parameter name: /other/param is ignored, and a repeated
    // x_max replaces the earlier value.
    p.params = {{3, "/communication_bridge/geo_fence/x_max", "3"},
                {3, "/communication_bridge/geo_fence/y_max", "5"},
                {3, "/other/param", "7"},
                {3, "/communication_bridge/geo_fence/x_max", "5"}};
    const GeoFence f = geoFenceFromParams(p);
    QCOMPARE(f.topLeft, QPointF(5, 5));  // the later x_max wins
    // No min entries are listed, and bottomRight is expected at the origin while both max values
    // land in topLeft.
    QCOMPARE(f.bottomRight, QPointF(0, 0));
}

void TestReceivedViews::echoTargets_data()
{
    QTest::addColumn<int>("agent");
    QTest::addColumn<int>("move");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<QPointF>("target");
    QTest::newRow("absolute move") << 4 << 0 << 1.0 << QPointF(2, 1);
    // Move mode 3 rotates position_ref by the yaw and adds the vehicle position. With yaw 0 this
    // gives (10+2, 20+1) = (12, 21). With yaw π/2, (2, 1) turns to (−1, 2), giving (9, 22).
    QTest::newRow("body move, yaw 0") << 4 << 3 << 0.0 << QPointF(12, 21);
    QTest::newRow("body move, yaw 90 degrees") << 4 << 3 << M_PI / 2 << QPointF(9, 22);
    // Agent command 3 and move mode 2 both expect the point (9999, 9999), which these rows name as
    // hiding the marker.
    QTest::newRow("land hides the marker") << 3 << 0 << 0.0 << QPointF(9999, 9999);
    QTest::newRow("velocity move hides the marker") << 4 << 2 << 0.0 << QPointF(9999, 9999);
}

void TestReceivedViews::echoTargets()
{
    QFETCH(int, agent);
    QFETCH(int, move);
    QFETCH(double, yaw);
    QFETCH(QPointF, target);
    UAVCommand c;
    c.Agent_CMD = static_cast<uint8_t>(agent);
    c.Move_mode = static_cast<uint8_t>(move);
    c.position_ref = {2, 1, 0};
    UAVState s;
    s.position = {10, 20, 3};
    s.attitude = {0, 0, static_cast<float>(yaw)};
    const QPointF p = echoTargetPoint(c, s);
    // Compared within 1e-5 because the yaw passes through float and the rotation leaves rounding
    // error.
    QVERIFY2(std::abs(p.x() - target.x()) < 1e-5 && std::abs(p.y() - target.y()) < 1e-5,
             qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestReceivedViews::swarmEcho_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("texts");  // location, command, shape
    QTest::newRow("rtk, follow, around_circle") << 5 << 11 << 4 << QStringList{"rtk", "follow", "around_circle"};
    QTest::newRow("mocap, Ready, One_column") << 0 << 0 << 0 << QStringList{"mocap", "Ready", "One_column"};
    QTest::newRow("gps, formation, Circular") << 4 << 5 << 3 << QStringList{"gps", "formation", "Circular"};
    QTest::newRow("uwb, stop, Triangle") << 6 << 4 << 1 << QStringList{"uwb", "stop", "Triangle"};
    // Named by value, whichever list the panel's combo holds at the moment.
    QTest::newRow("Col_Around_Circle, Square") << 5 << 6 << 2 << QStringList{"rtk", "Col_Around_Circle", "Square"};
    QTest::newRow("Col_Follow_UGV") << 5 << 8 << 0 << QStringList{"rtk", "Col_Follow_UGV", "One_column"};
    // Sources the panel does not offer, unused commands, unknown shapes: empty.
    QTest::newRow("T265") << 1 << 9 << 5 << QStringList{"", "", ""};
    // Shape 255 is beyond the known shapes and gives an empty text, as do location 3 and command
    // 10.
    QTest::newRow("FAKE_ODOM is not mocap") << 3 << 10 << 255 << QStringList{"", "", ""};
    // Location 7 and command 12 give empty texts, while shape 4 is still named around_circle.
    QTest::newRow("VINS") << 7 << 12 << 4 << QStringList{"", "", "around_circle"};
}

void TestReceivedViews::swarmEcho()
{
    QFETCH(int, location);
    QFETCH(int, command);
    QFETCH(int, shape);
    QFETCH(QStringList, texts);
    SwarmCommand c;
    c.swarm_num = 3;
    c.location_source = uint8_t(location);
    c.swarm_cmd = uint8_t(command);
    c.leader_pos = {1, 2.5f, 3};
    c.formation_size = 1.5f;
    c.formation_shape = uint8_t(shape);
    const SwarmEchoTexts t = swarmEchoTexts(c);
    QCOMPARE(t.number, QStringLiteral("3"));
    QCOMPARE((QStringList{t.locationSource, t.command, t.shape}), texts);
    // Position and size are printed with two decimals, and the coordinates are separated by commas
    // without spaces.
    QCOMPARE(t.position, QStringLiteral("1.00,2.50,3.00"));
    QCOMPARE(t.size, QStringLiteral("1.50"));
}

void TestReceivedViews::toastThrottle()
{
    // The expectations pin the throttle's timing: three of a flood of 100 calls within 100 ms
    // pass, one more passes at 1200 ms, and one at 1300 ms does not.
    ToastThrottle throttle(3, std::chrono::milliseconds(1000));
    const auto t0 = ToastThrottle::Clock::now();
    int shown = 0;
    for (int i = 0; i < 100; ++i) shown += throttle.allow(t0 + std::chrono::milliseconds(i));  // a flood in 0.1 s
    QCOMPARE(shown, 3);
    QVERIFY(throttle.allow(t0 + std::chrono::milliseconds(1200)));
    QVERIFY(!throttle.allow(t0 + std::chrono::milliseconds(1300)));
}

QTEST_GUILESS_MAIN(TestReceivedViews)
#include "tst_receivedviews.moc"
