// The vehicle list end to end over loopback: registration, connection, the
// status strip, health light, tables and feedback lines fed by a real peer,
// battery warnings, questions before a link is cut, and modify.
#include "modalwatch.h"
#include "stationfixture.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {
// The exact style sheet the status light must carry while the current vehicle is healthy; it is
// compared as a whole string, so any change to the window's healthy style, even in spacing, must
// be made here too.
const QString kHealthy = QStringLiteral("QPushButton{border:1px solid #33E0FF;border-radius:6px;background:#33E0FF;}");
// The exact question expected before the link to UAV1 is cut while it reports command control; the
// recorded warning boxes must equal a list holding only this text, so it must match character for
// character.
const QString kCommandControlQuestion =
    QStringLiteral("当前控制模式：COMMAND CONTROL,ID:1,强行断开连接可能会导致飞机失控。是否断开？");

// Looks through every QTableWidget below the given widget, at any depth because findChildren
// searches recursively by default, for a cell whose text equals the given text exactly. Returns
// false when there are no tables or no cell matches.
bool tableShows(QWidget *tables, const QString &text)
{
    const QList<QTableWidget *> all = tables->findChildren<QTableWidget *>();
    for (QTableWidget *table : all)
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->item(r, c) && table->item(r, c)->text() == text)
                    return true;
    return false;
}
} // namespace

