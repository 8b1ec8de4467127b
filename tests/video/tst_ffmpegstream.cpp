// The FFmpeg player and recorder against a real RTSP server on loopback.

#include "ffmpegthread.h"
#include "ffmpegwidget.h"
#include "imageoperationwidget.h"
#include "imagewidget.h"
#include "rtsptestserver.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// A moving ball on /test, 320x240 at 25 fps.
bool startServer(RtspTestServer &server, bool bFrames = false, bool audioFirst = false)
{
    RtspTestStream stream;
    stream.pattern = QStringLiteral("ball");
    stream.bFrames = bFrames;
    stream.audioFirst = audioFirst;
    server.addMount(QStringLiteral("/test"), RtspTestServer::launchLine(stream));
    return server.start();
}

QString ffprobe(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the page's decode thread has handed over, in arrival order.
struct Received {
    QList<QSize> frames;
    QList<QSize> sizes;
    bool sizeBeforeFirstFrame = false;
    QImage::Format format = QImage::Format_Invalid;
    // The first pictures, kept as handed over, with a copy taken on arrival.
    QList<QPair<QImage, QImage>> kept;
    // Receives the queued pictures; pictures still queued when it goes are dropped.
    QObject context;

    void attach(ImageWidget &page)
    {
        QObject::connect(page.playWidget(), &FFmpegWidget::receiveImageSize, &context, [this](int w, int h) {
            sizes << QSize(w, h);
        });
        QObject::connect(page.playWidget()->thread(), &FFmpegThread::receiveImage, &context,
                         [this](const QImage &image) {
                             if (frames.isEmpty())
                                 sizeBeforeFirstFrame = !sizes.isEmpty();
                             frames << image.size();
                             if (kept.size() < 3)
                                 kept << qMakePair(image, image.copy());
                             format = image.format();
                         });
    }
};

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class TestFFmpegStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playRecordAndScreenshot_data();
    void playRecordAndScreenshot();
    void picturesAreWholeAndFullSize_data();
    void picturesAreWholeAndFullSize();
    void recordingThatCannotStartIsReported();
    void refusedUrlEndsTheThread();
    void stalledOrVanishedStreamClosesPromptly_data();
    void stalledOrVanishedStreamClosesPromptly();
    void deadStreamSaysSoAndComesBack_data();
    void deadStreamSaysSoAndComesBack();

private:
    QString dataDir;
};

void TestFFmpegStream::initTestCase()
{
    dataDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/CorvanthelGroundStation";
    QVERIFY(dataDir.startsWith(QDir::homePath()));
    QVERIFY(QDir().mkpath(dataDir + "/video"));
    QVERIFY(QDir().mkpath(dataDir + "/image"));
}

void TestFFmpegStream::playRecordAndScreenshot_data()
{
    QTest::addColumn<bool>("bFrames");
    QTest::addColumn<bool>("audioFirst");
    QTest::newRow("low latency") << false << false;
    QTest::newRow("with B-frames") << true << false;
    QTest::newRow("video as the second stream") << false << true;
}

