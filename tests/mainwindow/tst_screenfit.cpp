// The station as launched, with a UAV on 127.0.0.1, on a screen of the size
// given by "--screen WxH" (1024x768 when none) under a window manager
// (openbox), looked at through X as the operator sees it: the main window, the
// detached connection page "连接设置" and a low-battery box lie inside the
// screen; the controls of each page the operator reaches lie whole on it; and
// the status strip's values, the longest the UAV can send, read whole or
// elided with the whole value as a tool tip. A picture of each is kept.
#include "elidedlabel.h"
#include "frmmain.h"
#include "beatinguav.h"
#include "screenaudit.h"
#include "screenview.h"
#include "stationconfig.h"
#include "sizeargument.h"
#include "stationmain.h"
#include "testdisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QSize screenSize(1024, 768);
TestDisplay *display = nullptr;

// A UAV reporting the longest values the strip shows.
std::unique_ptr<BeatingUav> longValuesVehicle()
{
    auto uav = std::make_unique<BeatingUav>();
    uav->state.odom_valid = false;
    uav->state.location_source = 8;  // OPTICAL_FLOW
    uav->state.gps_status = 5;       // GPS_FIX_TYPE_RTK_FLOATR
    uav->state.mode = "AUTO.FOLLOW_TARGET";
    uav->state.battery_state = 24.2f;
    uav->charge = 1.0f;
    UAVControlState control{};
    control.uav_id = 1;
    control.control_state = 2;   // COMMAND_CONTROL
    control.pos_controller = 0;  // PX4_ORIGIN
    uav->alsoSent = [control](VehiclePeer &peer) { peer.sendMulticast(control, 1); };
    return uav;
}

std::unique_ptr<BeatingUav> vehicle;

// A page as the operator reaches it, and the controls on it that must be in
// sight, by their text.
struct PageVisit {
    const char *name;
    QStringList clicks;
    QStringList controls;
};

QString shownText(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().trimmed();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text().trimmed();
    return QString();
}