// Drives the real window over loopback through the Station fixture and a VehiclePeer. Each slot
// builds its own peer and station.
class TestVehicleList : public QObject
{
    Q_OBJECT
private slots:
    // One long scenario whose checks depend on what came before. For example, the count of
    // ModeSelection frames grows from the two sent on connect to four after disconnect, and the
    // strip's last UGV value of 4.00 is what the final check expects to stay.
    void fleetOverLoopback()
    {
        VehiclePeer peer;
        // The peer listens only in tests that read back what the station sends, through
        // receivedOf.
        QVERIFY(peer.listen());
        Station station;
        BoxRecorder boxes;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.add(QStringLiteral("UGV2"), QStringLiteral("127.0.0.1"));
        QCOMPARE(station.table()->rowCount(), 2);
        QCOMPARE(station.table()->item(1, 2)->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(station.widget<QLineEdit>("lineEdit_name")->text().isEmpty());
        // Registering a vehicle connects nothing: the list of current vehicles stays empty until
        // connect is clicked.
        QCOMPARE(station.vehicles()->count(), 0);

        station.button("select_all_id_checkbox")->click();
        station.button("btnReconnect")->click();
        // Frames arrive asynchronously, hence QTRY; one ModeSelection is expected for each ticked
        // vehicle, and select-all ticked both.
        QTRY_COMPARE(receivedOf<ModeSelection>(peer).size(), 2);
        const auto connects = receivedOf<ModeSelection>(peer);
        // Each pair holds the peer's key and the selection, with UAV1 under key 1 and UGV2 under
        // key -2. The third argument of linkSelection is 0 here and 1 in the frames sent on
        // disconnect.
        QVERIFY(connects.contains(qMakePair(1, linkSelection(1, 1, 0))));
        QVERIFY(connects.contains(qMakePair(-2, linkSelection(2, 254, 0))));
        // Key order: UGVs first; the first item became current.
        QCOMPARE(station.comboItems(), (QStringList{QStringLiteral("UGV2"), QStringLiteral("UAV1")}));
        // With UGV2 current, page 1 is shown; making UAV1 current below switches it to page 0.
        QCOMPARE(station.widget<QStackedWidget>("stackedWidget_2")->currentIndex(), 1);

        // Both keep their link up. Vehicles on one address share the link
        // quality of the first in key order, here UGV2.
        const Heartbeat beat{1, "CPUUsage:12.5,rosnode:/uav_control,rosnode:/mavros"};
        // Heartbeats every 200 ms keep both links up for the rest of the scenario, including the
        // long wait for stale data. The heartbeat text is read back as the CPU label, 12.50%, and
        // as two node list items with /mavros second.
        QTimer beats;
        connect(&beats, &QTimer::timeout, this, [&] {
            peer.sendMulticast(beat, 1);
            peer.sendMulticast(beat, -2);
        });
        beats.start(200);

        // Index 1 is UAV1, because the combo lists UGV2 first.
        station.vehicles()->setCurrentIndex(1);
        QCOMPARE(station.widget<QStackedWidget>("stackedWidget_2")->currentIndex(), 0);
        UavStateSource uav(1);
        // Each retry sends a fresh state from uav.next() and then tests the label, since a single
        // frame may arrive before the window is ready for it. The values checked below are how the
        // window shows UavStateSource's state.
        QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(uav.next(), 1), station.text("label_x") == QLatin1String("1.50")), 5000);
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1),
                     station.text("label_cpu") == QStringLiteral("机载电脑CPU使用: 12.50%")));
        auto *nodes = station.widget<QListWidget>("rosnode_listWidget");
        QCOMPARE(nodes->count(), 2);
        QCOMPARE(nodes->item(1)->text(), QStringLiteral("/mavros"));
        auto *light = station.widget<QPushButton>("status_light");
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1), light->styleSheet() == kHealthy));
        QCOMPARE(light->toolTip(), QString());
        QCOMPARE(station.text("label_y"), QStringLiteral("-2.25"));
        QCOMPARE(station.text("uav_battery_text"), QStringLiteral("24.20 | 85%"));
        QCOMPARE(station.text("uav_state_location_text"), QStringLiteral("RTK [ Valid ]"));
        QCOMPARE(station.text("uav_state_gps_status_text"), QStringLiteral("GPS_FIX_TYPE_RTK_FIXEDR"));
        QCOMPARE(station.text("uav_state_armed_text"), QStringLiteral("解锁"));
        QCOMPARE(station.text("uav_px4_mode_text"), QStringLiteral("OFFBOARD"));
        QCOMPARE(station.text("label_lat_text"), QStringLiteral("30.5000000"));
        // The data page shows the UAV's tab, built when the operator opens it.
        station.window.show();
        station.button("btnMain")->click();
        station.button("tbtnMain3")->click();
        auto *dataTabs = station.widget<QTabWidget>("tabWidget");
        dataTabs->setCurrentIndex(0);
        QCOMPARE(dataTabs->tabText(0), QStringLiteral("UAV1"));
        QTRY_VERIFY(tableShows(dataTabs, QStringLiteral("OFFBOARD")));
        station.button("tbtnMain1")->click();

        // An RTK fix lost: the light says why and the fix label turns amber.
        uav.state.gps_status = 4;
        // Only gps_status differs from the states that lit the light healthy, so the tooltip names
        // RTK as the reason.
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1), light->toolTip() == QStringLiteral("RTK异常")));
        QCOMPARE(station.widget<QLabel>("uav_state_gps_status_text")->styleSheet(), QStringLiteral("color:#FFBF00"));
        // The link stays up but the state's time stops: its data goes stale.
        QTRY_COMPARE_WITH_TIMEOUT(light->toolTip(), QStringLiteral("数据超时"), 8000);

        // Index 0 makes UGV2 current again.
        station.vehicles()->setCurrentIndex(0);
        UGVState ugv{};
        ugv.ugv_id = 2;
        ugv.position = {4, 5, 0};
        ugv.battery = 12.6f;
        // The stamp rises on every retry, so each UGV state sent is newer than the one before it;
        // UGV frames go out under the negative key.
        QTRY_VERIFY((++ugv.stamp_sec, peer.sendMulticast(ugv, -2), station.text("label_x_2") == QLatin1String("4.00")));
        QCOMPARE(station.text("label_ugv_id"), QStringLiteral("2"));
        QCOMPARE(station.text("uav_battery_text_2"), QStringLiteral("12.60"));

        // A text message, exactly as the feedback list shows it.
        auto *feedback = station.widget<QListWidget>("text_info_list");
        // A level of 1 shows as WARN in yellow, and a level of 0 shows as INFO, as the next test
        // checks. The expected time is built with the same local-time conversion the line uses
        // rather than being hard-coded, so the test does not depend on the machine's time zone.
        const TextInfo info{1700000000, 1, "起飞完成", ""};
        const QString line = QStringLiteral("  [Node1 WARN ") +
                             QDateTime::fromSecsSinceEpoch(1700000000).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) +
                             QStringLiteral("] 起飞完成");
        QTRY_VERIFY((peer.sendMulticast(info, 1), feedback->count() > 0 && feedback->item(0)->text() == line));
        QCOMPARE(feedback->item(0)->foreground().color(), QColor(Qt::yellow));

        // A low battery of UAV1 is reported once, while UGV2 is the one shown.
        uav.state.gps_status = 6;
        // The charge is a fraction: 0.22 is below the 25% warning, and 0.15 below the 20% one.
        uav.state.battery_percetage = 0.22f;
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1), !boxes.texts(MessageBoxKind::Information).isEmpty()));
        // The wait gives a repeated box time to appear; afterwards the list must still hold
        // exactly one.
        QTest::qWait(2500);
        QCOMPARE(boxes.texts(MessageBoxKind::Information), QStringList{QStringLiteral("UAV1电量不足25%，请尽快降落!")});
        uav.state.battery_percetage = 0.15f;
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1), !boxes.texts(MessageBoxKind::Error).isEmpty()));
        QTest::qWait(2500);
        QCOMPARE(boxes.texts(MessageBoxKind::Error), QStringList{QStringLiteral("UAV1电量不足20%，请尽快降落!")});
        // Dropping below 20% adds an error box but no second information box.
        QCOMPARE(boxes.texts(MessageBoxKind::Information).size(), 1);

        // Both rows are still ticked from select-all, so both vehicles are sent a disconnect,
        // which brings the count of ModeSelection frames to four.
        station.button("btnDisconnect")->click();
        QTRY_COMPARE(receivedOf<ModeSelection>(peer).size(), 4);
        const auto all = receivedOf<ModeSelection>(peer);
        QVERIFY(all.mid(2).contains(qMakePair(1, linkSelection(1, 1, 1))));
        QVERIFY(all.mid(2).contains(qMakePair(-2, linkSelection(2, 254, 1))));
        QCOMPARE(station.vehicles()->count(), 0);
        // Disconnecting empties the list of current vehicles but keeps both registered rows in the
        // table.
        QCOMPARE(station.table()->rowCount(), 2);

        // No vehicle is current any more: the strip no longer follows UGV2.
        ugv.position = {7, 7, 7};
        // Five states 200 ms apart, each with a newer stamp, so the hub keeps taking them.
        for (int i = 0; i < 5; ++i) {
            ++ugv.stamp_sec;
            peer.sendMulticast(ugv, -2);
            QTest::qWait(200);
        }
        // The hub does take the new position, 7, so the unchanged label at the end shows that only
        // the strip stopped following; the data itself still arrived.
        QTRY_COMPARE(station.hub()->robots.value(-2)->getUGVState().position[0], 7.0f);
        QTest::qWait(400);
        QCOMPARE(station.text("label_x_2"), QStringLiteral("4.00"));
    }

    // Nothing is registered, so key 9 is unknown to the window; no listening is needed because
    // nothing sent by the station is read.
    void unregisteredSenderIsMarked()
    {
        VehiclePeer peer;
        Station station;
        auto *feedback = station.widget<QListWidget>("text_info_list");
        const TextInfo info{1700000000, 0, "hello", ""};
        QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(info, 9), feedback->count() > 0), 5000);
        QVERIFY(feedback->item(0)->text().startsWith(QStringLiteral("  [Node9(未注册) INFO ")));
    }

    void connectActsOnTickedRowsOnly()
    {
        VehiclePeer peer;
        QVERIFY(peer.listen());
        Station station;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.add(QStringLiteral("UAV3"), QStringLiteral("127.0.0.1"));
        // Only UAV3 receives a connect frame below, so after three ticks its row must end up
        // ticked.
        for (int i = 0; i < 3; ++i)
            station.tick(QStringLiteral("UAV3"));
        station.button("btnReconnect")->click();
        QTRY_COMPARE(receivedOf<ModeSelection>(peer).size(), 1);
        QCOMPARE(receivedOf<ModeSelection>(peer)[0], qMakePair(3, linkSelection(1, 3, 0)));
        QCOMPARE(station.comboItems(), QStringList{QStringLiteral("UAV3")});

        // Select all, then clear all: nothing is ticked any more.
        station.button("select_all_id_checkbox")->click();
        // The second click clears every tick that the first one set.
        station.button("select_all_id_checkbox")->click();
        station.button("btnReconnect")->click();
        station.button("btnDisconnect")->click();
        // What is checked is that no frame arrives, which QTRY cannot wait for, so a fixed wait
        // stands in.
        QTest::qWait(300);
        QCOMPARE(receivedOf<ModeSelection>(peer).size(), 1);
        QCOMPARE(station.comboItems(), QStringList{QStringLiteral("UAV3")});
    }

    // Each row pairs a button that cuts the link with the answer the recorded question box gives.
    void commandControlAsksFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("disconnect declined") << "btnDisconnect" << false;
        QTest::newRow("disconnect confirmed") << "btnDisconnect" << true;
        QTest::newRow("delete declined") << "btnDeleteRobot" << false;
        QTest::newRow("delete confirmed") << "btnDeleteRobot" << true;
    }

    void commandControlAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        VehiclePeer peer;
        QVERIFY(peer.listen());
        Station station;
        BoxRecorder boxes;
        // The recorded box returns this button, standing in for the operator's answer.
        boxes.answer = answer ? QMessageBox::Yes : QMessageBox::No;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.tick(QStringLiteral("UAV1"));
        station.button("btnReconnect")->click();
        UAVControlState control{};
        control.uav_id = 1;
        control.control_state = 2;
        // Reporting control state 2 is what makes the window show COMMAND_CONTROL, which is the
        // condition that triggers the question.
        QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(control, 1), station.text("uav_control_state_text") == QLatin1String("COMMAND_CONTROL")),
                                 5000);
        station.clickRow(QStringLiteral("UAV1"));
        station.button(button.toLatin1().constData())->click();

        // The question is asked whichever answer follows and whichever button was clicked.
        QCOMPARE(boxes.texts(MessageBoxKind::Warning), QStringList{kCommandControlQuestion});
        QCOMPARE(station.vehicles()->count(), answer ? 0 : 1);
        QCOMPARE(station.hub()->robots.contains(1), !(answer && button == QLatin1String("btnDeleteRobot")));
        QTest::qWait(300);
        // A declined question sends nothing more; a confirmed one adds one ModeSelection frame
        // after the connect frame. Only a confirmed delete removes key 1 from the hub.
        QCOMPARE(receivedOf<ModeSelection>(peer).size(), answer ? 2 : 1);
    }

    // Columns: the error box expected (empty for none), the hub keys afterwards in order, the key
    // of the vehicle to inspect, and the address it must have.
    void modify_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("address");
        const QString badName = QStringLiteral("名字不符合规范，请重新输入!!!");
        const QString refused = QStringLiteral("名字已经存在或者名字不符合规范，请重新输入!!!");
        // Keys are compared in order, with UGV5's -5 before UAV2's 2.
        const QList<int> both{-5, 2};
        QTest::newRow("new address") << "UAV2" << "127.0.0.2" << QString() << both << 2 << "127.0.0.2";
        // A lower-case name is accepted and becomes a UGV with the negative key -2, taking the new
        // address as well.
        QTest::newRow("rename to ugv2") << "ugv2" << "127.0.0.3" << QString() << QList<int>{-5, -2} << -2 << "127.0.0.3";
        QTest::newRow("UAVx") << "UAVx" << "127.0.0.1" << badName << both << 2 << "127.0.0.1";
        QTest::newRow("ABC1") << "ABC1" << "127.0.0.1" << badName << both << 2 << "127.0.0.1";
        // A three-part address brings no error box, and the vehicle keeps its old address.
        QTest::newRow("three parts") << "UAV2" << "127.0.1" << QString() << both << 2 << "127.0.0.1";
        QTest::newRow("broadcast") << "UAV2" << "127.0.0.255" << QStringLiteral("IP地址不符合规范，请重新输入!!!") << both << 2
                                   << "127.0.0.1";
        // Refused names keep the vehicle that was to be renamed.
        QTest::newRow("name taken") << "UGV5" << "127.0.0.1" << refused << both << 2 << "127.0.0.1";
        // A number that is too big is refused with the same message as a name that is already
        // taken.
        QTest::newRow("number too big") << "UAV200" << "127.0.0.1" << refused << both << 2 << "127.0.0.1";
    }

    void modify()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, error);
        QFETCH(QList<int>, keys);
        QFETCH(int, changed);
        QFETCH(QString, address);
        Station station;
        BoxRecorder boxes;
        station.add(QStringLiteral("UAV2"), QStringLiteral("127.0.0.1"));
        station.add(QStringLiteral("UGV5"), QStringLiteral("127.0.0.1"));
        // The clicked row picks UAV2 as the vehicle the fields will modify.
        station.clickRow(QStringLiteral("UAV2"));
        station.widget<QLineEdit>("lineEdit_name")->setText(name);
        station.widget<QLineEdit>("lineEdit_ip")->setText(ip);
        station.button("btnConfigRobot")->click();

        QCOMPARE(boxes.texts(MessageBoxKind::Error), error.isEmpty() ? QStringList{} : QStringList{error});
        QCOMPARE(station.hub()->robots.keys(), keys);
        Robot *robot = station.hub()->robots.value(changed);
        QCOMPARE(robot->getIp(), address);
        QCOMPARE(station.table()->rowCount(), 2);
        QStringList rows;
        for (int row = 0; row < 2; ++row)
            rows << station.table()->item(row, 1)->text() + QLatin1Char('@') + station.table()->item(row, 2)->text();
        // On failure, every row is printed as name@address.
        QVERIFY2(rows.contains(robot->getName() + QLatin1Char('@') + address), qPrintable(rows.join(QLatin1Char(' '))));
    }

    // The window is sized and shown so the land button is really on screen and can take a mouse
    // click. ModalWatch reports whether any modal dialog appeared.
    void lowBatteryWarningLeavesLandingFree()
    {
        VehiclePeer peer;
        QVERIFY(peer.listen());
        Station station;
        station.window.resize(1600, 900);
        station.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&station.window));
        station.addConnected(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        QCOMPARE(station.vehicles()->currentText(), QStringLiteral("UAV1"));

        ModalWatch modal;
        const Heartbeat beat{1, "CPUUsage:10"};
        QTimer beats;
        connect(&beats, &QTimer::timeout, this, [&] { peer.sendMulticast(beat, 1); });
        beats.start(200);

        const QString text = QStringLiteral("UAV1电量不足20%，请尽快降落!");
        UavStateSource uav(1);
        uav.state.battery_percetage = 0.15f;
        QMessageBox *box = nullptr;
        // The wait ends either on the expected box or on any modal, so a modal box fails at the
        // next check instead of running out the timeout.
        QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(uav.next(), 1), (box = openBox(text)) != nullptr || modal.seen()), 8000);
        QVERIFY(!modal.seen());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), QStringLiteral("错误"));
        auto *feedback = station.widget<QListWidget>("text_info_list");
        QVERIFY(feedback->count() > 0);
        const QString line = feedback->item(feedback->count() - 1)->text();
        // The same warning is written to the feedback list as the newest line, at Station ERROR
        // level.
        QVERIFY2(line.startsWith(QStringLiteral("  [Station ERROR ")) && line.endsWith(text), qPrintable(line));

        // The operator lands while the warning is on screen, with a real
        // click, which a modal box would swallow.
        QAbstractButton *land = station.button("uav_control_Btn3");
        QVERIFY(land->isVisible());
        // The button's centre must lie inside the window, or the click below would land elsewhere.
        QVERIFY(station.window.rect().contains(land->mapTo(&station.window, land->rect().center())));
        // The click goes to the window handle at the mapped point, through the normal input path,
        // rather than calling click() on the button.
        QTest::mouseClick(station.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          land->mapTo(&station.window, land->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(!receivedOf<UAVCommand>(peer).isEmpty(), 5000);
        // The land button's command is read from the last UAVCommand the peer received.
        QCOMPARE(int(receivedOf<UAVCommand>(peer).last().second.Agent_CMD), 3);
        QVERIFY(box->isVisible());

        // Still once per vehicle while the charge stays low.
        QTest::qWait(2500);
        QVERIFY(!modal.seen());
        int shown = 0;
        // Every top-level box with this text is counted, visible or not, so a second box that was
        // created would be caught.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(top); b && b->text() == text)
                ++shown;
        QCOMPARE(shown, 1);
        // The box is not modal and nothing else dismisses it, so it is closed here.
        box->close();
    }

private:
    // Returns the first visible top-level QMessageBox whose text matches exactly, or null if there
    // is none.
    static QMessageBox *openBox(const QString &text)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible() && box->text() == text)
                return box;
        return nullptr;
    }
};

// Runs every private slot in the order they are declared, feeding each _data slot's rows to the
// test function of the same name.
QTEST_MAIN(TestVehicleList)
#include "tst_vehiclelist.moc"
