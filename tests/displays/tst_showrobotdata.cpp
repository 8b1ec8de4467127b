// State-table tabs, their refresh from kept records, and the swarm card strip.
#include "datashow.h"
#include "boxrecorder.h"
#include "showrobotdata.h"
#include "swarmcontroldata.h"
#include "uav.h"
#include "ugv.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTableWidget>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Checks the per-vehicle tabs: their sections and labels, building them on first show, refreshing
// from records or vehicle objects, style switching, help buttons, and the swarm card strip.
class TestShowRobotData : public QObject
{
    Q_OBJECT
private slots:
    void pagesAndLabels();
    void pagesBuiltWhenFirstShown();
    void refreshFillsValues();
    void brokenTabDoesNotStopOthers();
    void keysNeverReused();
    void sectionArrowsAndTheme();
    void helpButtons();
    void refreshFromRealVehicles();
    void stripRefreshAndCompact();

private:
    static QList<QTableWidget *> tables(ShowRobotData &data, const QString &name);
    // Returns an empty string while the value cell has no item, as it does before the first
    // refresh.
    static QString value(QTableWidget *t, int row) { return t->item(row, 1) ? t->item(row, 1)->text() : QString(); }
    static QToolBox *toolBox(ShowRobotData &data, const QString &name);
};

// A tab's tables exist once it has been on screen: bring it there first.
QToolBox *TestShowRobotData::toolBox(ShowRobotData &data, const QString &name)
{
    // Pages are built only once on screen. Showing the widget and making the tab current forces
    // the build before the search.
    data.show();
    for (int i = 0; i < data.count(); ++i) {
        if (data.tabText(i) != name) continue;
        data.setCurrentIndex(i);
        return data.widget(i)->findChild<QToolBox *>();
    }
    // Returns null when no tab has the name. A page without a tool box also yields null through
    // findChild.
    return nullptr;
}

QList<QTableWidget *> TestShowRobotData::tables(ShowRobotData &data, const QString &name)
{
    QToolBox *box = toolBox(data, name);
    return box ? box->findChildren<QTableWidget *>() : QList<QTableWidget *>();
}

// Positive keys become type 1 with uav_id set to the key. Other keys become type 2 with ugv_id set
// to the negated key, so -2 gives ugv_id 2.
static VehicleRecordMap fleet(const QList<QPair<int, QString>> &vehicles)
{
    VehicleRecordMap map;
    for (const auto &v : vehicles) {
        VehicleRecords r;
        r.name = v.second;
        r.type = v.first > 0 ? 1 : 2;
        r.uavState.uav_id = uint8_t(v.first);
        r.ugvState.ugv_id = uint8_t(-v.first);
        r.signalQuality = 3;
        map.insert(v.first, r);
    }
    return map;
}

void TestShowRobotData::pagesAndLabels()
{
    ShowRobotData data;
    data.addRobot(-1, 2, "UGV1");
    data.addRobot(2, 1, "UAV2");
    // Type 3 is neither kind, so its page carries no tool box.
    data.addRobot(9, 3, "X9");
    QCOMPARE(data.count(), 3);
    QCOMPARE(data.tabText(0), QString("UGV1"));  // in the order added
    QCOMPARE(data.widget(1)->windowTitle(), QString("UAV2"));
    QVERIFY(!toolBox(data, "X9"));  // another type: an empty page
    QToolBox *uav = toolBox(data, "UAV2");
    // A UAV page has five sections. The third is the control command section.
    QCOMPARE(uav->count(), 5);
    QCOMPARE(uav->itemText(2), QString("无人机控制指令"));
    QCOMPARE(uav->widget(4)->property("widget").toString(), QString("gimbal_visiondiff"));
    QCOMPARE(toolBox(data, "UGV1")->widget(0)->property("widget").toString(), QString("uav_state"));
    const QList<QTableWidget *> t = tables(data, "UAV2");
    QCOMPARE(t.size(), 5);
    // Row counts per UAV section in order: state 18, control 4, command 13, gimbal 10, vision 17.
    const int rows[] = {18, 4, 13, 10, 17};
    for (int i = 0; i < 5; ++i) QCOMPARE(t[i]->rowCount(), rows[i]);
    QCOMPARE(t[0]->item(17, 0)->text(), QString("battery_percetage"));
    QCOMPARE(t[0]->horizontalHeaderItem(1)->text(), QString("值"));
    QCOMPARE(t[0]->columnWidth(0), 250);
    QCOMPARE(t[0]->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!t[0]->item(0, 1));  // values only after the first refresh
    QCOMPARE(tables(data, "UGV1").first()->rowCount(), 6);
}

