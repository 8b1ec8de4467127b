// Deleting vehicles while they keep sending: the main window lets go of the
// current vehicle before the hub deletes it and never reads it afterwards.
// CI runs it under AddressSanitizer, which catches any late read.
#include "stationfixture.h"

#include <QTimer>

class TestVehicleDelete : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The flood makes the hub and the video threads write diagnostics from
        // several threads; they go straight to stderr, past the test logger.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                fprintf(stderr, "%s\n", qPrintable(text));
        });
    }

    void deleteCurrentWhileStatesArrive()
    {
        VehiclePeer peer;
        QVERIFY(peer.listen());
        Station station;
        BoxRecorder boxes;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.add(QStringLiteral("UAV2"), QStringLiteral("127.0.0.1"));
        station.button("select_all_id_checkbox")->click();
        station.button("btnReconnect")->click();
        QCOMPARE(station.vehicles()->currentText(), QStringLiteral("UAV1"));

        // Both vehicles flood the station with everything the window shows.
        UavStateSource first(1), second(2);
        second.state.position = {8, 9, 10};
        UAVCommand echo{};
        echo.Agent_CMD = 4;
        echo.Move_mode = 3;
        echo.position_ref = {1, 2, 3};
        ParamSettings params{};
        params.module = 1;
        params.params = {{0, "/communication_bridge/geo_fence/x_max", "5"}};
        QTimer flood;
        connect(&flood, &QTimer::timeout, this, [&] {
            for (int key : {1, 2}) {
                UavStateSource &source = key == 1 ? first : second;
                peer.sendMulticast(source.next(), key);
                peer.sendMulticast(echo, key);
                peer.sendMulticast(params, key);
                peer.sendMulticast(TextInfo{1700000000, 0, "tick", ""}, key);
            }
        });
        flood.start(5);
        QTRY_COMPARE_WITH_TIMEOUT(station.text("label_x"), QStringLiteral("1.50"), 5000);

        // A row click does not stop the strip.
        station.clickRow(QStringLiteral("UAV1"));
        first.state.position[0] = 2.5f;
        QTRY_COMPARE(station.text("label_x"), QStringLiteral("2.50"));

        station.button("btnDeleteRobot")->click();
        QVERIFY(!station.hub()->robots.contains(1));
        QCOMPARE(station.comboItems(), QStringList{QStringLiteral("UAV2")});
        QCOMPARE(station.table()->rowCount(), 1);
        QTRY_COMPARE(station.text("label_x"), QStringLiteral("8.00"));
        QTest::qWait(1000);

        // The last vehicle goes too: no current vehicle is left.
        station.clickRow(QStringLiteral("UAV2"));
        station.button("btnDeleteRobot")->click();
        QVERIFY(station.hub()->robots.isEmpty());
        QCOMPARE(station.vehicles()->count(), 0);
        QTest::qWait(1500);
        flood.stop();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(station.text("label_x"), QStringLiteral("8.00"));
        // Each deleted vehicle was told it is disconnected.
        QTRY_COMPARE(receivedOf<ModeSelection>(peer).size(), 4);
    }

    void parameterSetsStayWithTheirVehicle()
    {
        VehiclePeer peer;
        Station station;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.add(QStringLiteral("UAV2"), QStringLiteral("127.0.0.1"));
        // No vehicle is connected, so none is current: the set is kept anyway.
        ParamSettings params{};
        params.module = 2;
        params.params = {{1, "/communication_bridge/heartbeat", "1.5"}};
        Robot *uav2 = station.hub()->robots.value(2);
        QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(params, 2), uav2->getParamSettings(2) == params), 5000);
        QVERIFY(station.hub()->robots.value(1)->getParamSettings(2).params.empty());
    }
};

QTEST_MAIN(TestVehicleDelete)
#include "tst_vehicledelete.moc"
