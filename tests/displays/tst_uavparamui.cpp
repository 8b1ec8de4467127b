// Parameter pages: showing groups, the type check on edits, what is sent.
#include "boxrecorder.h"
#include "legibility.h"
#include "paramvalues.h"
#include "recordmetatypes.h"
#include "uavparamui.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// Builds a parameter group for one module with the entries kept in the given order, which the
// table rows then follow.
static ParamSettings group(int module, const QList<ParamEntry> &entries)
{
    ParamSettings g;
    g.module = uint8_t(module);
    for (const ParamEntry &e : entries) g.params.push_back(e);
    return g;
}

// Names get the bridge node's prefix by default, so an entry is stored under its full name while
// the table may show it shorter.
static ParamEntry entry(int type, const std::string &name, const std::string &value,
                        const std::string &prefix = "/communication_bridge/")
{
    return ParamEntry{uint8_t(type), prefix + name, value};
}

// The table has the name in column 0, the value in column 1 and a description in column 2. Only
// accepted edits of the value reach sendParamSettings.
class TestUAVParamUI : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void typeChecks_data();
    void typeChecks();
    void trimming_data();
    void trimming();
    void shownNames_data();
    void shownNames();
    void nameWithoutThePrefixShowsAndTravelsWhole();
    void numberedDescriptions_data();
    void numberedDescriptions();
    void fillShowsGroup();
    void updateChangesValuesOnly();
    void editRoundTrip_data();
    void editRoundTrip();
    void emptyStoredValueIsStillSent();
    void updateRefreshesStoredValue();
    void sendToAllAsksFirst();
    void loadButton();
    void editedMarkFollowsTheBackground_data();
    void editedMarkFollowsTheBackground();

private:
    // Marked red, in a shade that reads on the table's background.
    static void verifyEditedMark(const QTableWidgetItem *item, const QColor &background)
    {
        const QColor mark = item->foreground().color();
        QVERIFY(mark.toHsl().hslHue() <= 2 || mark.toHsl().hslHue() >= 358);  // red, but for rounding
        // The mark must also reach the minimum contrast against the background it is drawn on; the
        // failure message names both colours.
        QVERIFY2(Legibility::contrastRatio(mark, background) >= Legibility::kMinimumContrast,
                 qPrintable(mark.name() + " on " + background.name()));
    }

    // Returns the page's parameter table, taken as its first QTableWidget child.
    QTableWidget *table(UAVParamUI &page) { return page.findChild<QTableWidget *>(); }
    std::unique_ptr<BoxRecorder> boxes;
};

void TestUAVParamUI::init()
{
    // Registering ParamSettings lets QSignalSpy record the argument of sendParamSettings.
    qRegisterMetaType<ParamSettings>();
    boxes.reset();  // the old recorder restores the hook before the new one takes it
    boxes = std::make_unique<BoxRecorder>();
    boxes->answer = QMessageBox::No;  // questions the test does not answer are declined
}

// Types 1 and 2 take signed whole numbers, 3 and 4 need digits, a dot and optional digits, and 6
// takes only lowercase true or false. Types 5 and 7 take any text, even empty. The whole text must
// match, so "12\n" fails.
void TestUAVParamUI::typeChecks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("int -12") << 1 << "-12" << true;
    QTest::newRow("int +7") << 2 << "+7" << true;
    QTest::newRow("int empty") << 1 << "" << false;
    QTest::newRow("int lone sign") << 1 << "-" << false;
    QTest::newRow("int 1.5") << 1 << "1.5" << false;
    QTest::newRow("int 12a") << 1 << "12a" << false;
    QTest::newRow("int trailing newline") << 1 << "12\n" << false;
    QTest::newRow("real 0.25") << 3 << "0.25" << true;
    QTest::newRow("real -3.0") << 4 << "-3.0" << true;
    QTest::newRow("real 10.") << 3 << "10." << true;
    QTest::newRow("real 5") << 3 << "5" << false;
    QTest::newRow("real .5") << 3 << ".5" << false;
    QTest::newRow("real 1.5abc") << 3 << "1.5abc" << false;
    QTest::newRow("real x1.5") << 3 << "x1.5" << false;
    QTest::newRow("real empty") << 3 << "" << false;
    QTest::newRow("bool true") << 6 << "true" << true;
    QTest::newRow("bool false") << 6 << "false" << true;
    QTest::newRow("bool True") << 6 << "True" << false;
    QTest::newRow("bool 1") << 6 << "1" << false;
    QTest::newRow("bool trueX") << 6 << "trueX" << false;
    QTest::newRow("bool xfalse") << 6 << "xfalse" << false;
    QTest::newRow("text type 5") << 5 << "anything at all" << true;
    QTest::newRow("text type 7 empty") << 7 << "" << true;
}