void TestShowRobotData::pagesBuiltWhenFirstShown()
{
    ShowRobotData data;
    for (int id = 1; id <= 3; ++id) data.addRobot(id, 1, QString("UAV%1").arg(id));
    data.addRobot(-1, 2, "UGV1");
    // Nothing is built while the page is off screen, however many vehicles.
    QCOMPARE(data.findChildren<QTableWidget *>().size(), 0);
    QVERIFY(!data.isPageBuilt("UAV1"));
    VehicleRecordMap map = fleet({{1, "UAV1"}, {2, "UAV2"}, {3, "UAV3"}, {-1, "UGV1"}});
    map[2].uavState.mode = "AUTO.LAND";
    // A refresh while hidden keeps the records but builds nothing.
    data.updateRecords(map);
    QCOMPARE(data.findChildren<QTableWidget *>().size(), 0);

    // On screen, only the current tab is built, and filled from the last refresh.
    data.show();
    // Showing builds only the current tab, here UAV1, with five tables.
    QVERIFY(data.isPageBuilt("UAV1"));
    QVERIFY(!data.isPageBuilt("UAV2"));
    QCOMPARE(data.findChildren<QTableWidget *>().size(), 5);
    // Opening UAV2 builds its five tables, bringing the total to ten, and fills them from the
    // records kept earlier.
    QCOMPARE(value(tables(data, "UAV2")[0], 2), QString("AUTO.LAND"));
    QCOMPARE(data.findChildren<QTableWidget *>().size(), 10);
    QCOMPARE(tables(data, "UGV1").size(), 3);

    // A refresh writes the tab on screen; a built tab off screen catches up when shown.
    map[2].uavState.mode = "OFFBOARD";
    map[-1].ugvState.battery = 12.5f;
    data.updateRecords(map);
    // The UGV tab is current after the last lookup, so the refresh writes it at once. UAV2 is off
    // screen and keeps its old mode until shown again.
    QCOMPARE(value(data.widget(3)->findChild<QTableWidget *>(), 4), QString("12.50"));
    QCOMPARE(value(data.widget(1)->findChild<QTableWidget *>(), 2), QString("AUTO.LAND"));
    QCOMPARE(value(tables(data, "UAV2")[0], 2), QString("OFFBOARD"));

    // A removed tab's page goes with it.
    QPointer<QWidget> page = data.widget(0);
    data.removeRobot("UAV1");
    // The page is deleted through deferred deletion. Flushing those events lets the guarded
    // pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page.isNull());
}

