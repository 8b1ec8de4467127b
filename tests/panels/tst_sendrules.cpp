/*
 * Table-driven tests for send rules shared by the panels. They check which vehicles receive a
 * parameter sent to all UAVs and the question asked first, which vehicle kinds a command accepts,
 * and how a picked image window becomes a target packet. They also check how typed joystick limits
 * and arrival settings are parsed and refused. Each slot fetches a row, calls the rule, and checks
 * values only on rows that expect no refusal or diagnosis.
 */
#include "joysticklimits.h"
#include "panelfixtures.h"
#include "paramsends.h"
#include "targetpacket.h"

#include <QtTest>

// Registered so that WindowPosition can be a QTest data column.
Q_DECLARE_METATYPE(WindowPosition)

class TestSendRules : public QObject
{
    Q_OBJECT
private slots:
    void paramsToAllUAVs_data();
    void paramsToAllUAVs();
    void vehicleKinds_data();
    void vehicleKinds();
    void targetPackets_data();
    void targetPackets();
    void joystickLimits_data();
    void joystickLimits();
    void arrivalSettings_data();
    void arrivalSettings();
};

void TestSendRules::paramsToAllUAVs_data()
{
    QTest::addColumn<QList<int>>("registered");
    QTest::addColumn<QList<int>>("recipients");
    QTest::addColumn<QString>("question");
    // UGVs (negative keys) are dropped and UAVs are kept in registration order; the question gives
    // their count and names.
    QTest::newRow("two UAVs and a UGV") << QList<int>{-1, 1, 2} << QList<int>{1, 2}
                                        << "确定将该参数修改发送给全部 2 架无人机（UAV1、UAV2）？";
    QTest::newRow("one UAV") << QList<int>{3} << QList<int>{3} << "确定将该参数修改发送给全部 1 架无人机（UAV3）？";
    // With no UAV the recipient list is empty, and the test does not compare any question.
    QTest::newRow("UGVs only") << QList<int>{-2, -1} << QList<int>{} << "";
    QTest::newRow("nobody") << QList<int>{} << QList<int>{} << "";
}

void TestSendRules::paramsToAllUAVs()
{
    QFETCH(QList<int>, registered);
    QFETCH(QList<int>, recipients);
    QFETCH(QString, question);
    QList<VehicleRef> vehicles;
    for (int key : registered) vehicles << *vehicleOf(key);
    const QList<VehicleRef> got = paramRecipients(vehicles);
    QList<int> keys;
    for (const VehicleRef &v : got) keys << v.id;
    QCOMPARE(keys, recipients);
    if (!question.isEmpty()) QCOMPARE(paramToAllQuestion(got), question);
}

void TestSendRules::vehicleKinds_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("UAV command to a UAV") << 1 << int(VehicleKind::UAV) << "";
    QTest::newRow("UGV command to a UGV") << -1 << int(VehicleKind::UGV) << "";
    // Any accepts both kinds but still needs a vehicle, as the last row checks.
    QTest::newRow("any command to a UGV") << -1 << int(VehicleKind::Any) << "";
    QTest::newRow("UAV command to a UGV") << -3 << int(VehicleKind::UAV) << "UGV3不是无人机";
    QTest::newRow("UGV command to a UAV") << 2 << int(VehicleKind::UGV) << "UAV2不是无人车";
    QTest::newRow("no vehicle, even for any") << 0 << int(VehicleKind::Any) << "请先选择车辆";
}

void TestSendRules::vehicleKinds()
{
    QFETCH(int, vehicle);
    QFETCH(int, kind);
    QFETCH(QString, error);
    // An empty string means the command may go. The check uses contains, so each row gives only
    // part of the refusal.
    const QString refusal = vehicleRefusal(vehicleOf(vehicle), static_cast<VehicleKind>(kind));
    if (error.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(error), qPrintable(refusal));
}

namespace {
// Builds a picked-window record. For point picks the rows use point_x and point_y as the image
// size.
WindowPosition position(uint8_t mode, int16_t x, int16_t y, int16_t w, int16_t h, int16_t px, int16_t py,
                        int32_t track)
{
    WindowPosition p;
    p.mode = mode;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.point_x = px;
    p.point_y = py;
    p.track_id = track;
    return p;
}
}  // namespace

