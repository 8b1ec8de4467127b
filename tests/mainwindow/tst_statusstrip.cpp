// The status strip's texts and colours and the health light, for the states a
// UAV can report, read from the widgets after the status timer has run.
#include "stationfixture.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {
const QString kRed = QStringLiteral("color:#FF0000;");
const QString kFixAmber = QStringLiteral("color:#FFBF00");
const QString kBatteryAmber = QStringLiteral("color:#FFBF00;");
const QString kUntouched = QStringLiteral("color:#123456;");
const QString kNormal = QStringLiteral("normal");
} // namespace

class TestStatusStrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
    }

    void strip_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("fix");
        QTest::addColumn<int>("satellites");
        QTest::addColumn<float>("charge");
        QTest::addColumn<bool>("healthy");  // odometry valid and PX4 connected
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("fixStyle");
        QTest::addColumn<QString>("satelliteStyle");
        QTest::addColumn<QString>("battery");
        QTest::addColumn<QString>("batteryStyle");
        QTest::addColumn<QString>("fault");
        QTest::newRow("rtk fixed") << 5 << 6 << 12 << 0.85f << true << "RTK [ Valid ]" << kNormal << kNormal << "24.20 | 85%"
                                   << kNormal << "";
        QTest::newRow("rtk float") << 5 << 5 << 12 << 0.85f << true << "RTK [ Valid ]" << kFixAmber << kNormal << "24.20 | 85%"
                                   << kNormal << "";
        QTest::newRow("rtk dgps") << 5 << 4 << 12 << 0.85f << true << "RTK [ Valid ]" << kFixAmber << kNormal << "24.20 | 85%"
                                  << kNormal << "RTK异常";
        QTest::newRow("gps no fix") << 4 << 1 << 9 << 0.85f << true << "GPS [ Valid ]" << kRed << kRed << "24.20 | 85%" << kNormal
                                    << "";
        QTest::newRow("gps 2d") << 4 << 2 << 10 << 0.85f << true << "GPS [ Valid ]" << kFixAmber << kNormal << "24.20 | 85%"
                                << kNormal << "";
        QTest::newRow("gazebo") << 2 << 0 << 3 << 0.85f << true << "GAZEBO [ Valid ]" << kNormal << kUntouched << "24.20 | 85%"
                                << kNormal << "";
        QTest::newRow("no charge reading") << 2 << 0 << 3 << 0.0f << true << "GAZEBO [ Valid ]" << kNormal << kUntouched
                                           << "24.20 | 0%" << kRed << "";
        QTest::newRow("charge low") << 2 << 0 << 3 << 0.22f << true << "GAZEBO [ Valid ]" << kNormal << kUntouched
                                    << "24.20 | 22%" << kBatteryAmber << "";
        QTest::newRow("px4 lost, odometry invalid") << 2 << 0 << 3 << 0.85f << false << "GAZEBO [ Invalid ]" << kNormal
                                                    << kUntouched << "24.20 | 85%" << kNormal << "PX4连接异常";
        QTest::newRow("source past the table") << 40 << 0 << 3 << 0.85f << true << "UNKNOW [ Valid ]" << kNormal << kUntouched
                                               << "24.20 | 85%" << kNormal << "";
    }

    void strip()
    {
        QFETCH(int, source);
        QFETCH(int, fix);
        QFETCH(int, satellites);
        QFETCH(float, charge);
        QFETCH(bool, healthy);
        QFETCH(QString, location);
        QFETCH(QString, fixStyle);
        QFETCH(QString, satelliteStyle);
        QFETCH(QString, battery);
        QFETCH(QString, batteryStyle);
        QFETCH(QString, fault);
        Station station;
        BoxRecorder boxes;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.tick(QStringLiteral("UAV1"));
        station.button("btnReconnect")->click();
        station.widget<QLabel>("uav_state_gps_num_text")->setStyleSheet(kUntouched);
        const QString normal = station.widget<QLabel>("uav_control_state_text")->styleSheet();
        auto style = [&](const QString &expected) { return expected == kNormal ? normal : expected; };

        Robot *uav = station.hub()->robots.value(1);
        UavStateSource state(1);
        state.state.location_source = static_cast<uint8_t>(source);
        state.state.gps_status = static_cast<uint8_t>(fix);
        state.state.gps_num = static_cast<uint8_t>(satellites);
        state.state.battery_percetage = charge;
        state.state.odom_valid = healthy;
        state.state.connected = healthy;
        UAVControlState control{};
        control.uav_id = 1;
        control.control_state = 9;  // past the table
        uav->setUAVControlState(control);
        uav->setUAVState(state.next());

        QTRY_COMPARE(station.text("uav_battery_text"), battery);
        QCOMPARE(station.text("uav_state_location_text"), location);
        QCOMPARE(station.text("uav_control_state_text"), QStringLiteral("9"));
        QCOMPARE(station.text("uav_state_gps_num_text"), QString::number(satellites));
        QCOMPARE(station.widget<QLabel>("uav_state_gps_status_text")->styleSheet(), style(fixStyle));
        QCOMPARE(station.widget<QLabel>("uav_state_gps_num_text")->styleSheet(), style(satelliteStyle));
        QCOMPARE(station.widget<QLabel>("uav_battery_text")->styleSheet(), style(batteryStyle));
        QCOMPARE(station.widget<QLabel>("uav_px4_connected_text")->styleSheet(), healthy ? normal : kRed);
        QCOMPARE(station.widget<QPushButton>("status_light")->toolTip(), fault);
    }

private:
    QTemporaryDir home;
};

QTEST_MAIN(TestStatusStrip)
#include "tst_statusstrip.moc"
