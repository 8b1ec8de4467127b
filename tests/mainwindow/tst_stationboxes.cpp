// The station as launched, on an X server of its own under a window manager
// (openbox), watched from outside through X as the operator sees it: a
// low-battery box stays above the main window after a click on the window and
// does not pile up while the charge flaps; closing the window (✖, or the
// window manager's close) ends the process whatever boxes are open, ones out
// of sight too, and the next station starts; on a small screen the window
// opens inside it.
#include "stationconfig.h"
#include "testdisplay.h"
#include "vehiclepeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const QString kMainTitle = QStringLiteral("Corvanthel地面站");
const QString kErrorTitle = QStringLiteral("错误");
// A box that kept the station alive would keep it for good; a busy machine
// takes some seconds to end a sanitized station.
constexpr int kEndDeadlineMs = 60000;

// What the window manager shows, read through a connection of the test's own.
class ScreenView
{
public:
    explicit ScreenView(const QByteArray &display)
        : dpy(XOpenDisplay(display.constData()))
    {
    }
    ~ScreenView()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
    ScreenView(const ScreenView &) = delete;
    ScreenView &operator=(const ScreenView &) = delete;

    bool windowManagerRunning() { return !windows(root(), "_NET_SUPPORTING_WM_CHECK").isEmpty(); }

    // The managed windows, bottom to top.
    QVector<Window> stacking() { return windows(root(), "_NET_CLIENT_LIST_STACKING"); }

    QVector<Window> named(const QString &title)
    {
        QVector<Window> found;
        for (Window w : stacking())
            if (name(w) == title)
                found << w;
        return found;
    }

    Window transientFor(Window w)
    {
        Window owner = None;
        return XGetTransientForHint(dpy, w, &owner) ? owner : Window(None);
    }

    Window activeWindow()
    {
        const QVector<Window> active = windows(root(), "_NET_ACTIVE_WINDOW");
        return active.isEmpty() ? Window(None) : active.first();
    }

    bool viewable(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
    }

    // The window with the frame the window manager put around it, on the screen.
    QRect frame(Window w)
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, w, &a))
            return {};
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(dpy, w, root(), 0, 0, &x, &y, &child);
        QVector<long> extents = cardinals(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
        extents.resize(4);
        return QRect(x, y, a.width, a.height)
            .adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }

    void withdraw(Window w)
    {
        XUnmapWindow(dpy, w);
        XSync(dpy, False);
    }

    // What the window manager sends when the operator closes a window with it.
    void askToClose(Window w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, NoEventMask, &e);
        XSync(dpy, False);
    }

private:
    Window root() { return DefaultRootWindow(dpy); }

    QVector<long> cardinals(Window w, const char *property)
    {
        QVector<long> values;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 4096, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success && data && format == 32) {
            const auto *longs = reinterpret_cast<const long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                values << longs[i];
        }
        if (data)
            XFree(data);
        return values;
    }

    QVector<Window> windows(Window w, const char *property)
    {
        QVector<Window> out;
        for (long value : cardinals(w, property))
            if (value != None)
                out << Window(value);
        return out;
    }

    QString name(Window w)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        QString text;
        if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success
            && data)
            text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        if (data)
            XFree(data);
        return text;
    }

    Display *dpy;
};

// One station process on the test's display, its output kept for reading.
class StationProcess
{
public:
    StationProcess()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { output += process.readAll(); });
        process.start(QStringLiteral(STATION_EXECUTABLE), QStringList());
    }
    ~StationProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool started() const { return output.contains("当前版本:"); }
    // Waits for the end after a close; false when the process still runs at
    // the deadline.
    bool endsAfterClose()
    {
        QElapsedTimer clock;
        clock.start();
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(kEndDeadlineMs);
        qInfo("the station ran %lld ms after the close", clock.elapsed());
        return ended;
    }

    QProcess process;
    QByteArray output;
};

// A UAV on 127.0.0.1: heartbeats and states four times a second with the
// charge of the moment; it takes the station's commands.
struct BatteryVehicle {
    BatteryVehicle()
    {
        state.uav_id = 1;
        state.connected = true;
        state.odom_valid = true;
        state.battery_state = 22.0f;
        peer.listen();
        QObject::connect(&beat, &QTimer::timeout, [this] {
            ++state.stamp_sec;
            state.battery_percetage = charge;
            peer.sendMulticast(Heartbeat{1, "CPUUsage:10"}, 1);
            peer.sendMulticast(state, 1);
        });
        beat.start(250);
    }
    VehiclePeer peer;
    UAVState state{};
    float charge = 0.15f;
    QTimer beat;
};

}  // namespace

class TestStationBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        shots = QDir(QString::fromLocal8Bit(qgetenv("STATION_BINARY_DIR"))).filePath(QStringLiteral("screens/stationboxes"));
        QVERIFY(QDir().mkpath(shots));
    }

    void boxesStayAboveAndNeverKeepTheStation()
    {
        TestDisplay display;
        QVERIFY(display.start(false, 1920, 1080));
        QProcess openbox;
        ScreenView view(display.name());
        QVERIFY(startWindowManager(openbox, view));
        writeConfig({StationConfig::Robot{1, QStringLiteral("127.0.0.1"), QStringLiteral("UAV"), QStringLiteral("UAV1"),
                                          QString()}});
        BatteryVehicle vehicle;

        auto station = std::make_unique<StationProcess>();
        Window main = None;
        QTRY_VERIFY_WITH_TIMEOUT((main = mainWindow(view)) != None, 60000);
        // On a screen larger than the window: its own size, centred.
        QTRY_COMPARE_WITH_TIMEOUT(view.frame(main), QRect(352, 66, 1216, 948), 5000);

        // The charge flaps across the 20 % warning and the re-arm mark: one box.
        QTRY_COMPARE_WITH_TIMEOUT(view.named(kErrorTitle).size(), 1, 30000);
        for (int flap = 0; flap < 6; ++flap) {
            vehicle.charge = flap % 2 ? 0.15f : 0.30f;
            QTest::qWait(1300);
        }
        vehicle.charge = 0.15f;
        QTest::qWait(1500);
        QCOMPARE(view.named(kErrorTitle).size(), 1);
        const Window box = view.named(kErrorTitle).first();
        QCOMPARE(view.transientFor(box), main);

        // A click on the main window, clear of the box: the window takes it,
        // the box stays above.
        const QRect mainFrame = view.frame(main);
        const QRect boxFrame = view.frame(box);
        const QPoint onWindow = mainFrame.topLeft() + QPoint(40, mainFrame.height() - 40);
        QVERIFY(!boxFrame.contains(onWindow));
        click(display, onWindow);
        QTRY_COMPARE(view.activeWindow(), main);
        QTest::qWait(500);
        QVERIFY2(view.stacking().indexOf(box) > view.stacking().indexOf(main), "the box went below the window");
        QVERIFY(view.viewable(box));
        QVERIFY(display.grab(QRect(0, 0, 1920, 1080)).save(QDir(shots).filePath(QStringLiteral("box-after-click.png"))));

        // ✖ with the box out of sight (unmapped, as a box lost behind other
        // windows is unseen): the station ends.
        view.withdraw(box);
        QTRY_VERIFY(!view.viewable(box));
        QVERIFY(view.viewable(main));
        click(display, closeButton(mainFrame));
        QVERIFY2(station->endsAfterClose(), "the station still runs after ✖");
        QCOMPARE(station->process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station->process.exitCode(), 0);
        QTRY_VERIFY(view.named(kErrorTitle).isEmpty() && mainWindow(view) == None);

        // The next station starts at once, and the window manager's close
        // ends it too while its box is up.
        station = std::make_unique<StationProcess>();
        QTRY_VERIFY_WITH_TIMEOUT((main = mainWindow(view)) != None, 60000);
        QTRY_VERIFY2(station->started(), station->output.constData());
        QTRY_COMPARE_WITH_TIMEOUT(view.named(kErrorTitle).size(), 1, 30000);
        view.askToClose(main);
        QVERIFY2(station->endsAfterClose(), "the station still runs after the window manager's close");
        QCOMPARE(station->process.exitCode(), 0);
        QTRY_VERIFY(view.stacking().isEmpty());
        openbox.terminate();
        openbox.waitForFinished(5000);
    }

    // 1280x800 is lower than the window: it opens inside the screen, its
    // title bar and ✖ within reach.
    void windowFitsASmallScreen()
    {
        TestDisplay display;
        QVERIFY(display.start(false, 1280, 800));
        QProcess openbox;
        ScreenView view(display.name());
        QVERIFY(startWindowManager(openbox, view));
        writeConfig({});

        StationProcess station;
        Window main = None;
        QTRY_VERIFY_WITH_TIMEOUT((main = mainWindow(view)) != None, 60000);
        QTest::qWait(1000);
        const QRect frame = view.frame(main);
        QVERIFY2(QRect(0, 0, 1280, 800).contains(frame),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QCOMPARE(frame.width(), 1216);
        QVERIFY(display.grab(QRect(0, 0, 1280, 800)).save(QDir(shots).filePath(QStringLiteral("small-screen.png"))));

        click(display, closeButton(frame));
        QVERIFY2(station.endsAfterClose(), "✖ did not end the station");
        openbox.terminate();
        openbox.waitForFinished(5000);
    }

private:
    static bool startWindowManager(QProcess &openbox, ScreenView &view)
    {
        openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!openbox.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && !view.windowManagerRunning(); ++i)
            QTest::qWait(50);
        return view.windowManagerRunning();
    }

    static Window mainWindow(ScreenView &view)
    {
        const QVector<Window> found = view.named(kMainTitle);
        return found.isEmpty() ? Window(None) : found.first();
    }

    // ✖, the last button of the title bar.
    static QPoint closeButton(const QRect &window) { return {window.right() - 16, window.top() + 29}; }

    static void click(TestDisplay &display, const QPoint &at)
    {
        display.movePointer(at);
        QTest::qWait(100);
        display.pressButton(1);
        QTest::qWait(50);
        display.releaseButton(1);
    }

    // Vehicles of the file are connected at start.
    void writeConfig(const QList<StationConfig::Robot> &robots)
    {
        StationConfig config;
        config.robots = robots;
        config.autoConnect = !robots.isEmpty();
        const QString path = StationConfig::defaultPath();
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        QString error;
        QVERIFY2(config.save(path, &error), qPrintable(error));
    }

    QString shots;
};

QTEST_GUILESS_MAIN(TestStationBoxes)
#include "tst_stationboxes.moc"
