// Shows the window on a real X display and walks every page the navigation
// reaches, in both looks, at the default window size and at 1280x800,
// 1366x768 and 1024x768 (small laptop screens), with
// the combo boxes, tables and lists holding the longest texts the station
// puts there. On every page each text must be drawable with the station's
// fonts (no empty boxes in place of Chinese characters), must fit the room its
// widget gives it, and each text coloured for attention must stand out from
// its background. A picture of every page is kept for a look by eye.
// "--window WxH" walks the pages at that one size only, so the sizes can run
// side by side.
#include "frmlinestyle.h"
#include "frmmain.h"
#include "recordmetatypes.h"
#include "screenaudit.h"
#include "sizeargument.h"
#include "stationmain.h"
#include "swarmcommands.h"
#include "toast.h"
#include "uavparamui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBox>

namespace {

QSize onlyWindowSize;  // empty: every size

QStringList undrawable(QWidget *page)
{
    QStringList missing;
    auto check = [&missing](QWidget *widget, const QString &text) {
        if (!widget->isVisible())
            return;
        const QFontMetrics metrics(widget->font());
        for (const QChar c : text)
            if (!c.isSpace() && !metrics.inFont(c))
                missing << QStringLiteral("%1: %2").arg(widget->objectName(), text);
    };
    for (QLabel *label : page->findChildren<QLabel *>())
        check(label, label->text());
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        check(button, button->text());
    for (QGroupBox *box : page->findChildren<QGroupBox *>())
        check(box, box->title());
    return missing;
}

// One page as the operator reaches it: the buttons clicked in order, then the
// stacks, tool boxes and tab widgets turned to a page (a panel shown or
// hidden); the widget whose window
// is looked at (empty: the main window).
struct PageVisit {
    const char *name;
    QStringList clicks;
    QList<QPair<QString, int>> turns;
    QString window;
};

QList<PageVisit> pageVisits()
{
    const QStringList main{"btnMain"};
    const QStringList settings{"btnConfig"};
    QList<PageVisit> visits = {
        {"video", main + QStringList{"tbtnMain1"}, {}, {}},
        {"ugv panel", main + QStringList{"tbtnMain1"}, {{"stackedWidgetShowRobotData", 1}}, {}},
        {"map", main + QStringList{"tbtnMain2"}, {{"tabWidget_2", 0}, {"widgetRight", 0}}, {}},
        {"map tiles", main + QStringList{"tbtnMain2"}, {{"tabWidget_2", 0}, {"widgetRight", 1}}, {}},
        {"chart", main + QStringList{"tbtnMain2"}, {{"tabWidget_2", 1}}, {}},
        {"data", main + QStringList{"tbtnMain3"}, {}, {}},
        {"swarm", main + QStringList{"tbtnMain4"}, {}, {}},
        {"3d", main + QStringList{"tbtnMain5"}, {}, {}},
        {"joystick limits", settings + QStringList{"tbtnConfig1"}, {{"toolBox_2", 0}}, {}},
        {"embedded 3d", settings + QStringList{"tbtnConfig1"}, {{"toolBox_2", 1}}, {}},
        {"swarm set-up", settings + QStringList{"tbtnConfig3"}, {{"toolBox_3", 0}}, {}},
        {"gimbal", settings + QStringList{"tbtnConfig3"}, {{"toolBox_3", 1}}, {}},
        {"data segments", settings + QStringList{"tbtnConfig4"}, {}, {}},
        {"scripts set-up", settings + QStringList{"tbtnConfig5"}, {}, {}},
    };
    for (int page = 0; page < 4; ++page)
        visits.append({"parameters", settings + QStringList{"tbtnConfig6"}, {{"toolBox_4", page}}, {}});
    const char *otherSettings[] = {"tbtnConfig7", "tbtnConfig8", "tbtnConfig9", "tbtnConfig10", "tbtnConfig11"};
    for (const char *button : otherSettings)
        visits.append({button, settings + QStringList{QString::fromLatin1(button)}, {}, {}});
    visits.append({"connection", settings + QStringList{"tbtnConfig2"}, {}, "page_2"});
    visits.append({"scripts", {"btnHelp"}, {}, {}});
    // Last: opening the feedback page clears the alert on its button.
    visits.append({"feedback", {"btnData"}, {}, {}});
    return visits;
}

ParamEntry entry(uint8_t type, const QString &name, const char *value)
{
    return ParamEntry{type, name.toStdString(), value};
}

}  // namespace

Q_DECLARE_METATYPE(PageVisit)

class TestScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setStationFont();
        folder = QDir(QString::fromLocal8Bit(qgetenv("STATION_BINARY_DIR"))).filePath(QStringLiteral("screens/mainwindow"));
        QVERIFY(QDir().mkpath(folder));
        window = new frmMain;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        fillWithLongestTexts();
    }

    void cleanupTestCase() { delete window; }

    void everyPageReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PageVisit>("visit");
        for (const bool dark : {true, false}) {
            for (const QSize &size : {QSize(1216, 948), QSize(1280, 800), QSize(1366, 768), QSize(1024, 768)}) {
                if (!onlyWindowSize.isEmpty() && size != onlyWindowSize)
                    continue;
                int index = 0;
                for (const PageVisit &visit : pageVisits()) {
                    const QString tag = QStringLiteral("%1 %2x%3 %4 %5")
                                            .arg(dark ? "dark" : "light")
                                            .arg(size.width())
                                            .arg(size.height())
                                            .arg(index++, 2, 10, QLatin1Char('0'))
                                            .arg(QString::fromLatin1(visit.name));
                    QTest::newRow(qPrintable(tag)) << dark << size << visit;
                }
            }
        }
    }

    void everyPageReadable()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        QFETCH(PageVisit, visit);
        button(dark ? "radioButton_dark_style" : "radioButton_light_style")->click();
        // The minimum height follows the width (wrapped texts): at a new
        // width the first resize may stop at the old minimum.
        QTRY_COMPARE((window->resize(size), window->size()), size);
        raiseAlerts();

        for (const QString &name : qAsConst(visit.clicks)) {
            QAbstractButton *pressed = button(qPrintable(name));
            // Some views are reached only once their feature is switched on.
            pressed->setVisible(true);
            pressed->click();
        }
        for (const auto &turn : qAsConst(visit.turns))
            turnTo(turn.first, turn.second);
        QWidget *shown = visit.window.isEmpty() ? window : window->findChild<QWidget *>(visit.window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        ScreenAudit::waitUntilLaidOut(shown);

        // On a busy machine a change of look can reach a page's layout after
        // the layout has looked settled (a 2 px narrower panel was seen): what
        // is still wrong after a wait is a fault.
        QStringList faults;
        const bool readable = QTest::qWaitFor(
            [&] {
                faults = undrawable(shown) + ScreenAudit::misfits(shown) + ScreenAudit::lowContrast(shown);
                return faults.isEmpty();
            },
            5000);
        QVERIFY(shown->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png")));
        if (shown != window)
            shown->hide();
        QVERIFY2(readable, qPrintable(faults.join(QLatin1Char('\n'))));
    }

private:
    QAbstractButton *button(const char *name)
    {
        auto *found = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no button %s", name);
        return found;
    }

    void turnTo(const QString &name, int index)
    {
        QObject *found = window->findChild<QObject *>(name);
        if (auto *stack = qobject_cast<QStackedWidget *>(found))
            stack->setCurrentIndex(index);
        else if (auto *box = qobject_cast<QToolBox *>(found))
            box->setCurrentIndex(index);
        else if (auto *tabs = qobject_cast<QTabWidget *>(found))
            tabs->setCurrentIndex(index);
        else if (auto *panel = qobject_cast<QWidget *>(found))
            panel->setVisible(index != 0);  // a panel its button shows and hides
        else
            qFatal("nothing to turn: %s", qPrintable(name));
    }

    void sendText(uint8_t level, const char *message)
    {
        QVERIFY(QMetaObject::invokeMethod(window, "showTextInfo", Q_ARG(int, 1),
                                          Q_ARG(TextInfo, (TextInfo{1700000000, level, message, ""}))));
    }

    // A line of each level in turn, for the feedback list, and an ERROR,
    // which marks the feedback button until its page is opened. The window
    // folds a flood from one sender; a folded ERROR still marks the button.
    // Toasts pass and are not looked at here.
    void raiseAlerts()
    {
        sendText(static_cast<uint8_t>(nextLevel++ % 4), "电量低，请尽快降落");
        sendText(2, "链路异常");
        qDeleteAll(window->findChildren<Toast *>());
    }

    // What the station may show at most: the longest vehicle names, every
    // swarm command, a fence on the chart, parameter groups with the
    // longest descriptions and an edited value on every page.
    void fillWithLongestTexts()
    {
        auto *vehicles = window->findChild<QComboBox *>(QStringLiteral("comboBox_robot"));
        {
            const QSignalBlocker quiet(vehicles);
            vehicles->addItems({"UAV127", "UGV128"});
        }
        auto *commands = window->findChild<QComboBox *>(QStringLiteral("swarm_cmd_comboBox"));
        commands->addItems(swarmCommandItems(true));
        window->findChild<frmLineStyle *>()->setGeoFence(1, QPointF(10, 10), QPointF(-10, -10));

        const QString bridge = QStringLiteral("/communication_bridge/");
        const QString test = bridge + QStringLiteral("Controller_Test/");
        const QList<ParamSettings> groups = {
            {1, {entry(1, bridge + "control/location_source", "5"), entry(1, bridge + "control/pos_controller", "1"),
                 entry(3, bridge + "geo_fence/x_min", "-10.000000")}},
            {2, {entry(1, bridge + "swarm_data_update_timeout", "3"), entry(6, bridge + "trajectory_ground_control", "true"),
                 entry(5, bridge + "uav_control_start", "roslaunch corvanthel_bridge uav_control_with_external_odometry.launch")}},
            {3, {entry(3, bridge + "takeoff_height", "1.500000"), entry(3, bridge + "warning_distance", "0.500000")}},
            {4, {entry(1, test + "Circle/direction", "1"), entry(3, test + "Circle/circle_radius", "2.000000"),
                 entry(3, test + "Circle/linear_vel", "1.000000")}},
        };
        for (UAVParamUI *page : window->findChildren<UAVParamUI *>()) {
            for (const ParamSettings &group : groups)
                if (group.module == page->module())
                    page->updateParamSettings(group);
            // An accepted edit marks the value: a number of the row's own kind.
            QTableWidgetItem *value = page->findChild<QTableWidget *>()->item(0, 1);
            value->setText(value->text().contains(QLatin1Char('.')) ? QStringLiteral("2.5") : QStringLiteral("2"));
        }
    }

    frmMain *window = nullptr;
    QString folder;
    int nextLevel = 0;
};

int main(int argc, char *argv[])
{
    onlyWindowSize = takeSizeArgument(argc, argv, "--window");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
