#include "commandnumbering.h"
#include "joysticklimits.h"
#include "panelfixtures.h"
#include "targetpacket.h"

#include <QtTest>

Q_DECLARE_METATYPE(WindowPosition)

class TestSendRules : public QObject
{
    Q_OBJECT
private slots:
    void numbering_data();
    void numbering();
    void numberingSequences();
    void vehicleKinds_data();
    void vehicleKinds();
    void targetPackets_data();
    void targetPackets();
    void joystickLimits_data();
    void joystickLimits();
    void arrivalSettings_data();
    void arrivalSettings();
};

void TestSendRules::numbering_data()
{
    QTest::addColumn<uint>("counter");
    QTest::addColumn<uint>("echo");
    QTest::addColumn<bool>("hasEcho");
    QTest::addColumn<uint>("id");
    QTest::addColumn<uint>("next");
    QTest::newRow("fresh vehicle") << 0u << 0u << false << 0u << 1u;
    QTest::newRow("no echo yet, counter runs") << 2u << 0u << false << 2u << 3u;
    QTest::newRow("echo ahead after a restart: one past it") << 0u << 500u << true << 501u << 502u;
    QTest::newRow("echo equal to the counter") << 20u << 20u << true << 21u << 22u;
    QTest::newRow("echo of the last command sent") << 21u << 20u << true << 21u << 22u;
    QTest::newRow("stale echo changes nothing") << 20u << 7u << true << 20u << 21u;
    QTest::newRow("echo 0 of a first command") << 0u << 0u << true << 1u << 2u;
    QTest::newRow("compared as unsigned") << 5u << 0x80000000u << true << 0x80000001u << 0x80000002u;
}

void TestSendRules::numbering()
{
    QFETCH(uint, counter);
    QFETCH(uint, echo);
    QFETCH(bool, hasEcho);
    QFETCH(uint, id);
    QFETCH(uint, next);
    const CommandNumber n = numberCommand(counter, echo, hasEcho);
    QCOMPARE(n.id, uint32_t(id));
    QCOMPARE(n.nextCounter, uint32_t(next));
}

void TestSendRules::numberingSequences()
{
    // Ten hold copies to a vehicle that echoed 41: 42 .. 51, then a UGV-style
    // command (no echo read) on the same counter carries 52.
    uint32_t counter = 0;
    QList<uint32_t> ids;
    for (int i = 0; i < 10; ++i) {
        const CommandNumber n = numberCommand(counter, 41, true);
        ids << n.id;
        counter = n.nextCounter;
    }
    QList<uint32_t> expected;
    for (uint32_t id = 42; id <= 51; ++id) expected << id;
    QCOMPARE(ids, expected);
    QCOMPARE(numberCommand(counter, 0, false).id, uint32_t(52));
}

void TestSendRules::vehicleKinds_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("UAV command to a UAV") << 1 << int(VehicleKind::UAV) << "";
    QTest::newRow("UGV command to a UGV") << -1 << int(VehicleKind::UGV) << "";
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
    const QString refusal = vehicleRefusal(vehicleOf(vehicle), static_cast<VehicleKind>(kind));
    if (error.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(error), qPrintable(refusal));
}

namespace {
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
    QTest::newRow("clicked point as a fraction") << position(2, 320, 240, 0, 0, 640, 480, -1)
                                                 << int(TargetPacket::Point) << QList<float>{0.5f, 0.5f} << false;
    QTest::newRow("cancel") << position(2, 320, 240, 0, 0, 640, 480, -2) << int(TargetPacket::Point)
                            << QList<float>{-1, -1} << false;
    QTest::newRow("drawn box: origin and centre") << position(1, 100, 50, 40, 20, 0, 0, 0)
                                                  << int(TargetPacket::Box) << QList<float>{100, 50, 120, 60}
                                                  << false;
    QTest::newRow("box dragged up and left") << position(1, 100, 50, -40, -20, 0, 0, 0)
                                             << int(TargetPacket::Box) << QList<float>{100, 50, 80, 40} << false;
    QTest::newRow("detection box: record only") << position(3, 0, 0, 0, 0, 200, 100, 7)
                                                << int(TargetPacket::None) << QList<float>{} << false;
    QTest::newRow("point with a track id: record only") << position(2, 3, 4, 0, 0, 640, 480, 5)
                                                        << int(TargetPacket::None) << QList<float>{} << false;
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
    QTest::newRow("x limit 2") << int(JoystickAxis::Vx) << "2" << "" << 2.0 << "当前速度: 2.00 m/s  ";
    QTest::newRow("z limit 1.5") << int(JoystickAxis::Vz) << "1.5" << "" << 1.5 << "当前速度: 1.50 m/s  ";
    QTest::newRow("yaw limit, rad/s") << int(JoystickAxis::YawRate) << "1.5707" << "" << 1.5707
                                      << "当前速度: 1.57 rad/s  ";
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
    QCOMPARE(joystickLimitLabel(static_cast<JoystickAxis>(axis), built.value), label);
}

void TestSendRules::arrivalSettings_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<float>("value");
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
    if (error.isEmpty()) QCOMPARE(built.value, value);
}

QTEST_GUILESS_MAIN(TestSendRules)
#include "tst_sendrules.moc"
