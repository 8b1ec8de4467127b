// The status strip's texts and colours and the health light, for the states a
// UAV can report, read from the widgets after the status timer has run; and a
// vehicle's link lost and back, as the strip and the feedback list show it.
#include "legibility.h"
#include "stationfixture.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
// #FF0000 reaches only 3.7:1 on the dark strip: the strip draws the red that reads.
const QString kRed = QStringLiteral("color:#FF4D4D;");
// Compared as the whole style sheet, so this one matches a sheet with no trailing semicolon while
// kBatteryAmber, the same colour, matches one that has it.
const QString kFixAmber = QStringLiteral("color:#FFBF00");
const QString kBatteryAmber = QStringLiteral("color:#FFBF00;");
// A colour the test itself puts on the satellite-count label before any state arrives; rows that
// expect it show the strip left that label's sheet alone for that location source.
const QString kUntouched = QStringLiteral("color:#123456;");
// A marker, not a sheet: strip() swaps it for the control-state label's own sheet, read before any
// state is shown.
const QString kNormal = QStringLiteral("normal");
const QString kGrey = QStringLiteral("color:#808080;");
} // namespace

// Each test builds its own station, sends vehicle state or heartbeats, and reads labels, tooltips,
// the feedback list and message boxes from the main window.
class TestStatusStrip : public QObject
{
    Q_OBJECT
private slots:
    // One row per state to show: the raw values sent in the vehicle state, then the texts, sheets
    // and light tooltip the strip must show for them; an empty fault means the light has no
    // tooltip.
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
        // A fix of 6 with source 5 is the only RTK case left in normal colours; 5 and 4 turn the
        // fix label amber, and 4 also sets the light's tooltip.
        QTest::newRow("rtk fixed") << 5 << 6 << 12 << 0.85f << true << "RTK [ Valid ]" << kNormal << kNormal << "24.20 | 85%"
                                   << kNormal << "";
        QTest::newRow("rtk float") << 5 << 5 << 12 << 0.85f << true << "RTK [ Valid ]" << kFixAmber << kNormal << "24.20 | 85%"
                                   << kNormal << "";
        QTest::newRow("rtk dgps") << 5 << 4 << 12 << 0.85f << true << "RTK [ Valid ]" << kFixAmber << kNormal << "24.20 | 85%"
                                  << kNormal << "RTK异常";
        // Source 4 with fix 1 and 9 satellites paints both the fix and the satellite-count labels
        // red.
        QTest::newRow("gps no fix") << 4 << 1 << 9 << 0.85f << true << "GPS [ Valid ]" << kRed << kRed << "24.20 | 85%" << kNormal
                                    << "";
        QTest::newRow("gps 2d") << 4 << 2 << 10 << 0.85f << true << "GPS [ Valid ]" << kFixAmber << kNormal << "24.20 | 85%"
                                << kNormal << "";
        // With source 2 the satellite-count label keeps the test's own colour, so for this source
        // the strip does not restyle it.
        QTest::newRow("gazebo") << 2 << 0 << 3 << 0.85f << true << "GAZEBO [ Valid ]" << kNormal << kUntouched << "24.20 | 85%"
                                << kNormal << "";
        // A charge of 0.0 shows as "0%" in red; 0.22 below gives "22%" in amber; the voltage part
        // stays "24.20" for every row.
        QTest::newRow("no charge reading") << 2 << 0 << 3 << 0.0f << true << "GAZEBO [ Valid ]" << kNormal << kUntouched
                                           << "24.20 | 0%" << kRed << "";
        QTest::newRow("charge low") << 2 << 0 << 3 << 0.22f << true << "GAZEBO [ Valid ]" << kNormal << kUntouched
                                    << "24.20 | 22%" << kBatteryAmber << "";
        // One flag drives both odom_valid and connected, so this row checks "[ Invalid ]", the red
        // flight-controller label and the tooltip all together.
        QTest::newRow("px4 lost, odometry invalid") << 2 << 0 << 3 << 0.85f << false << "GAZEBO [ Invalid ]" << kNormal
                                                    << kUntouched << "24.20 | 85%" << kNormal << "PX4连接异常";
        // Source 7 gets a name, "VINS", from the strip's own table.
        QTest::newRow("strip's own source names") << 7 << 0 << 3 << 0.85f << true << "VINS [ Valid ]" << kNormal << kUntouched
                                                  << "24.20 | 85%" << kNormal << "";
        // A source number with no name in the table is shown as the number itself, here "40".
        QTest::newRow("source past the table") << 40 << 0 << 3 << 0.85f << true << "40 [ Valid ]" << kNormal << kUntouched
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
        // Lives for the whole test; linkLostAndBack reads its all() to check that no message box
        // was recorded.
        BoxRecorder boxes;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.tick(QStringLiteral("UAV1"));
        station.button("btnReconnect")->click();
        // Put on the satellite-count label before the first state, so a row expecting kUntouched
        // proves the strip never wrote that sheet.
        station.widget<QLabel>("uav_state_gps_num_text")->setStyleSheet(kUntouched);
        const QString normal = station.widget<QLabel>("uav_control_state_text")->styleSheet();
        // Turns kNormal into the sheet read just above and passes every real colour through as it
        // is.
        auto style = [&](const QString &expected) { return expected == kNormal ? normal : expected; };

