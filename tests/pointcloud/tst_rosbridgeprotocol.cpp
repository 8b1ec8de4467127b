/*
 * Checks the text the rosbridge helpers build and parse: the per-vehicle topic table and goal
 * topic, the subscribe message, the goal publish message with its heading quaternion, and the
 * parser for typed goal coordinates. The data-driven rows feed goalText and goalFields through
 * QFETCH, so each row is a separate check.
 */
#include "rosbridgeprotocol.h"
#include "topickind.h"

#include <QJsonDocument>
#include <QtTest>

class TestRosbridgeProtocol : public QObject
{
    Q_OBJECT
private slots:
    void topicTable();
    void subscribeText();
    void goalText_data();
    void goalText();
    void goalFields_data();
    void goalFields();
};

void TestRosbridgeProtocol::topicTable()
{
    // Vehicle 3 must give exactly five entries, in the order and with the kinds listed below.
    const QVector<TopicEntry> topics = RosbridgeProtocol::vehicleTopics(3);
    QCOMPARE(topics.size(), 5);
    const QStringList names{
        "/uav3_ego_planner_node/grid_map/occupancy_inflate/reduce_the_frequency/compressed",
        "/uav3/corvanthel/uav_mesh/reduce_the_frequency",
        "/uav3_ego_planner_node/optimal_list/reduce_the_frequency",
        "/octomap_point_cloud_centers/reduce_the_frequency/compressed",
        "/uav3/corvanthel/trajectory/reduce_the_frequency"};
    const QVector<int> kinds{GridMapCloud, VehicleMeshPose, OptimalList, OctomapCloud, Trajectory};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(topics[i].topic, names[i]);
        QCOMPARE(topics[i].kind, kinds[i]);
    }
    QCOMPARE(RosbridgeProtocol::goalTopic(3), QStringLiteral("/uav3/corvanthel/motion_planning/goal"));
    // A negative id goes into the name as it is, giving "uav-2".
    QCOMPARE(RosbridgeProtocol::vehicleTopics(-2)[1].topic,
             QStringLiteral("/uav-2/corvanthel/uav_mesh/reduce_the_frequency"));
    // Entry 3, the octomap topic, has no vehicle part, so it is the same for any id.
    QCOMPARE(RosbridgeProtocol::vehicleTopics(-2)[3].topic, names[3]);
    QCOMPARE(RosbridgeProtocol::goalTopic(-2), QStringLiteral("/uav-2/corvanthel/motion_planning/goal"));
}

void TestRosbridgeProtocol::subscribeText()
{
    QCOMPARE(RosbridgeProtocol::subscribeText(QStringLiteral("/a/b")),
             QStringLiteral("{\"op\":\"subscribe\",\"topic\":\"/a/b\"}"));
}

void TestRosbridgeProtocol::goalText_data()
{
    // The columns are goal x, y, z and then vehicle x, y. In these rows the orientation is a
    // yaw-only quaternion (x and y are 0) pointing from the goal to the vehicle.
    QTest::addColumn<QVector<double>>("goalAndVehicle");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("orientation");
    // From goal (0,5) the vehicle at (0,0) lies along -Y, at yaw -90 degrees, so z = sin(-45°) =
    // -0.707107 and w = cos(-45°) = 0.707107.
    QTest::newRow("goal ahead in y") << QVector<double>{0, 5, 1.2, 0, 0} << "\"x\":0,\"y\":5,\"z\":1.2"
                                     << "\"x\":0,\"y\":0,\"z\":-0.707107,\"w\":0.707107";
    // From (5,5) the vehicle lies at yaw -135 degrees. Half of that is -67.5, which gives z
    // -0.92388 and w 0.382683.
    QTest::newRow("goal at 5,5") << QVector<double>{5, 5, 1.2, 0, 0} << "\"x\":5,\"y\":5,\"z\":1.2"
                                 << "\"x\":0,\"y\":0,\"z\":-0.92388,\"w\":0.382683";
    // Numbers print with six significant digits, so 123.4567 becomes 123.457.
    QTest::newRow("six significant digits") << QVector<double>{123.4567, -999, 0.5, 0, 0}
                                            << "\"x\":123.457,\"y\":-999,\"z\":0.5"
                                            << "\"x\":0,\"y\":0,\"z\":0.749215,\"w\":0.662326";
    // Level with the vehicle: still the heading from the goal towards it.
    QTest::newRow("level, vehicle ahead in x") << QVector<double>{-2, 1, 1, 3, 1} << "\"x\":-2,\"y\":1,\"z\":1"
                                               << "\"x\":0,\"y\":0,\"z\":0,\"w\":1";
    // Goal and vehicle share x and y, so there is no direction, and the expected result is the
    // identity quaternion.
    QTest::newRow("on the vehicle") << QVector<double>{0, 0, 1.2, 0, 0} << "\"x\":0,\"y\":0,\"z\":1.2"
                                    << "\"x\":0,\"y\":0,\"z\":0,\"w\":1";
}

void TestRosbridgeProtocol::goalText()
{
    QFETCH(QVector<double>, goalAndVehicle);
    QFETCH(QString, position);
    QFETCH(QString, orientation);
    const QString text = RosbridgeProtocol::goalPublishText(QStringLiteral("/uav3/corvanthel/motion_planning/goal"),
                                                            goalAndVehicle[0], goalAndVehicle[1], goalAndVehicle[2],
                                                            goalAndVehicle[3], goalAndVehicle[4]);
    // Everything but position and orientation is fixed: frame world, seq 0 and a zero stamp. The
    // whole string is compared, so key order and spacing must match exactly.
    const QString expected =
        QStringLiteral("{\"msg\":{\"header\":{\"frame_id\":\"world\",\"seq\":0,\"stamp\":{\"secs\":0,\"nsecs\":0}},"
                       "\"pose\":{\"position\":{%1},\"orientation\":{%2}}},\"op\":\"publish\","
                       "\"topic\":\"/uav3/corvanthel/motion_planning/goal\"}")
            .arg(position, orientation);
    QCOMPARE(text, expected);
    QJsonParseError error;
    // Parsing the text as well confirms that the exact text is valid JSON.
    QJsonDocument::fromJson(text.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestRosbridgeProtocol::goalFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    // Text must read entirely as a finite number. Surrounding spaces are allowed, but a comma
    // decimal, a lone sign, nan and inf are rejected.
    QTest::newRow("number") << "1.25" << true << 1.25;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("spaces") << " 4 " << true << 4.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("minus only") << "-" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("comma decimal") << "1,5" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
}

void TestRosbridgeProtocol::goalFields()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // -42 is a sentinel value: a rejected input must leave it in place, so a failed parse writes
    // nothing to the output.
    double parsed = -42.0;
    QCOMPARE(RosbridgeProtocol::parseGoalField(text, &parsed), valid);
    if (valid)
        QCOMPARE(parsed, value);
    else
        QCOMPARE(parsed, -42.0);
}

QTEST_GUILESS_MAIN(TestRosbridgeProtocol)
#include "tst_rosbridgeprotocol.moc"