void TestUAVParamUI::typeChecks()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(ParamValues::accepts(type, text), accepted);
}

// Zeros after the dot are dropped down to one digit, so 1.500000 becomes 1.5 and 2.000000 becomes
// 2.0. Text with no dot or two dots, and "3.", comes back unchanged.
void TestUAVParamUI::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("1.500000") << "1.500000" << "1.5";
    QTest::newRow("2.000000") << "2.000000" << "2.0";
    QTest::newRow("0.0") << "0.0" << "0.0";
    QTest::newRow("10") << "10" << "10";
    QTest::newRow("3.") << "3." << "3.";
    QTest::newRow("1.2.3") << "1.2.3" << "1.2.3";
}

void TestUAVParamUI::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(ParamValues::trimTrailingZeros(text), trimmed);
}

// The prefix is cut only when the name starts with it, and a name that is just the prefix shows as
// empty. On the command page the prefix is longer, so plain bridge names stay whole.
void TestUAVParamUI::shownNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString bridge = "/communication_bridge/";
    const QString test = "/communication_bridge/Controller_Test/";
    QTest::newRow("bridge prefix") << bridge << "/communication_bridge/control/Takeoff_height" << "control/Takeoff_height";
    QTest::newRow("another node") << bridge << "/uav_control/max_vel" << "/uav_control/max_vel";
    QTest::newRow("shorter than the prefix") << bridge << "ROBOT_ID" << "ROBOT_ID";
    QTest::newRow("prefix further in") << bridge << "/uav1/communication_bridge/x" << "/uav1/communication_bridge/x";
    QTest::newRow("prefix alone") << bridge << "/communication_bridge/" << "";
    QTest::newRow("command page") << test << "/communication_bridge/Controller_Test/Circle/Center_x" << "Circle/Center_x";
    QTest::newRow("bridge name on the command page") << test << "/communication_bridge/trajectory_time"
                                                     << "/communication_bridge/trajectory_time";
}

void TestUAVParamUI::shownNames()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(ParamValues::shownName(name, prefix), shown);
}

void TestUAVParamUI::nameWithoutThePrefixShowsAndTravelsWhole()
{
    UAVParamUI page;
    page.initUavCommunicationParam();
    // ROBOT_ID carries no prefix, yet it is shown as given and still gets its description.
    page.updateParamSettings(group(2, {entry(1, "swarm_num", "3"), ParamEntry{1, "ROBOT_ID", "1"}}));
    QTableWidget *t = table(page);
    QCOMPARE(t->item(0, 0)->text(), QString("swarm_num"));
    QCOMPARE(t->item(1, 0)->text(), QString("ROBOT_ID"));
    QCOMPARE(t->item(1, 2)->text(), QString("id"));
    // An update finds the row by the full stored name, so this group only changes the value of row
    // 1.
    page.updateParamSettings(group(2, {ParamEntry{1, "ROBOT_ID", "4"}}));
    QCOMPARE(t->item(1, 1)->text(), QString("4"));
    QSignalSpy spy(&page, &UAVParamUI::sendParamSettings);
    t->item(1, 1)->setText("5");
    t->item(0, 1)->setText("2");
    // Each setText on a value cell is an edit and is sent at once, one group per edit, in edit
    // order.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<ParamSettings>().params.at(0).name, std::string("ROBOT_ID"));
    // The name sent is the stored full name, prefixed or not, never the shortened text from column
    // 0.
    QCOMPARE(spy.at(1).at(0).value<ParamSettings>().params.at(0).name, std::string("/communication_bridge/swarm_num"));
}

// Names with numbered choices get a description that lists each number with its meaning; other
// names get a plain description.
void TestUAVParamUI::numberedDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("controller") << "control/pos_controller"
                                << "控制器编号：0 for PX4_ORIGIN, 1 for PID, 2 for UDE, 3 for NE";
    QTest::newRow("location source")
        << "control/location_source"
        << "定位源: 0 for MOCAP, 1 for T265, 2 for GAZEBO, 3 for FAKE_ODOM, 4 for GPS, 5 for RTK, 6 for UWB, 7 for "
           "VINS, 8 for OPTICAL_FLOW";
    QTest::newRow("plain") << "control/Takeoff_height" << "起飞高度";
}

void TestUAVParamUI::numberedDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    UAVParamUI page;
    page.initUavControlParam();
    page.updateParamSettings(group(1, {entry(1, name.toStdString(), "1")}));
    QCOMPARE(table(page)->item(0, 2)->text(), description);
}

