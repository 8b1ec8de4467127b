// Runs in a private network namespace: the test vehicle listens on 127.0.0.1:8889.
#include "recordfiller.h"
#include "vehiclepeer.h"
#include "wcommunicationbridge.h"

#include <QElapsedTimer>
#include <QtTest>

class TestSendBridge : public QObject
{
    Q_OBJECT
private slots:
    void backToBackSendsArriveInOrder();
    void ugvEncodesWithUnsignedKey();
    void reconnectsAfterVehicleDropsConnection();
    void staleFrameIsDropped();
    void oversizedRecordSendsNothing();
    void unreachableVehicleDoesNotHangDestruction();
    void lastSendBeforeDeletionGoesOut();
};

template <class R> static void send(WCommunicationBridge &b, const R &r)
{
    emit b.sendMsg(b.encodeMsg(1, r, static_cast<uint8_t>(b.id)));
}

void TestSendBridge::backToBackSendsArriveInOrder()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(2, "127.0.0.1");
    // Encoded in a row before the bridge thread sends any of them.
    SwarmCommand a = filledRecord<SwarmCommand>(100, 16);
    ModeSelection b = filledRecord<ModeSelection>();
    send(bridge, a);
    send(bridge, b);
    for (int i = 0; i < 10; ++i) {
        UAVCommand c;
        c.Command_ID = static_cast<uint32_t>(i);
        send(bridge, c);
    }
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 12, 5000);
    SwarmCommand gotA;
    ModeSelection gotB;
    QVERIFY(vehicle.received[0].as(gotA));
    QVERIFY(vehicle.received[1].as(gotB));
    QCOMPARE(gotA, a);
    QCOMPARE(gotB, b);
    for (int i = 0; i < 10; ++i) {
        UAVCommand c;
        QVERIFY(vehicle.received[2 + i].as(c));
        QCOMPARE(c.Command_ID, uint32_t(i));
        QCOMPARE(vehicle.received[2 + i].key, 2);
    }
    QCOMPARE(vehicle.malformed, 0);
}

void TestSendBridge::ugvEncodesWithUnsignedKey()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(-3, "127.0.0.1");
    QCOMPARE(int(bridge.id), -3);
    QCOMPARE(bridge.linkId, -3);
    send(bridge, filledRecord<UGVCommand>());
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, 5000);
    QCOMPARE(uint8_t(vehicle.received[0].bytes[3]), uint8_t(253));
    QCOMPARE(vehicle.received[0].key, -3);
}

void TestSendBridge::reconnectsAfterVehicleDropsConnection()
{
    auto vehicle = std::make_unique<VehiclePeer>();
    QVERIFY(vehicle->listen());
    WCommunicationBridge bridge(1, "127.0.0.1");
    send(bridge, GimbalService{1, true});
    QTRY_COMPARE_WITH_TIMEOUT(vehicle->received.size(), 1, 5000);
    vehicle.reset();  // the vehicle restarts
    vehicle = std::make_unique<VehiclePeer>();
    QVERIFY(vehicle->listen());
    send(bridge, GimbalService{2, false});
    QTRY_COMPARE_WITH_TIMEOUT(vehicle->received.size(), 1, 5000);
    GimbalService got;
    QVERIFY(vehicle->received[0].as(got));
    QCOMPARE(int(got.service), 2);
}

void TestSendBridge::staleFrameIsDropped()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(1, "127.0.0.1");
    UAVCommand land;
    land.Agent_CMD = 3;
    const int length = bridge.encodeMsg(1, land, 1);
    QTest::qWait(static_cast<int>(Communication::kSendMaxAge.count()) + 200);
    emit bridge.sendMsg(length);
    UAVCommand fresh;
    fresh.Agent_CMD = 2;
    send(bridge, fresh);
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(vehicle.received.size(), 1);
    UAVCommand got;
    QVERIFY(vehicle.received[0].as(got));
    QCOMPARE(int(got.Agent_CMD), 2);
}

void TestSendBridge::oversizedRecordSendsNothing()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(1, "127.0.0.1");
    ParamSettings huge = filledRecord<ParamSettings>(200, 100);
    QCOMPARE(bridge.encodeMsg(1, huge, 1), -1);
    emit bridge.sendMsg(-1);
    send(bridge, GimbalParamSet{"zoom", 2.5});
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, 5000);
    QCOMPARE(vehicle.received[0].type, int(MSG_GIMBAL_PARAM_SET));
}

void TestSendBridge::unreachableVehicleDoesNotHangDestruction()
{
    QElapsedTimer timer;
    timer.start();
    {
        WCommunicationBridge bridge(1, "127.0.0.1");  // nobody listens: refused
        for (int i = 0; i < 50; ++i) send(bridge, UAVCommand{});
    }
    QVERIFY2(timer.elapsed() < 5000, "destroying a bridge with queued sends must not hang");
}

// A vehicle deleted right after its disconnect was handed over is still told.
void TestSendBridge::lastSendBeforeDeletionGoesOut()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    {
        WCommunicationBridge bridge(1, "127.0.0.1");
        send(bridge, filledRecord<ModeSelection>());
    }
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, 5000);
    ModeSelection got;
    QVERIFY(vehicle.received[0].as(got));
    QCOMPARE(got, filledRecord<ModeSelection>());
}

QTEST_GUILESS_MAIN(TestSendBridge)
#include "tst_sendbridge.moc"
