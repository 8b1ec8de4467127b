// The GStreamer video route in the real window, on an X server of the test's
// own: bare (no compositing manager, no window manager) or, with the argument
// "--composited", under xcompmgr. What the operator sees is read back from the
// screen as the X server shows it, and the pointer is moved through XTest,
// because the picture never passes through Qt's painting.
#include "stationfixture.h"

#include "frameselectionlabel.h"
#include "joystick.h"
#include "rtsptestserver.h"
#include "testdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include <cstring>
#include <vector>

namespace {

TestDisplay *display = nullptr;
bool composited = false;

// Generous: on a busy machine the route's switch alone (GStreamer's start and
// the GL sink's context, on the window's thread) takes seconds, and the first
// connection that takes longer than the stall rule is restarted before the
// picture comes.
constexpr int kPictureDeadlineMs = 60000;
// The 3 s rule counts from the last picture shown, which a busy machine may
// have shown well before the server went: it is timed exactly in the stream
// watch's own test, and here only its outcome is checked.
constexpr int kStallDeadlineMs = 30000;
// What the window paints reaches the screen when a busy machine gets to it.
constexpr int kPaintDeadlineMs = 10000;
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;

// Share of pixels in image whose colour passes test.
template <class Test> double share(const QImage &image, Test test)
{
    if (image.isNull())
        return 0;
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            hits += test(line[x]) ? 1 : 0;
    }
    return double(hits) / (double(image.width()) * image.height());
}

bool near(QRgb c, int r, int g, int b, int tolerance = 48)
{
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance
           && std::abs(qBlue(c) - b) <= tolerance;
}

// The colour bars of the test stream: yellow, cyan and magenta, each a
// seventh of the upper two thirds of the frame.
bool showsColourBars(const QImage &image)
{
    const auto yellow = [](QRgb c) { return near(c, 255, 255, 0); };
    const auto cyan = [](QRgb c) { return near(c, 0, 255, 255); };
    const auto magenta = [](QRgb c) { return near(c, 255, 0, 255); };
    return share(image, yellow) > 0.03 && share(image, cyan) > 0.03 && share(image, magenta) > 0.03;
}

QString describe(const QImage &image)
{
    const auto saturated = [](QRgb c) {
        return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 100;
    };
    const auto black = [](QRgb c) { return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16; };
    return QStringLiteral("%1x%2, saturated %3 %, black %4 %")
        .arg(image.width())
        .arg(image.height())
        .arg(100 * share(image, saturated), 0, 'f', 1)
        .arg(100 * share(image, black), 0, 'f', 1);
}

} // namespace

class TestGStreamerRoute : public QObject
{
    Q_OBJECT

    RtspTestServer server;
    VehiclePeer peer;
    std::unique_ptr<Station> station;

    QWidget *player() { return station->widget<QWidget>("playWidget"); }
    QRect playerOnScreen() { return QRect(player()->mapToGlobal(QPoint(0, 0)), player()->size()); }
    FrameSelectionLabel *overlay() { return station->window.findChild<FrameSelectionLabel *>(); }

    // The video area as the screen shows it. Named shots are kept for a look
    // in the folder SCREENSHOT_DIR names, when it is set.
    QImage videoArea(const QString &saveAs = QString())
    {
        const QImage shot = display->grab(playerOnScreen());
        const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
        if (!saveAs.isEmpty() && !folder.isEmpty())
            shot.save(folder + "/" + saveAs + (composited ? "-composited" : "-bare") + ".png");
        return shot;
    }