void TestSendRules::targetPackets_data()
{
    QTest::addColumn<WindowPosition>("picked");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<bool>("diagnosed");
    // Mode 2 with track id −1 is a click: x and y are divided by the image size, 320/640 = 0.5 and
    // 240/480 = 0.5.
    QTest::newRow("clicked point as a fraction") << position(2, 320, 240, 0, 0, 640, 480, -1)
                                                 << int(TargetPacket::Point) << QList<float>{0.5f, 0.5f} << false;
    // Track id −2 cancels, and the packet carries −1, −1.
    QTest::newRow("cancel") << position(2, 320, 240, 0, 0, 640, 480, -2) << int(TargetPacket::Point)
                            << QList<float>{-1, -1} << false;
    // Mode 1 sends the box's origin and its centre: (100 + 40/2, 50 + 20/2) = (120, 60).
    QTest::newRow("drawn box: origin and centre") << position(1, 100, 50, 40, 20, 0, 0, 0)
                                                  << int(TargetPacket::Box) << QList<float>{100, 50, 120, 60}
                                                  << false;
    // Negative width and height are added the same way: (100 − 20, 50 − 10) = (80, 40).
    QTest::newRow("box dragged up and left") << position(1, 100, 50, -40, -20, 0, 0, 0)
                                             << int(TargetPacket::Box) << QList<float>{100, 50, 80, 40} << false;
    // Mode 3, like a click that already carries a track id, yields no packet and no error.
    QTest::newRow("detection box: record only") << position(3, 0, 0, 0, 0, 200, 100, 7)
                                                << int(TargetPacket::None) << QList<float>{} << false;
    QTest::newRow("point with a track id: record only") << position(2, 3, 4, 0, 0, 640, 480, 5)
                                                        << int(TargetPacket::None) << QList<float>{} << false;
    // A zero image width yields no packet but a non-empty error, since the click cannot be scaled.
    QTest::newRow("image without size") << position(2, 3, 4, 0, 0, 0, 480, -1) << int(TargetPacket::None)
                                        << QList<float>{} << true;
}

void TestSendRules::targetPackets()
{
    QFETCH(WindowPosition, picked);
    QFETCH(int, kind);
    QFETCH(QList<float>, values);
    QFETCH(bool, diagnosed);
    const TargetPacket packet = targetPacketFor(picked);
    QCOMPARE(int(packet.kind), kind);
    QCOMPARE(!packet.error.isEmpty(), diagnosed);
    // For a point only the first two values are compared; a box is compared as its whole value
    // list.
    if (packet.kind == TargetPacket::Point)
        QCOMPARE(QList<float>({packet.values[0], packet.values[1]}), values);
    else if (packet.kind == TargetPacket::Box)
        QCOMPARE(QList<float>(packet.values.begin(), packet.values.end()), values);
}

void TestSendRules::joystickLimits_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("label");
    // The label shows the limit with two decimals and the axis unit, m/s or rad/s for yaw,
    // followed by two spaces.
    QTest::newRow("x limit 2") << int(JoystickAxis::Vx) << "2" << "" << 2.0 << "当前速度: 2.00 m/s  ";
    QTest::newRow("z limit 1.5") << int(JoystickAxis::Vz) << "1.5" << "" << 1.5 << "当前速度: 1.50 m/s  ";
    QTest::newRow("yaw limit, rad/s") << int(JoystickAxis::YawRate) << "1.5707" << "" << 1.5707
                                      << "当前速度: 1.57 rad/s  ";
    // Zero is accepted. Negative, over 999, empty or non-numeric text is refused, and the refusal
    // names the axis's field.
    QTest::newRow("limit 0 kept as typed") << int(JoystickAxis::Vy) << "0" << "" << 0.0 << "当前速度: 0.00 m/s  ";
    QTest::newRow("empty yaw refused") << int(JoystickAxis::YawRate) << "" << "yaw最大角速度" << 0.0 << "";
    QTest::newRow("negative refused") << int(JoystickAxis::Vx) << "-1" << "x 轴最大速度" << 0.0 << "";
    QTest::newRow("beyond 999 refused") << int(JoystickAxis::Vy) << "1000" << "y 轴最大速度" << 0.0 << "";
    QTest::newRow("garbled refused") << int(JoystickAxis::Vz) << "fast" << "z 轴最大速度" << 0.0 << "";
}

void TestSendRules::joystickLimits()
{
    QFETCH(int, axis);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(double, limit);
    QFETCH(QString, label);
    const Built<double> built = joystickLimit(static_cast<JoystickAxis>(axis), typed);
    CHECK_REFUSAL(built, error);
    if (!error.isEmpty()) return;
    QCOMPARE(built.value, limit);
    // The label is built from the parsed value and checked only for accepted limits.
    QCOMPARE(joystickLimitLabel(static_cast<JoystickAxis>(axis), built.value), label);
}

void TestSendRules::arrivalSettings_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<float>("value");
    // Arrival time and distance are parsed as floats. Empty or negative text is refused, and the
    // refusal names the map field.
    QTest::newRow("arrival time 5 s") << int(ArrivalSetting::Time) << "5" << "" << 5.0f;
    QTest::newRow("arrival distance 0.25 m") << int(ArrivalSetting::Distance) << "0.25" << "" << 0.25f;
    QTest::newRow("empty distance refused") << int(ArrivalSetting::Distance) << "" << "平面地图到达距离" << 0.0f;
    QTest::newRow("negative time refused") << int(ArrivalSetting::Time) << "-3" << "平面地图到达时间" << 0.0f;
}

void TestSendRules::arrivalSettings()
{
    QFETCH(int, setting);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(float, value);
    const Built<float> built = arrivalSetting(static_cast<ArrivalSetting>(setting), typed);
    CHECK_REFUSAL(built, error);
    // Compared as float, so the typed 0.25 must parse to exactly 0.25f.
    if (error.isEmpty()) QCOMPARE(built.value, value);
}

QTEST_GUILESS_MAIN(TestSendRules)
#include "tst_sendrules.moc"
