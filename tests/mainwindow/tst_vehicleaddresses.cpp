// Which sender addresses the real window accepts for a registered vehicle, and
// what the operator sees when records come from the wrong one.
#include "arrivaldeadline.h"
#include "stationfixture.h"

#include <QProcess>

class TestVehicleAddresses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A second address of this computer, as a network interface would have.
        QCOMPARE(QProcess::execute(QStringLiteral("ip"), {"addr", "add", "127.0.0.5/8", "dev", "lo"}), 0);
    }

    void vehicleOnThisComputerIsHeardFromAnyOfItsAddresses()
    {
        Station station;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        Robot *uav = station.hub()->robots.value(1);
        QVERIFY(uav);
        UavStateSource source(1);
        VehiclePeer peer;
        QTRY_VERIFY_WITH_TIMEOUT(
            (peer.sendMulticastBytesFrom(VehiclePeer::frame(source.next(), 1), QHostAddress(QStringLiteral("127.0.0.5"))),
             uav->getUAVState().stamp_sec > 0),
            kArrivalDeadlineMs);
        QVERIFY(feedbackLines(station.window).filter(QStringLiteral("不符")).isEmpty());
    }

    void otherAddressIsDroppedWithOneWarning()
    {
        Station station;
        station.add(QStringLiteral("UAV2"), QStringLiteral("127.0.0.2"));
        Robot *uav = station.hub()->robots.value(2);
        UavStateSource source(2);
        VehiclePeer peer;
        // The receive threads start with the event loop: the right address is heard first.
        QTRY_VERIFY_WITH_TIMEOUT(
            (peer.sendMulticastBytesFrom(VehiclePeer::frame(source.next(), 2), QHostAddress(QStringLiteral("127.0.0.2"))),
             uav->getUAVState().stamp_sec > 0),
            kArrivalDeadlineMs);
        QTest::qWait(100);
        const int32_t heard = uav->getUAVState().stamp_sec;
        for (int i = 0; i < 20; ++i) {
            peer.sendMulticastBytesFrom(VehiclePeer::frame(source.next(), 2), QHostAddress(QStringLiteral("127.0.0.3")));
            QTest::qWait(50);
        }
        const QString expected = QStringLiteral("UAV2 的消息来自 127.0.0.3，与登记的地址 127.0.0.2 不符，已丢弃");
        QTRY_COMPARE_WITH_TIMEOUT(feedbackLines(station.window).filter(expected).size(), 1, kArrivalDeadlineMs);
        QVERIFY(feedbackLines(station.window).filter(expected).first().startsWith(QStringLiteral("  [Station WARN ")));
        QTest::qWait(1200);
        QCOMPARE(feedbackLines(station.window).filter(expected).size(), 1);  // once per 10 s
        QCOMPARE(uav->getUAVState().stamp_sec, heard);
    }
};

QTEST_MAIN(TestVehicleAddresses)
#include "tst_vehicleaddresses.moc"