void TestUAVParamUI::fillShowsGroup()
{
    UAVParamUI page;
    page.initUavCommandParam();
    // The command page uses module 4, and its names carry the Controller_Test prefix.
    QCOMPARE(page.module(), 4);
    const std::string prefix = "/communication_bridge/Controller_Test/";
    page.updateParamSettings(group(4, {entry(3, "Circle/Center_x", "1.500000", prefix),
                                       entry(1, "Step/step_interval", "100", prefix),
                                       entry(0, "Unknown/thing", "7", prefix)}));
    QTableWidget *t = table(page);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->item(0, 0)->text(), QString("Circle/Center_x"));
    // The stored 1.500000 is shown trimmed to 1.5.
    QCOMPARE(t->item(0, 1)->text(), QString("1.5"));
    QCOMPARE(t->item(0, 2)->text(), QString("圆心-x"));
    // A name with no known description gets an empty description cell.
    QCOMPARE(t->item(2, 2)->text(), QString());
    QCOMPARE(t->item(1, 1)->textAlignment(), int(Qt::AlignCenter));
    // Name cells are only enabled, so they cannot be selected or edited. Value cells are editable,
    // but the type 0 entry's value stays read-only.
    QCOMPARE(t->item(0, 0)->flags(), Qt::ItemIsEnabled);
    QVERIFY(t->item(1, 1)->flags() & Qt::ItemIsEditable);
    QCOMPARE(t->item(2, 1)->flags(), Qt::ItemIsEnabled);
    // An empty group clears every row.
    page.updateParamSettings(group(4, {}));
    QCOMPARE(t->rowCount(), 0);
}

void TestUAVParamUI::updateChangesValuesOnly()
{
    UAVParamUI page;
    page.initUavControlParam();
    page.updateParamSettings(group(1, {entry(1, "control/pos_controller", "1"), entry(3, "geo_fence/x_max", "10.0")}));
    QSignalSpy sent(&page, &UAVParamUI::sendParamSettings);
    // The second group lists x_max with a new value, plus a name the page never showed.
    page.updateParamSettings(group(1, {entry(3, "geo_fence/x_max", "12.500000"), entry(1, "new/name", "5")}));
    QTableWidget *t = table(page);
    QCOMPARE(t->rowCount(), 2);  // a new name is not added
    QCOMPARE(t->item(1, 1)->text(), QString("12.5"));
    // The controller row, absent from the second group, keeps its value.
    QCOMPARE(t->item(0, 1)->text(), QString("1"));
    QCOMPARE(sent.count(), 0);  // the page's own writes are not edits
    QVERIFY(boxes->texts(MessageBoxKind::Error).isEmpty());
}

void TestUAVParamUI::editRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    QTest::newRow("int accepted") << 1 << "-12" << true;
    QTest::newRow("int rejected") << 1 << "1.5" << false;
    QTest::newRow("real accepted") << 3 << "0.25" << true;
    QTest::newRow("real with junk") << 3 << "1.5abc" << false;
    QTest::newRow("bool with junk") << 6 << "trueX" << false;
    QTest::newRow("text") << 5 << "abc" << true;
}

void TestUAVParamUI::editRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    UAVParamUI page;
    page.initSwarmControlParam();
    // Row 1 is warning_distance, with the row's type and a stored value of 2.0.
    page.updateParamSettings(group(3, {entry(1, "takeoff_height", "1"), entry(type, "warning_distance", "2.0")}));
    QSignalSpy spy(&page, &UAVParamUI::sendParamSettings);
    QTableWidgetItem *item = table(page)->item(1, 1);
    // setText runs the edit handling at once, before the next line.
    item->setText(typed);
    if (sent) {
        QVERIFY(boxes->texts(MessageBoxKind::Error).isEmpty());
        QCOMPARE(spy.count(), 1);
        const ParamSettings g = spy.at(0).at(0).value<ParamSettings>();
        // An accepted edit sends a single entry in the page's own module, 3, with the full name,
        // the typed text and the entry's type.
        QCOMPARE(int(g.module), 3);
        QCOMPARE(int(g.params.size()), 1);
        QCOMPARE(g.params[0].name, std::string("/communication_bridge/warning_distance"));
        QCOMPARE(QString::fromStdString(g.params[0].value), typed);
        QCOMPARE(int(g.params[0].type), type);
        // The accepted value is marked red against the table's base colour.
        verifyEditedMark(item, table(page)->palette().color(QPalette::Base));
        QCOMPARE(item->text(), typed);
    } else {
        // A rejected edit raises one error box with the fixed text and sends nothing.
        QCOMPARE(boxes->texts(MessageBoxKind::Error), QStringList{"修改失败，输入格式错误，请填写符合规范的数据。"});
        QCOMPARE(spy.count(), 0);
        QCOMPARE(item->text(), QString("2.0"));  // the stored value is back
    }
}