void TestFFmpegStream::playRecordAndScreenshot()
{
    QFETCH(bool, bFrames);
    QFETCH(bool, audioFirst);
    RtspTestServer server;
    QVERIFY(startServer(server, bFrames, audioFirst));

    ImageWidget page;
    page.resize(640, 520);
    page.show();
    Received received;
    received.attach(page);
    FFmpegThread *thread = page.playWidget()->thread();

    page.openVideo(server.url(QStringLiteral("/test")));
    QTRY_VERIFY_WITH_TIMEOUT(received.frames.size() >= 10, 20000);
    QCOMPARE(received.sizes.value(0), QSize(320, 240));
    QVERIFY(received.sizeBeforeFirstFrame);
    QVERIFY(thread->decodesPiecewise());
    // Scaled by the decode thread to the part of the widget the video fills.
    QVERIFY(!page.playWidget()->shownRect().isEmpty());
    QCOMPARE(received.frames.first(), page.playWidget()->shownRect().size());
    QCOMPARE(received.format, QImage::Format_RGB32);
    QTRY_VERIFY(page.playWidget()->hasImage());
    // Pictures still held by the GUI are never written by the decoder.
    QVERIFY(received.kept.first().second != received.kept.last().second);  // the picture moves
    for (const auto &[held, copy] : received.kept)
        QVERIFY(held == copy);

    // Recording by packet copy, from the record box.
    QCheckBox *box = page.recordVideoCheckBox();
    box->click();
    QVERIFY(box->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(thread->recordedPacketCount() >= 60, 20000);
    QTRY_VERIFY(box->isEnabled());
    box->click();
    QVERIFY(!box->isChecked());
    QVERIFY(!thread->isRecordingOpen());
    const int written = thread->recordedPacketCount();
    const QString file = thread->recordingFileName();
    QVERIFY(QFileInfo(file).path().endsWith("/CorvanthelGroundStation/video"));

    const QString stream = ffprobe({"-select_streams", "v:0", "-count_frames", "-show_entries",
                                    "stream=codec_name,width,height,nb_read_frames", "-of", "default=nw=1", file});
    QVERIFY2(stream.contains("codec_name=h264\n"), qPrintable(stream));
    QVERIFY2(stream.contains("width=320\nheight=240\n"), qPrintable(stream));
    QVERIFY2(stream.contains(QStringLiteral("nb_read_frames=%1\n").arg(written)), qPrintable(stream));
    const QStringList frames = ffprobe({"-select_streams", "v:0", "-show_entries", "frame=key_frame,pict_type",
                                        "-of", "csv=p=0", file})
                                   .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(frames.size(), written);
    QVERIFY2(frames.first().startsWith("1,I"), qPrintable(frames.first()));
    QCOMPARE(frames.filter(QRegularExpression("^0,B")).isEmpty(), !bFrames);
    // Shown in the order the camera took them, one frame interval apart.
    const QStringList times = ffprobe({"-select_streams", "v:0", "-show_entries", "frame=pts", "-of", "csv=p=0", file})
                                  .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(times.size(), written);
    for (int i = 1; i < times.size(); ++i)
        QVERIFY2(times.at(i).toLongLong() > times.at(i - 1).toLongLong(), qPrintable(times.mid(i - 1, 2).join(' ')));

    // A double click on the overlay saves the shown picture at the stream's size.
    QDir images(dataDir + "/image");
    for (const QString &old : images.entryList(QDir::Files))
        images.remove(old);
    QWidget *overlay = page.imageOperationWidget();
    sendMouse(overlay, QEvent::MouseButtonDblClick, QPoint(100, 100), Qt::LeftButton);
    const QStringList shots = images.entryList({"*.png"}, QDir::Files);
    QCOMPARE(shots.size(), 1);
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.png$").match(shots.first()).hasMatch());
    QCOMPARE(QImage(images.filePath(shots.first())).size(), QSize(320, 240));

    page.closeVideo();
    // Closing waits up to 500 ms; a thread a busy machine holds up ends by itself.
    QTRY_VERIFY(!thread->isRunning());
    QTRY_VERIFY(!page.playWidget()->hasImage());
}

void TestFFmpegStream::picturesAreWholeAndFullSize_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<bool>("piecewise");
    // Frequent keyframes of still bars: units of several fragments each.
    QTest::newRow("H.264 in many pieces")
        << "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=3 ! rtph264pay name=pay0 pt=96 mtu=600"
        << true;
    // The MJPEG decoder could decode at an eighth of the size; it must not.
    QTest::newRow("MJPEG") << "jpegenc ! rtpjpegpay name=pay0 pt=26" << false;
}