        // The hub keys robots by id; robot 1 is the UAV1 just added, and the state below is sent
        // with id 1 as well.
        Robot *uav = station.hub()->robots.value(1);
        UavStateSource state(1);
        state.state.location_source = static_cast<uint8_t>(source);
        state.state.gps_status = static_cast<uint8_t>(fix);
        state.state.gps_num = static_cast<uint8_t>(satellites);
        // A fraction: 0.85 is shown as "85%" and 0.22 as "22%".
        state.state.battery_percetage = charge;
        state.state.odom_valid = healthy;
        state.state.connected = healthy;
        UAVControlState control{};
        control.uav_id = 1;
        // No control-state name is given for 9, so the label must show the bare number.
        control.control_state = 9;  // past the table
        // The control state goes in before the vehicle state, so both are in place when the strip
        // next refreshes.
        uav->setUAVControlState(control);
        uav->setUAVState(state.next());

        // Waits for the status timer to run; once the battery text matches, the other labels are
        // read at once.
        QTRY_COMPARE(station.text("uav_battery_text"), battery);
        QCOMPARE(station.text("uav_state_location_text"), location);
        QCOMPARE(station.text("uav_control_state_text"), QStringLiteral("9"));
        QCOMPARE(station.text("uav_state_gps_num_text"), QString::number(satellites));
        QCOMPARE(station.widget<QLabel>("uav_state_gps_status_text")->styleSheet(), style(fixStyle));
        QCOMPARE(station.widget<QLabel>("uav_state_gps_num_text")->styleSheet(), style(satelliteStyle));
        QCOMPARE(station.widget<QLabel>("uav_battery_text")->styleSheet(), style(batteryStyle));
        // The flight-controller label turns red only when the vehicle is unhealthy and otherwise
        // keeps the normal sheet.
        QCOMPARE(station.widget<QLabel>("uav_px4_connected_text")->styleSheet(), healthy ? normal : kRed);
        QCOMPARE(station.widget<QPushButton>("status_light")->toolTip(), fault);
    }

    // In the light look the strip's red and amber still stand out from it.
    void alertsReadInTheLightLook()
    {
        Station station;
        BoxRecorder boxes;
        // The light look is chosen before the vehicle is added, so every alert colour below is
        // drawn on the light background.
        station.button("radioButton_light_style")->click();
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.tick(QStringLiteral("UAV1"));
        station.button("btnReconnect")->click();
        UavStateSource state(1);
        state.state.location_source = 4;  // GPS
        state.state.gps_status = 2;       // amber
        state.state.gps_num = 3;          // red
        state.state.battery_percetage = 0.22f;  // amber
        state.state.connected = false;          // red
        station.hub()->robots.value(1)->setUAVState(state.next());

        // Waits until the status timer has shown this state before any colour is read.
        QTRY_COMPARE(station.text("uav_battery_text"), QStringLiteral("24.20 | 22%"));
        // The strip's background as the current look's palette gives it.
        const QColor background = station.widget<QWidget>("widgetTop2")->palette().color(QPalette::Window);
        for (const char *name : {"uav_state_gps_status_text", "uav_state_gps_num_text", "uav_battery_text", "uav_px4_connected_text"}) {
            auto *label = station.widget<QLabel>(name);
            // Makes sure each label carries an alert colour of its own and not the normal sheet,
            // so the contrast check is measuring the warning colour.
            QVERIFY2(label->styleSheet().startsWith(QLatin1String("color:#")), name);
            // Measured against the strip's background; the failure message gives both colours by
            // name.
            const QColor text = label->palette().color(QPalette::WindowText);
            QVERIFY2(Legibility::contrastRatio(text, background) >= Legibility::kMinimumContrast,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(name, text.name(), background.name())));
        }
    }

    // The current vehicle stops sending heartbeats and later sends again: the
    // strip greys its values while the link is down and says so on the
    // flight-controller label, and the feedback list tells each change once.
    void linkLostAndBack()
    {
        // Sends the heartbeats and states by multicast, as a vehicle would on the network.
        VehiclePeer peer;
        Station station;
        BoxRecorder boxes;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.tick(QStringLiteral("UAV1"));
        station.button("btnReconnect")->click();
        QCOMPARE(station.comboItems(), QStringList{QStringLiteral("UAV1")});

        UavStateSource uav(1);
        // Its text names one ROS node, which is the single entry the node list shows again once
        // the link is back.
        const Heartbeat beat{1, "CPUUsage:12.5,rosnode:/mavros"};
        QTimer vehicle;
        connect(&vehicle, &QTimer::timeout, this, [&] {
            peer.sendMulticast(beat, 1);
            peer.sendMulticast(uav.next(), 1);
        });
        // A heartbeat and a state every 200 ms keep the link quality up until the timer is
        // stopped.
        vehicle.start(200);
        auto *connectedLabel = station.widget<QLabel>("uav_px4_connected_text");
        auto *x = station.widget<QLabel>("label_x");
        auto *light = station.widget<QPushButton>("status_light");
        QTRY_COMPARE_WITH_TIMEOUT(connectedLabel->text(), QStringLiteral("已连接"), 5000);
        QTRY_COMPARE(light->toolTip(), QString());
        // The x label's look with the link up, kept to check that grey is added to it and later
        // taken off.
        const QString xLook = x->styleSheet();
        const QString normal = station.widget<QLabel>("uav_control_state_text")->styleSheet();
        QVERIFY(!xLook.contains(kGrey));

        // Silence: within a few seconds the link quality falls to 0.
        vehicle.stop();
        // Up to 8 s, because the loss is only reported once the link quality has fallen to 0 with
        // no heartbeats coming in.
        QTRY_COMPARE_WITH_TIMEOUT(connectedLabel->text(), QStringLiteral("通信中断"), 8000);
        QCOMPARE(light->toolTip(), QStringLiteral("心跳包异常"));
        for (const char *name : {"uav_px4_connected_text", "uav_state_armed_text", "uav_battery_text", "uav_state_location_text",
                                 "uav_state_gps_status_text", "uav_control_state_text", "label_x", "label_lat_text"})
            QVERIFY2(station.widget<QLabel>(name)->styleSheet().endsWith(kGrey), name);
        // Grey is appended to the label's own sheet rather than replacing it, so taking it off
        // gives back the exact look.
        QCOMPARE(x->styleSheet(), xLook + kGrey);  // its own look, greyed
        QCOMPARE(x->text(), QStringLiteral("1.50"));  // the last value stays readable
        // While the link is down the node list is empty; it fills again after the vehicle returns.
        QCOMPARE(station.widget<QListWidget>("rosnode_listWidget")->count(), 0);
        QTRY_COMPARE(feedbackLines(station.window, {QStringLiteral("UAV1 通信中断")}).size(), 1);
        const QString lost = feedbackLines(station.window, {QStringLiteral("UAV1 通信中断")}).first();
        // A loss is logged as a station warning; the line starts with two spaces before the
        // bracket.
        QVERIFY2(lost.startsWith(QStringLiteral("  [Station WARN ")), qPrintable(lost));
        // 2.5 s more without heartbeats must add no second loss line: one loss, one line.
        QTest::qWait(2500);
        QCOMPARE(feedbackLines(station.window, {QStringLiteral("UAV1 通信中断")}).size(), 1);  // once per loss
        QVERIFY(feedbackLines(station.window, {QStringLiteral("通信恢复")}).isEmpty());

        // The vehicle sends again: live values, normal looks, one INFO line.
        vehicle.start(200);
        QTRY_COMPARE_WITH_TIMEOUT(connectedLabel->text(), QStringLiteral("已连接"), 5000);
        // Recovery writes exactly one INFO line, and the loss line count stays 1 after it.
        QTRY_COMPARE(feedbackLines(station.window, {QStringLiteral("UAV1 通信恢复")}).size(), 1);
        QVERIFY(feedbackLines(station.window, {QStringLiteral("UAV1 通信恢复")}).first().startsWith(QStringLiteral("  [Station INFO ")));
        // With the link back, grey comes off: every sheet checked matches, exactly, the one it had
        // before the loss.
        QCOMPARE(x->styleSheet(), xLook);
        QCOMPARE(connectedLabel->styleSheet(), normal);
        QCOMPARE(station.widget<QLabel>("uav_control_state_text")->styleSheet(), normal);
        QTRY_COMPARE(station.widget<QListWidget>("rosnode_listWidget")->count(), 1);
        QCOMPARE(feedbackLines(station.window, {QStringLiteral("UAV1 通信中断")}).size(), 1);
        // Neither the loss nor the recovery opened a message box.
        QVERIFY(boxes.all().isEmpty());
    }

    // 20 s of a charge flapping across the warning and re-arm marks, one data
    // tick a second, run faster than real time: each warning level of the
    // vehicle has one box, the one first opened, raised again each time;
    // once the operator closes it the next warning opens a new one.
    void flappingChargeLeavesOneBoxPerWarning()
    {
        Station station;
        // Shown, since the boxes lambda only counts visible boxes.
        station.window.show();
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.add(QStringLiteral("UAV2"), QStringLiteral("127.0.0.1"));
        UavStateSource uav1(1);
        UavStateSource uav2(2);
        // The 20% warning text for UAV1; the first tick's 22% raises the separate 25% warning.
        const QString low = QStringLiteral("UAV1电量不足20%，请尽快降落!");
        // Visible message boxes under the main window whose text matches exactly, so each vehicle
        // and each warning level is counted on its own.
        const auto boxes = [&station](const QString &text) {
            QList<QMessageBox *> shown;
            for (QMessageBox *box : station.window.findChildren<QMessageBox *>())
                if (box->isVisible() && box->text() == text)
                    shown << box;
            return shown;
        };
        // The window's one-second timers (data refresh, settings watch), each
        // tick of them run at once.
        QList<QTimer *> seconds;
        // Only the window's direct child timers with a 1000 ms interval; firing their timeout
        // signal by hand runs a second of the window's work at once.
        for (QTimer *timer : station.window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->interval() == 1000)
                seconds << timer;
        // With no timer found, tick would send states that the window never processes.
        QVERIFY(!seconds.isEmpty());
        // Feeds both vehicles a new state through the hub slot, then runs one window second, with
        // no real waiting.
        const auto tick = [&](float charge1, float charge2) {
            uav1.state.battery_percetage = charge1;
            uav2.state.battery_percetage = charge2;
            station.hub()->slotUavState(uav1.next());
            station.hub()->slotUavState(uav2.next());
            for (QTimer *timer : seconds)
                QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        };
        tick(0.22f, 0.85f);
        QCOMPARE(boxes(QStringLiteral("UAV1电量不足25%，请尽快降落!")).size(), 1);
        QMessageBox *first = nullptr;
        for (int second = 1; second < 20; ++second) {
            // Odd seconds send 0.19, below 20%, and even seconds 0.30, above the re-arm mark:
            // seconds 1, 3, …, 19 give 10 warnings in all.
            tick(second % 2 ? 0.19f : 0.30f, 0.85f);
            // Keeps the first 20% box that appears; every later warning must raise this same box.
            if (!first && !boxes(low).isEmpty())
                first = boxes(low).first();
        }
        QVERIFY(first);
        QCOMPARE(boxes(low), QList<QMessageBox *>{first});
        // Not modal, so the data ticks and timers keep running while the box stays open.
        QVERIFY(!first->isModal());
        QCOMPARE(first->parentWidget(), &station.window);
        // The 25% box is still the one box for its level, as after the first tick.
        QCOMPARE(boxes(QStringLiteral("UAV1电量不足25%，请尽快降落!")).size(), 1);
        // The feedback list keeps every warning given.
        QCOMPARE(feedbackLines(station.window, {low}).size(), 10);

        // Another vehicle's warning is a box of its own.
        tick(0.30f, 0.15f);
        QCOMPARE(boxes(QStringLiteral("UAV2电量不足20%，请尽快降落!")).size(), 1);
        QCOMPARE(boxes(low).size(), 1);

        // Becomes null if closing the box also destroys it.
        QPointer<QMessageBox> closed = first;
        first->close();
        // UAV1 was re-armed at 0.30 on the last tick, so 0.19 warns again.
        tick(0.19f, 0.15f);
        QCOMPARE(boxes(low).size(), 1);
        // A new box may reuse a freed address, so either a different pointer or a destroyed old
        // box shows that a new box was opened.
        QVERIFY(boxes(low).first() != first || closed.isNull());
        QVERIFY(boxes(low).first()->isVisible());
    }
};

QTEST_MAIN(TestStatusStrip)
#include "tst_statusstrip.moc"
