// ShowImage when Qt runs on the offscreen platform while an X display is
// reachable (the suite runs under Xvfb): widget window ids are then not X
// windows, and handing one to an X video sink used to end the process from the
// sink's thread.

#include "rtsptestserver.h"
#include "showimage.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

constexpr int gstNull = 1;
constexpr int gstPlaying = 4;
constexpr int streamTimeoutMs = 15000;

}  // namespace

class TestShowImageOffscreen : public QObject
{
    Q_OBJECT

    RtspTestServer server;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X display beside the offscreen platform");
        QVERIFY2(server.start(), "the RTSP test server did not start");
    }

    void cleanupTestCase()
    {
        server.stop();
    }

    void playsWithoutX11Window_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("served stream") << true;
        QTest::newRow("no server") << false;
    }

    // The stream runs (or stalls) as it does on X11; the video is just not shown.
    void playsWithoutX11Window()
    {
        QFETCH(bool, served);
        QLabel window(QStringLiteral("视频 video"));
        window.setAttribute(Qt::WA_NativeWindow);
        window.resize(320, 240);
        window.show();
        ShowImage player;
        const QString url = served ? server.url("/a")
                                   : QStringLiteral("rtsp://127.0.0.1:%1/x").arg(RtspTestServer::closedPort());
        player.setParams(0, nullptr, url, window.winId());
        player.setRecordVideo(true);
        player.start();
        if (served) {
            QTRY_COMPARE_WITH_TIMEOUT(player.getVideoWidth(), 320, streamTimeoutMs);
            QCOMPARE(player.getVideoHeight(), 240);
            QCOMPARE(player.getState(), gstPlaying);
        } else {
            // Nothing answers: no picture comes, and the source keeps trying.
            QTRY_VERIFY_WITH_TIMEOUT(player.isStalled(), streamTimeoutMs);
        }
        // Frames keep flowing for a while with the GUI thread busy drawing text.
        for (int i = 0; i < 50; ++i) {
            window.setText(QStringLiteral("视频 video %1").arg(i));
            QTest::qWait(20);
        }
        player.stop();
        QCOMPARE(player.getState(), gstNull);
    }
};

int main(int argc, char **argv)
{
    // The X display stays reachable for GStreamer; Qt itself runs offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestShowImageOffscreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_showimageoffscreen.moc"