void TestShowRobotData::refreshFillsValues()
{
    ShowRobotData data;
    data.addRobot(-2, 2, "UGV2");
    data.addRobot(1, 1, "UAV1");
    VehicleRecordMap map = fleet({{-2, "UGV2"}, {1, "UAV1"}});
    map[1].uavState.mode = "OFFBOARD";
    map[1].uavCommand.Agent_CMD = 6;
    map[1].gimbalState.zoomVal = 2.5f;
    map[-2].visionDiff.objectX = -1;
    map[-2].ugvState.position = {1.f, -2.5f, 0.25f};
    data.updateRecords(map);
    const QList<QTableWidget *> uav = tables(data, "UAV1");
    QCOMPARE(value(uav[0], 0), QString("1"));
    QCOMPARE(value(uav[0], 2), QString("OFFBOARD"));
    QCOMPARE(value(uav[2], 0), QString("6"));
    QCOMPARE(value(uav[3], 5), QString("2.50"));
    QCOMPARE(uav[0]->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    const QList<QTableWidget *> ugv = tables(data, "UGV2");
    // UGV2's id comes from key -2. Its position lands in the first table, and objectX in the
    // third.
    QCOMPARE(value(ugv[0], 0), QString("2"));
    QCOMPARE(value(ugv[0], 1), QString("1.00 , -2.50 , 0.25"));
    QCOMPARE(value(ugv[2], 2), QString("65535"));
}

void TestShowRobotData::brokenTabDoesNotStopOthers()
{
    ShowRobotData data;
    data.addRobot(-2, 2, "UGV2");
    data.addRobot(-1, 2, "UGV1");
    data.addRobot(1, 1, "UAV1");
    // UGV1's page loses a table: its vehicle is skipped, UAV1 after it still refreshes.
    delete tables(data, "UGV1").last();
    // Key 5 has no tab and key 3 has an unknown type. Neither may stop the vehicles around them
    // from refreshing.
    VehicleRecordMap map = fleet({{-2, "UGV2"}, {-1, "UGV1"}, {1, "UAV1"}, {5, "UAV5"}});
    map[3] = map[1];
    map[3].type = 7;  // unknown kind: skipped
    data.updateRecords(map);
    QCOMPARE(value(tables(data, "UGV2")[0], 0), QString("2"));
    QCOMPARE(value(tables(data, "UGV1")[0], 0), QString());
    QCOMPARE(value(tables(data, "UAV1")[0], 0), QString("1"));
}

void TestShowRobotData::keysNeverReused()
{
    ShowRobotData data;
    data.addRobot(1, 1, "UAV1");
    data.addRobot(2, 1, "UAV2");
    data.addRobot(3, 1, "UAV3");
    data.removeRobot("UAV1");
    data.removeRobot("UAV1");  // a second time changes nothing
    QCOMPARE(data.count(), 2);
    data.addRobot(4, 1, "UAV4");  // would have taken UAV3's key if keys were counted
    QCOMPARE(data.tabText(2), QString("UAV4"));
    data.updateRecords(fleet({{2, "UAV2"}, {3, "UAV3"}, {4, "UAV4"}}));
    // Each tab must show its own key's record, proving tabs and keys stayed paired after the
    // removal.
    for (int id : {2, 3, 4}) QCOMPARE(value(tables(data, QString("UAV%1").arg(id))[0], 0), QString::number(id));
    data.removeRobot("UAV3");
    QCOMPARE(data.count(), 2);
    // Removal goes by name, so UAV4 survives the removal of UAV3.
    QVERIFY(toolBox(data, "UAV4"));
}

void TestShowRobotData::sectionArrowsAndTheme()
{
    ShowRobotData data;
    data.addRobot(1, 1, "UAV1");
    QToolBox *box = toolBox(data, "UAV1");
    const QList<QLabel *> separators = box->findChildren<QLabel *>();
    // Four separators sit between the five sections and start with the dark background.
    QCOMPARE(separators.size(), 4);
    QCOMPARE(separators.first()->styleSheet(), QString("background: #303030;"));
    QCOMPARE(separators.first()->maximumHeight(), 6);
    box->setCurrentIndex(3);
    QCOMPARE(box->currentIndex(), 3);
    data.switchStyle("background: #E4E4E4;");
    for (QLabel *l : separators) QCOMPARE(l->styleSheet(), QString("background: #E4E4E4;"));
    // An empty style clears every separator's look.
    data.switchStyle(QString());
    for (QLabel *l : separators) QCOMPARE(l->styleSheet(), QString());

    // A page first shown after a switch is built in the look then in force.
    data.switchStyle("background: #E4E4E4;");
    data.addRobot(2, 1, "UAV2");
    QToolBox *later = toolBox(data, "UAV2");
    for (QLabel *l : later->findChildren<QLabel *>()) QCOMPARE(l->styleSheet(), QString("background: #E4E4E4;"));
}

void TestShowRobotData::helpButtons()
{
    // The recorder collects the texts of message boxes the help buttons raise, so the test can
    // read them.
    BoxRecorder boxes;
    ShowRobotData data;
    data.addRobot(-1, 2, "UGV1");
    data.addRobot(1, 1, "UAV1");
    QList<QToolButton *> ugvHelp = toolBox(data, "UGV1")->findChildren<QToolButton *>();
    // Each section has one help button: three on the UGV page, five on the UAV page.
    QCOMPARE(ugvHelp.size(), 3);
    QCOMPARE(ugvHelp.first()->toolTip(), QString("了解更多"));
    ugvHelp.first()->click();
    QList<QToolButton *> uavHelp = toolBox(data, "UAV1")->findChildren<QToolButton *>();
    QCOMPARE(uavHelp.size(), 5);
    uavHelp.at(2)->click();
    const QStringList shown = boxes.texts(MessageBoxKind::Information);
    QCOMPARE(shown.size(), 2);
    // The UGV state help shows only its key. The UAV command help lists topic type, topic name and
    // source.
    QCOMPARE(shown[0], QString("ugv_state"));
    QCOMPARE(shown[1], QString("话题类型: corvanthel_msgs/UAVCommand\n话 题 名 : /uav*/corvanthel/command\n"
                               "话题来源: uav_control模块"));
}

void TestShowRobotData::refreshFromRealVehicles()
{
    // Real vehicle objects on the loopback address feed updateData instead of prepared records.
    auto uav = std::make_unique<UAV>(2, "127.0.0.1");
    uav->setName("UAV2");
    uav->setType(Robot::UAVType);
    auto ugv = std::make_unique<UGV>(-1, "127.0.0.1");
    ugv->setName("UGV1");
    ugv->setType(Robot::UGVType);
    UAVState s;
    s.uav_id = 2;
    s.mode = "POSCTL";
    uav->setUAVState(s);
    ShowRobotData data;
    data.addRobot(2, 1, "UAV2");
    data.addRobot(-1, 2, "UGV1");
    // updateData takes vehicles keyed by id and reads their states the way updateRecords reads
    // records.
    data.updateData({{2, uav.get()}, {-1, ugv.get()}});
    QCOMPARE(value(tables(data, "UAV2")[0], 2), QString("POSCTL"));
    QCOMPARE(value(tables(data, "UGV1")[0], 0), QString("1"));
    QCOMPARE(value(tables(data, "UGV1")[1], 0), QString("0"));  // no vision object: a zero gimbal state
}

void TestShowRobotData::stripRefreshAndCompact()
{
    QWidget scroll;
    scroll.setMinimumHeight(100);
    scroll.setMaximumHeight(100);
    SwarmControlData strip;
    strip.scrollArea = &scroll;
    strip.addRobot("UAV1");
    strip.addRobot("UGV1");
    strip.addRobot("UAV1");  // a second card with the same name is never refreshed
    const QList<DataShow *> cards = strip.findChildren<DataShow *>();
    QCOMPARE(cards.size(), 3);
    auto word = [](DataShow *c) { return c->findChild<QLabel *>("label")->text(); };

    VehicleRecordMap map = fleet({{-1, "UGV1"}, {1, "UAV1"}, {2, "UAV2"}});
    map[1].uavState.stamp_sec = 4;
    map[1].uavState.connected = true;
    map[1].uavState.odom_valid = true;
    strip.updateRecords(map);  // hidden: nothing changes
    QCOMPARE(word(cards[0]), QString());
    strip.show();
    // Refreshes only apply while the strip is visible, so the test waits until the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    strip.updateRecords(map);
    // UAV1 has a stamp and is connected with valid odometry, so it reads normal. The duplicate
    // card stays blank.
    QCOMPARE(word(cards[0]), QString("正常"));
    QCOMPARE(word(cards[1]), QString("通信异常"));  // UGV state never sent: stale
    QCOMPARE(word(cards[2]), QString());
    // The stretch stays last behind the cards.
    QVERIFY(strip.layout()->itemAt(strip.layout()->count() - 1)->spacerItem());

    // A double click compacts every card to 40 pixels and fixes the scroll area at 55.
    QTest::mouseDClick(&strip, Qt::LeftButton);
    QCOMPARE(cards[0]->maximumHeight(), 40);
    QCOMPARE(scroll.maximumHeight(), 55);
    QCOMPARE(scroll.minimumHeight(), 55);
    strip.addRobot("UAV3");  // a new card starts full
    QTest::mouseDClick(&strip, Qt::LeftButton);
    // With UAV3 added at full size, the next double click brings every card back to 105 and the
    // scroll area to 115.
    QCOMPARE(cards[0]->maximumHeight(), 105);
    QCOMPARE(scroll.maximumHeight(), 115);
    // Cards leave through deferred deletion. The short wait and the flush let them go before they
    // are counted.
    strip.clearRobots();
    QCOMPARE(scroll.maximumHeight(), 90);
    QCOMPARE(scroll.minimumHeight(), 115);
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(strip.findChildren<DataShow *>().size(), 0);
}

int main(int argc, char **argv)
{
    // Widgets need an application object, so it is built before the tests run.
    QApplication app(argc, argv);
    TestShowRobotData test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_showrobotdata.moc"