// Every picture shows the seven colour bars where the camera put them: none
// was decoded from a cut unit, none at a reduced resolution.
void TestFFmpegStream::picturesAreWholeAndFullSize()
{
    QFETCH(QString, encoder);
    QFETCH(bool, piecewise);
    RtspTestServer server;
    server.addMount(QStringLiteral("/bars"),
                    QStringLiteral("( videotestsrc is-live=true pattern=smpte ! "
                                   "video/x-raw,format=I420,width=640,height=480,framerate=25/1 ! %1 )")
                        .arg(encoder));
    QVERIFY(server.start());

    ImageWidget page;
    page.resize(700, 560);
    page.show();
    QList<QSize> sizes;
    QList<QImage> pictures;
    QObject context;
    connect(page.playWidget(), &FFmpegWidget::receiveImageSize, &context,
            [&](int w, int h) { sizes << QSize(w, h); });
    connect(page.playWidget()->thread(), &FFmpegThread::receiveImage, &context,
            [&](const QImage &image) { pictures << image.copy(); });
    page.openVideo(server.url(QStringLiteral("/bars")));
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 40, 20000);
    QCOMPARE(page.playWidget()->thread()->decodesPiecewise(), piecewise);
    page.closeVideo();

    QCOMPARE(sizes.value(0), QSize(640, 480));
    // Each bar's channels are either on or off (the camera's range aside).
    const QStringList bars{"111", "110", "011", "010", "101", "100", "001"};
    for (int n = 0; n < pictures.size(); ++n) {
        const QImage &picture = pictures.at(n);
        QCOMPARE(picture.size(), page.playWidget()->shownRect().size());
        for (int bar = 0; bar < bars.size(); ++bar) {
            const QColor got = picture.pixelColor(int((bar + 0.5) * picture.width() / 7), picture.height() / 3);
            QString channels;
            for (int level : {got.red(), got.green(), got.blue()})
                channels += level >= 200 ? '1' : level <= 40 ? '0' : '?';
            QVERIFY2(channels == bars.at(bar), qPrintable(QStringLiteral("picture %1, bar %2: %3")
                                                             .arg(n)
                                                             .arg(bar)
                                                             .arg(got.name())));
        }
    }
}

void TestFFmpegStream::recordingThatCannotStartIsReported()
{
    RtspTestServer server;
    QVERIFY(startServer(server));
    ImageWidget page;
    Received received;
    received.attach(page);
    QSignalSpy failed(&page, &ImageWidget::recordingFailed);
    page.openVideo(server.url(QStringLiteral("/test")));
    QTRY_VERIFY_WITH_TIMEOUT(!received.frames.isEmpty(), 20000);

    QVERIFY(QDir(dataDir).rename("video", "video-away"));
    QCheckBox *box = page.recordVideoCheckBox();
    box->click();
    QTRY_VERIFY(!box->isChecked());
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains("output file open failed."));
    QVERIFY(!page.playWidget()->thread()->isRecordingOpen());
    QVERIFY(!page.playWidget()->thread()->isRecord);
    // The picture goes on.
    const int before = received.frames.size();
    QTRY_VERIFY(received.frames.size() > before + 5);
    QVERIFY(QDir(dataDir).rename("video-away", "video"));
    page.closeVideo();
}

void TestFFmpegStream::refusedUrlEndsTheThread()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("rtsp://127.0.0.1:%1/test").arg(probe.serverPort());
    probe.close();

    ImageWidget page;
    Received received;
    received.attach(page);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("open input error " + QRegularExpression::escape(url)
                                                        + " : Connection refused"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("stop ffmpeg thread$"));
    page.openVideo(url);
    QTRY_VERIFY(page.playWidget()->thread()->isFinished());
    QVERIFY(received.frames.isEmpty());
    QVERIFY(received.sizes.isEmpty());
}

void TestFFmpegStream::stalledOrVanishedStreamClosesPromptly_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("frozen while playing") << "freeze";
    QTest::newRow("frozen before opening") << "freeze-first";
    QTest::newRow("vanished while playing") << "kill";
    QTest::newRow("page destroyed while frozen") << "destroy";
}

