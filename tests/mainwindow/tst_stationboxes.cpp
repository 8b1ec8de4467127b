// The station as launched, on an X server of its own under a window manager
// (openbox), watched from outside through X as the operator sees it: a
// low-battery box stays above the main window after a click on the window and
// does not pile up while the charge flaps; closing the window (✖, or the
// window manager's close) ends the process whatever boxes are open,
// ones out of sight too, and the next station starts; on a small screen the
// window opens inside it.
#include "beatinguav.h"
#include "screenview.h"
#include "stationconfig.h"
#include "stationprocess.h"
#include "testdisplay.h"
#include "vehiclepeer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtTest>

namespace {

const QString kMainTitle = QStringLiteral("Corvanthel地面站");
const QString kErrorTitle = QStringLiteral("错误");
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
        QVERIFY(display.startWindowManager());
        ScreenView view(display.name());
        writeConfig({StationConfig::Robot{1, QStringLiteral("127.0.0.1"), QStringLiteral("UAV"), QStringLiteral("UAV1"),
                                          QString()}});
        BeatingUav vehicle;

        auto station = std::make_unique<StationProcess>();
        ScreenView::WindowId main = 0;
        QTRY_VERIFY_WITH_TIMEOUT((main = mainWindow(view)) != 0, 60000);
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
        const QVector<ScreenView::WindowId> boxes = view.named(kErrorTitle);
        QCOMPARE(boxes.size(), 1);
        const ScreenView::WindowId box = boxes.first();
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
        QTRY_VERIFY(view.named(kErrorTitle).isEmpty() && mainWindow(view) == 0);

        // The next station starts at once, and the window manager's close
        // ends it too while its box is up.
        station = std::make_unique<StationProcess>();
        QTRY_VERIFY_WITH_TIMEOUT((main = mainWindow(view)) != 0, 60000);
        QTRY_VERIFY2(station->started(), station->output.constData());
        QTRY_COMPARE_WITH_TIMEOUT(view.named(kErrorTitle).size(), 1, 30000);
        view.askToClose(main);
        QVERIFY2(station->endsAfterClose(), "the station still runs after the window manager's close");
        QCOMPARE(station->process.exitCode(), 0);
        QTRY_VERIFY(view.stacking().isEmpty());
    }

    // 1280x800 is lower than the window: it opens inside the screen, its
    // title bar and ✖ within reach.
    void windowFitsASmallScreen()
    {
        TestDisplay display;
        QVERIFY(display.start(false, 1280, 800));
        QVERIFY(display.startWindowManager());
        ScreenView view(display.name());
        writeConfig({});

        StationProcess station;
        ScreenView::WindowId main = 0;
        QTRY_VERIFY_WITH_TIMEOUT((main = mainWindow(view)) != 0, 60000);
        QTest::qWait(1000);
        const QRect frame = view.frame(main);
        QVERIFY2(QRect(0, 0, 1280, 800).contains(frame),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QCOMPARE(frame.width(), 1216);
        QVERIFY(display.grab(QRect(0, 0, 1280, 800)).save(QDir(shots).filePath(QStringLiteral("small-screen.png"))));

        click(display, closeButton(frame));
        QVERIFY2(station.endsAfterClose(), "✖ did not end the station");
    }

private:
    static ScreenView::WindowId mainWindow(ScreenView &view)
    {
        const QVector<ScreenView::WindowId> found = view.named(kMainTitle);
        return found.isEmpty() ? ScreenView::WindowId(0) : found.first();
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