QRect onScreen(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint()), widget->size()};
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(PageVisit)

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<frmMain *>(top))
                window = found;
        QVERIFY(window);
        view = std::make_unique<ScreenView>(display->name());
        screen = QRect(QPoint(), screenSize);
        shots = QDir(QString::fromLocal8Bit(qgetenv("STATION_BINARY_DIR")))
                    .filePath(QStringLiteral("screens/screenfit/%1x%2").arg(screenSize.width()).arg(screenSize.height()));
        QVERIFY(QDir().mkpath(shots));
        QTRY_VERIFY_WITH_TIMEOUT(view->named(window->windowTitle()).contains(window->winId()), 30000);
        // The vehicle of the settings file is connected and chosen.
        QTRY_COMPARE_WITH_TIMEOUT(widget<QComboBox>("comboBox_robot")->currentText(), QStringLiteral("UAV1"), 30000);
    }

    void mainWindowInsideTheScreen()
    {
        const QRect frame = view->frame(window->winId());
        QVERIFY2(screen.contains(frame), qPrintable(describe(frame)));
        // Its own size where the screen has room for it, else the screen's;
        // it can always be made to fit.
        QCOMPARE(frame.size(), QSize(1216, 948).boundedTo(screenSize));
        QVERIFY2(screen.contains(QRect(QPoint(), window->minimumSize())),
                 qPrintable(describe(QRect(QPoint(), window->minimumSize()))));
    }

    void controlsInSight_data()
    {
        QTest::addColumn<PageVisit>("visit");
        const QStringList main{"btnMain"};
        const QStringList uavPanel{"上传"};
        const QList<PageVisit> visits = {
            {"video", main + QStringList{"tbtnMain1"}, QStringList{"播放", "暂停", "录制", "停止", "框选", "点击", "手动控制"} + uavPanel},
            {"map", main + QStringList{"tbtnMain2"}, QStringList{"地图", "更新位置", "清除覆盖物", "地图下载"} + uavPanel},
            {"parameters", {"btnConfig", "tbtnConfig6"}, {"加载", "修改当前无人机", "修改全部无人机"}},
            {"feedback", {"btnData"}, {"清空"}},
        };
        for (const PageVisit &visit : visits)
            QTest::newRow(visit.name) << visit;
    }

    void controlsInSight()
    {
        QFETCH(PageVisit, visit);
        for (const QString &name : qAsConst(visit.clicks))
            widget<QAbstractButton>(qPrintable(name))->click();
        ScreenAudit::waitUntilLaidOut(window);
        keepPicture(QString::fromLatin1(visit.name));
        const QRect frame = view->frame(window->winId());
        for (const QString &text : qAsConst(visit.controls)) {
            const QList<QWidget *> found = shownWithText(text);
            QVERIFY2(!found.isEmpty(), qPrintable(text + QStringLiteral(" is not shown")));
            for (const QWidget *control : found) {
                const QRect at = onScreen(control);
                QVERIFY2(screen.contains(at) && frame.contains(at),
                         qPrintable(QStringLiteral("%1 at %2, window at %3").arg(text, describe(at), describe(frame))));
                const QRegion hidden = QRegion(control->rect()) - control->visibleRegion();
                QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("%1: %2 of it cut off").arg(text, describe(hidden.boundingRect()))));
            }
        }
    }

    void statusStripReads()
    {
        widget<QAbstractButton>("btnMain")->click();
        auto *strip = widget<QWidget>("widget_uav");
        QTRY_COMPARE(widget<QLabel>("uav_state_gps_status_text")->text(), QStringLiteral("GPS_FIX_TYPE_RTK_FLOATR"));
        QTRY_COMPARE(widget<QLabel>("uav_control_state_text")->text(), QStringLiteral("COMMAND_CONTROL"));
        QTRY_COMPARE(widget<QLabel>("uav_px4_mode_text")->text(), QStringLiteral("AUTO.FOLLOW_TARGET"));
        ScreenAudit::waitUntilLaidOut(window);
        keepPicture(QStringLiteral("status strip"));
        QVERIFY(screen.contains(onScreen(strip)));
        for (ElidedLabel *value : strip->findChildren<ElidedLabel *>()) {
            const QString shown = value->shownText();
            QVERIFY2(value->fontMetrics().horizontalAdvance(shown) <= value->contentsRect().width(), qPrintable(value->objectName()));
            if (shown == value->text())
                continue;
            // Elided: six characters at least, and the whole as a tool tip.
            QVERIFY2(shown.size() > 6 && shown.contains(QChar(0x2026)), qPrintable(value->objectName() + QLatin1Char(' ') + shown));
            QTRY_COMPARE(value->toolTip(), value->text());
        }
        const QStringList misfits = ScreenAudit::misfits(widget<QWidget>("widgetTop2"));
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
    }

    // Where the main window is, as long as the page's frame lies inside the
    // screen there; else moved inside. Each time it is opened, and when it
    // is asked for while open.
    void connectionWindowInsideTheScreen()
    {
        const QString title = QStringLiteral("连接设置");
        auto *connection = widget<QWidget>("page_2");
        for (int opening = 0; opening < 2; ++opening) {
            widget<QAbstractButton>("tbtnConfig2")->click();
            ScreenView::WindowId page = 0;
            QTRY_VERIFY_WITH_TIMEOUT((page = view->shown(title)) != 0, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(screen.contains(view->frame(page)), 10000);
            // It stays there.
            QTest::qWait(500);
            const QRect frame = view->frame(page);
            QVERIFY2(screen.contains(frame), qPrintable(describe(frame)));
            if (screen.contains(QRect(window->pos(), frame.size())))
                QCOMPARE(frame.topLeft(), window->pos());
            keepPicture(QStringLiteral("connection %1").arg(opening + 1));
            for (const char *name : {"btnAddRobot", "btnReconnect", "btnDisconnect", "auto_connect_checkBox"}) {
                auto *control = widget<QWidget>(name);
                QVERIFY2(control->window() == connection && screen.contains(onScreen(control)), name);
            }
            if (opening == 1) {
                // Pressed again while it is open: it stays in place.
                widget<QAbstractButton>("tbtnConfig2")->click();
                QTest::qWait(500);
                QCOMPARE(view->frame(page), frame);
            }
            connection->close();
            QTRY_VERIFY(!view->viewable(page));
        }
    }

    void lowBatteryBoxInsideTheScreen()
    {
        vehicle->charge = 0.15f;
        const QString title = QStringLiteral("错误");
        ScreenView::WindowId box = 0;
        QTRY_VERIFY_WITH_TIMEOUT((box = view->shown(title)) != 0, 30000);
        QTest::qWait(500);
        keepPicture(QStringLiteral("low battery"));
        QVERIFY2(screen.contains(view->frame(box)), qPrintable(describe(view->frame(box))));
    }

private:
    template <class W> W *widget(const char *name)
    {
        W *found = window->findChild<W *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }

    // The visible buttons and labels of the main window that show text.
    QList<QWidget *> shownWithText(const QString &text)
    {
        QList<QWidget *> found;
        for (QWidget *candidate : window->findChildren<QWidget *>())
            if (candidate->window() == window && candidate->isVisible() && shownText(candidate) == text)
                found << candidate;
        return found;
    }

    void keepPicture(const QString &name)
    {
        display->grab(screen).save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }

    frmMain *window = nullptr;
    std::unique_ptr<ScreenView> view;
    QRect screen;
    QString shots;
};

namespace {

// Runs as the station builds its application: the vehicle, then the tests
// once the station's event loop runs.
void prepareStation()
{
    vehicle = longValuesVehicle();
    QTimer::singleShot(0, qApp, [] {
        int failures = 0;
        {
            TestScreenFit test;
            failures = QTest::qExec(&test, QCoreApplication::arguments());
        }
        vehicle.reset();
        QCoreApplication::exit(failures == 0 ? 0 : 1);
    });
}

// The UAV of the test, connected at start.
bool writeSettings()
{
    StationConfig config;
    config.robots = {StationConfig::Robot{1, QStringLiteral("127.0.0.1"), QStringLiteral("UAV"), QStringLiteral("UAV1"), QString()}};
    config.autoConnect = true;
    const QString path = StationConfig::defaultPath();
    QString error;
    if (!QDir().mkpath(QFileInfo(path).path()) || !config.save(path, &error)) {
        qCritical("cannot write the settings: %s", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(prepareStation)

int main(int argc, char *argv[])
{
    const QSize asked = takeSizeArgument(argc, argv, "--screen");
    if (!asked.isEmpty())
        screenSize = asked;
    TestDisplay x;
    if (!x.start(false, screenSize.width(), screenSize.height()) || !x.startWindowManager()) {
        qCritical("cannot start the test's X server with a window manager");
        return 1;
    }
    display = &x;
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!writeSettings())
        return 1;
    return stationMain(argc, argv);
}

#include "tst_screenfit.moc"