    // The shown picture's rectangle inside the video area (the frame fitted
    // with its aspect ratio kept, centred).
    QRect shownPicture()
    {
        const QSize area = player()->size();
        const QSize shown = QSize(kFrameWidth, kFrameHeight).scaled(area, Qt::KeepAspectRatio);
        return QRect(QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
    }

    void drag(QPoint from, QPoint to)
    {
        const QPoint origin = playerOnScreen().topLeft();
        display->movePointer(origin + from);
        QTest::qWait(50);
        display->pressButton(1);
        QTest::qWait(50);
        for (int i = 1; i <= 5; ++i) {
            display->movePointer(origin + from + (to - from) * i / 5);
            QTest::qWait(30);
        }
        display->releaseButton(1);
        QTest::qWait(100);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(display->compositorRunning(), composited);
        RtspTestStream stream;
        stream.width = kFrameWidth;
        stream.height = kFrameHeight;
        server.addMount(QStringLiteral("/test"), RtspTestServer::launchLine(stream));
        QVERIFY2(server.start(), "the RTSP test server did not start");
        QVERIFY(peer.listen());

        station = std::make_unique<Station>();
        station->window.resize(1400, 900);
        station->window.move(0, 0);
        station->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&station->window));
        station->add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station->button("select_all_id_checkbox")->click();
        station->button("btnReconnect")->click();
        QTRY_COMPARE(station->vehicles()->count(), 1);
        station->widget<QLineEdit>("video_url_lineEdit")->setText(server.url(QStringLiteral("/test")));
        station->button("video_url_btn")->click();
    }

    void cleanupTestCase()
    {
        station.reset();
        server.stop();
    }

    // The operator picks the GStreamer route: the test stream's colour bars
    // fill the video area, with the gimbal telemetry written over them.
    void pictureShows()
    {
        QElapsedTimer clock;
        clock.start();
        station->button("radioButton_gsteramer")->click();
        QImage shot;
        while (clock.elapsed() < kPictureDeadlineMs && !showsColourBars(shot)) {
            QTest::qWait(100);
            shot = videoArea();
        }
        videoArea(QStringLiteral("picture"));
        QVERIFY2(showsColourBars(shot), qPrintable(QStringLiteral("no colour bars within %1 ms in %2")
                                                      .arg(kPictureDeadlineMs)
                                                      .arg(describe(shot))));
        qInfo("picture after %lld ms", clock.elapsed());

        // The telemetry lines are white, near the picture's top-right corner,
        // where the bars have no white of their own.
        const QRect picture = shownPicture();
        const QRect telemetry(picture.right() - 260, picture.top(), 260, 90);
        QTRY_VERIFY_WITH_TIMEOUT(share(videoArea().copy(telemetry), [](QRgb c) { return near(c, 255, 255, 255, 12); })
                                     > 0.01,
                                 kPaintDeadlineMs);
    }

    // A box dragged over the picture reaches the overlay, in frame pixels.
    void boxSelectionReachesOverlay()
    {
        std::vector<WindowPosition> boxes;
        // The overlay outlives this function, also when a check ends it early.
        QObject context;
        connect(overlay(), &FrameSelectionLabel::frameSelectionMode, &context,
                [&](WindowPosition p) { boxes.push_back(p); });
        station->widget<QAbstractButton>("pushButton_boxSelection")->click();
        const QRect picture = shownPicture();
        const QPoint from = picture.topLeft() + QPoint(picture.width() / 4, picture.height() / 4);
        const QPoint to = picture.topLeft() + QPoint(picture.width() * 3 / 4, picture.height() * 2 / 3);
        drag(from, to);
        QTRY_COMPARE(boxes.size(), size_t(1));
        const WindowPosition box = boxes.front();
        QCOMPARE(int(box.mode), 1);
        const double scale = double(picture.width()) / kFrameWidth;
        QVERIFY2(std::abs(box.x - kFrameWidth / 4) <= 2 && std::abs(box.y - kFrameHeight / 4) <= 2,
                 qPrintable(QStringLiteral("box at %1,%2").arg(box.x).arg(box.y)));
        QVERIFY(std::abs(box.width - (to.x() - from.x()) / scale) <= 2);
        QVERIFY(std::abs(box.height - (to.y() - from.y()) / scale) <= 2);
        station->widget<QAbstractButton>("pushButton_null")->click();
    }

    // The joystick floats over the picture's lower-left corner, and the
    // picture still shows beside it.
    void joystickOverPicture()
    {
        const QImage before = videoArea();
        station->button("checkBox_isShowJoystick")->click();
        auto *stick = overlay()->findChild<Joystick *>();
        QVERIFY(stick);
        QTRY_VERIFY(stick->isVisible());
        // It takes its final size when it first paints.
        const auto onScreen = [stick] { return QRect(stick->mapToGlobal(QPoint(0, 0)), stick->size()); };
        QTRY_COMPARE_WITH_TIMEOUT(onScreen().size(), QSize(102, 102), kPaintDeadlineMs);
        const QRect area = playerOnScreen();
        const QRect lowerLeft(area.left(), area.center().y(), area.width() / 2, area.height() / 2);
        QVERIFY2(lowerLeft.contains(onScreen().topLeft()),
                 qPrintable(QStringLiteral("joystick at %1,%2, video area %3,%4 %5x%6")
                                .arg(onScreen().x())
                                .arg(onScreen().y())
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height())));
        const QRect square(onScreen().topLeft() - area.topLeft(), onScreen().size());
        // Its light rim and the cyan knob show ...
        const auto knobColour = [](QRgb c) { return near(c, 51, 224, 255, 30); };
        const auto rimColour = [](QRgb c) { return near(c, 200, 200, 200, 30); };
        QImage around;
        QTRY_VERIFY2_WITH_TIMEOUT((around = videoArea().copy(square),
                                   share(around, knobColour) > 0.01 && share(around, rimColour) > 0.03),
                                  qPrintable(describe(around)), kPaintDeadlineMs);
        videoArea(QStringLiteral("joystick"));
        // ... and outside its disc the picture shows as it did before: the
        // corners of the square are the static lower bars of the test stream.
        const QRect corner(square.topRight() - QPoint(square.width() / 8, 0), QSize(square.width() / 8, square.height() / 8));
        const QImage was = before.copy(corner);
        const QImage is = videoArea().copy(corner);
        int same = 0;
        for (int y = 0; y < is.height(); ++y)
            for (int x = 0; x < is.width(); ++x)
                same += near(is.pixel(x, y), qRed(was.pixel(x, y)), qGreen(was.pixel(x, y)), qBlue(was.pixel(x, y)), 24);
        QVERIFY2(same > is.width() * is.height() * 0.8, qPrintable(describe(is) + " where there was " + describe(was)));

        // Its knob takes the pointer: dragged to the right it drives.
        int drives = 0;
        QObject context;
        connect(stick, &Joystick::sendUAVCommand, &context, [&drives] { ++drives; });
        connect(stick, &Joystick::sendUGVCommand, &context, [&drives] { ++drives; });
        const QPoint knob = onScreen().center();
        display->movePointer(knob);
        QTest::qWait(50);
        display->pressButton(1);
        for (int i = 1; i <= 6; ++i) {
            display->movePointer(knob + QPoint(5 * i, 0));
            QTest::qWait(30);
        }
        QTRY_VERIFY(drives > 0);
        display->releaseButton(1);
        QTest::qWait(300);

        // Unticked, it leaves the video.
        station->button("checkBox_isShowJoystick")->click();
        QTRY_VERIFY(!stick->isVisible());
    }

    // The stream dies mid-play: the video area says so and the feedback list
    // gets a warning; once the server is back the notice goes.
    void deadStreamIsShown()
    {
        QVERIFY(showsColourBars(videoArea()));
        QElapsedTimer clock;
        clock.start();
        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(overlay()->streamStalled(), kStallDeadlineMs);
        qInfo("notice after %lld ms", clock.elapsed());
        QTRY_VERIFY(!feedbackLines(station->window, {QStringLiteral("视频中断")}).isEmpty());
        // The notice is written over the video area, amber on a dark plate,
        // once the window has painted.
        const auto amber = [](QRgb c) { return near(c, 255, 190, 0, 40); };
        QRect middle(0, 0, 240, 90);
        middle.moveCenter(QRect(QPoint(0, 0), player()->size()).center());
        QTRY_VERIFY2_WITH_TIMEOUT(share(videoArea().copy(middle), amber) > 0.05,
                                  qPrintable(describe(videoArea().copy(middle))), kPaintDeadlineMs);
        videoArea(QStringLiteral("stalled"));

        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(!overlay()->streamStalled(), kPictureDeadlineMs);
        QVERIFY(!feedbackLines(station->window, {QStringLiteral("视频已恢复")}).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(showsColourBars(videoArea()), kPictureDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(share(videoArea().copy(middle), amber), 0.0, kPaintDeadlineMs);
        videoArea(QStringLiteral("resumed"));
    }
};

int main(int argc, char *argv[])
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--composited") == 0)
            composited = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    TestDisplay x;
    if (!x.start(composited)) {
        qCritical("cannot start the test's X server%s", composited ? " with a compositing manager" : "");
        return 1;
    }
    display = &x;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(count, args.data());
    TestGStreamerRoute test;
    return QTest::qExec(&test, count, args.data());
}

#include "tst_gstreamerroute.moc"