void TestUAVParamUI::emptyStoredValueIsStillSent()
{
    UAVParamUI page;
    page.initUavCommunicationParam();
    // The stored value is empty text of type 5.
    page.updateParamSettings(group(2, {entry(5, "uav_control_start", "")}));
    QSignalSpy spy(&page, &UAVParamUI::sendParamSettings);
    // The edit is sent even though the old value was empty.
    table(page)->item(0, 1)->setText("roslaunch x");
    QCOMPARE(spy.count(), 1);
}

void TestUAVParamUI::updateRefreshesStoredValue()
{
    UAVParamUI page;
    page.initUavControlParam();
    page.updateParamSettings(group(1, {entry(1, "control/pos_controller", "1")}));
    // The second update replaces the stored value, which is what a rejected edit restores.
    page.updateParamSettings(group(1, {entry(1, "control/pos_controller", "3")}));
    QTableWidgetItem *item = table(page)->item(0, 1);
    item->setText("oops");
    QCOMPARE(item->text(), QString("3"));  // a rejected edit goes back to the latest value
}

void TestUAVParamUI::sendToAllAsksFirst()
{
    UAVParamUI page;
    page.initUavControlParam();
    page.updateParamSettings(group(1, {entry(1, "control/pos_controller", "1")}));
    QList<bool> answers{false, true};
    int asked = 0;
    // The confirmation runs before each accepted edit is sent, and the answers are handed out in
    // order: first false, then true.
    page.setSendToAllConfirmation([&] {
        ++asked;
        return answers.takeFirst();
    });
    QSignalSpy spy(&page, &UAVParamUI::sendParamSettings);
    QTableWidgetItem *item = table(page)->item(0, 1);
    item->setText("2");  // declined: nothing sent, the old value back
    QCOMPARE(asked, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(item->text(), QString("1"));
    // With the same text again the answer is yes, and the edit goes out.
    item->setText("2");
    QCOMPARE(asked, 2);
    QCOMPARE(spy.count(), 1);
    item->setText("x");  // a rejected edit is not asked about
    QCOMPARE(asked, 2);
    // An empty function turns the question off, so the next accepted edit is sent without asking.
    page.setSendToAllConfirmation({});
    item->setText("3");
    QCOMPARE(asked, 2);
    QCOMPARE(spy.count(), 2);
}

void TestUAVParamUI::loadButton()
{
    UAVParamUI page;
    page.initSwarmControlParam();
    QSignalSpy spy(&page, &UAVParamUI::sendParamSettings);
    // The page's first push button asks for the module's values by sending one group for module 3
    // with no entries.
    page.findChild<QPushButton *>()->click();
    QCOMPARE(spy.count(), 1);
    const ParamSettings g = spy.at(0).at(0).value<ParamSettings>();
    QCOMPARE(int(g.module), 3);
    QVERIFY(g.params.empty());
    // The page carries a "widget" property set to "page_param".
    QCOMPARE(page.property("widget").toString(), QString("page_param"));
}

void TestUAVParamUI::editedMarkFollowsTheBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("dark") << QColor("#3B3B3B");
    QTest::newRow("light") << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black);
}

// A change of look redraws the marks of edited values, and only those.
void TestUAVParamUI::editedMarkFollowsTheBackground()
{
    QFETCH(QColor, background);
    UAVParamUI page;
    page.initSwarmControlParam();
    page.updateParamSettings(group(3, {entry(3, "takeoff_height", "1.0"), entry(3, "warning_distance", "2.0")}));
    QTableWidgetItem *edited = table(page)->item(1, 1);
    // The value is edited before the spy exists, so its own send is not counted below.
    edited->setText(QStringLiteral("2.5"));
    QSignalSpy spy(&page, &UAVParamUI::sendParamSettings);

    QPalette palette = table(page)->palette();
    palette.setColor(QPalette::Base, background);
    table(page)->setPalette(palette);
    // After the palette change the page is told to restyle its edited values.
    page.restyleEditedValues();

    verifyEditedMark(edited, background);
    // The unedited value has no foreground set at all.
    QVERIFY(!table(page)->item(0, 1)->data(Qt::ForegroundRole).isValid());
    QCOMPARE(spy.count(), 0);  // redrawing is no edit
}

QTEST_MAIN(TestUAVParamUI)
#include "tst_uavparamui.moc"