void TestFFmpegStream::stalledOrVanishedStreamClosesPromptly()
{
    QFETCH(QString, what);
    RtspTestServer server;
    QVERIFY(startServer(server));
    auto *page = new ImageWidget;
    Received received;
    received.attach(*page);
    QPointer<FFmpegThread> thread = page->playWidget()->thread();

    if (what == "freeze-first") {
        server.freeze();
        page->openVideo(server.url(QStringLiteral("/test")));
        QTest::qWait(300);
        QVERIFY(thread->isRunning());
    } else {
        page->openVideo(server.url(QStringLiteral("/test")));
        QTRY_VERIFY_WITH_TIMEOUT(received.frames.size() >= 5, 20000);
        if (what == "kill")
            server.stop();
        else
            server.freeze();
        QTest::qWait(300);  // the loop now waits in a read
        QVERIFY(thread->isRunning());
    }

    if (what == "destroy") {
        delete page;
        QTRY_VERIFY(thread.isNull());
        return;
    }
    page->closeVideo();
    QVERIFY(thread->isFinished());
    QTRY_VERIFY(!page->playWidget()->hasImage());
    delete page;
}

void TestFFmpegStream::deadStreamSaysSoAndComesBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("server gone") << "kill";
    QTest::newRow("server silent") << "freeze";
}

// A stream that stops mid-play: within 4 s the player says so over the last
// picture; the player keeps asking, and once the server is back the picture
// returns and the notice goes. Pausing never counts as a stall.
void TestFFmpegStream::deadStreamSaysSoAndComesBack()
{
    QFETCH(QString, how);
    RtspTestServer server;
    QVERIFY(startServer(server));
    ImageWidget page;
    page.resize(640, 520);
    page.show();
    FFmpegWidget *player = page.playWidget();
    QSignalSpy stalled(&page, &ImageWidget::streamStalled);
    QSignalSpy resumed(&page, &ImageWidget::streamResumed);
    // When the last picture came, and when the notice did.
    QElapsedTimer clock;
    clock.start();
    int pictures = 0;
    qint64 lastPicture = 0;
    qint64 noticed = 0;
    QObject context;
    connect(player->thread(), &FFmpegThread::receiveImage, &context, [&] {
        ++pictures;
        lastPicture = clock.elapsed();
    });
    connect(&page, &ImageWidget::streamStalled, &context, [&] { noticed = clock.elapsed(); });
    page.openVideo(server.url(QStringLiteral("/test")));
    QTRY_VERIFY_WITH_TIMEOUT(pictures >= 10, 20000);
    QVERIFY(!player->isStreamStalled());

    if (how == "kill")
        server.stop();
    else
        server.freeze();
    // On a busy machine the player may still be catching up with what it had
    // received: the rule counts from the last picture.
    QTRY_VERIFY_WITH_TIMEOUT(player->isStreamStalled(), 15000);
    QVERIFY2(noticed - lastPicture >= 2900 && noticed - lastPicture <= 4000,
             qPrintable(QStringLiteral("notice %1 ms after the last picture").arg(noticed - lastPicture)));
    // A picture still on its way when the notice came would lift it and the
    // next silence bring it back: what counts is that the player says so now.
    QCOMPARE(stalled.size(), resumed.size() + 1);
    // The last picture stays, with the notice in amber over its middle.
    QVERIFY(player->hasImage());
    const QImage shot = player->grab().toImage();
    QRect middle(0, 0, 160, 50);
    middle.moveCenter(shot.rect().center());
    int amber = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            amber += c.red() > 200 && c.green() > 140 && c.green() < 230 && c.blue() < 60;
        }
    QVERIFY2(amber > 100, qPrintable(QString::number(amber)));

    if (how == "kill")
        QVERIFY(server.start());
    else
        server.thaw();
    QTRY_VERIFY_WITH_TIMEOUT(!player->isStreamStalled(), 20000);
    QCOMPARE(resumed.size(), stalled.size());
    const int stalls = stalled.size();
    const int before = pictures;
    QTRY_VERIFY(pictures > before + 10);

    // Paused by the operator: no notice, however long.
    page.pauseVideo();
    QTest::qWait(3500);
    QVERIFY(!player->isStreamStalled());
    QCOMPARE(stalled.size(), stalls);
    page.closeVideo();
}

QTEST_MAIN(TestFFmpegStream)
#include "tst_ffmpegstream.moc"
