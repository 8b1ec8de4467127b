// Every GStreamer object a player makes is gone once its stream is stopped,
// rebuilt, reconnected or destroyed: counted with GStreamer's leaks tracer, against
// a real RTSP server on 127.0.0.1 (runs under Xvfb).

#include <gst/gst.h>

#include "rtsptestserver.h"
#include "showimage.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int gstNull = 1;
constexpr int gstPaused = 3;
constexpr int gstPlaying = 4;
constexpr int streamTimeoutMs = 15000;

// Live elements, pads, buses, buffers, caps and messages, with the type
// names of what is left. Only asked when nothing should be alive: the
// tracer's listing disturbs the reference counts of objects still in use.
QStringList liveObjects()
{
    QStringList names;
    GList *tracers = gst_tracing_get_active_tracers();
    for (GList *t = tracers; t; t = t->next) {
        if (!g_str_equal(G_OBJECT_TYPE_NAME(t->data), "GstLeaksTracer"))
            continue;
        GstStructure *info = nullptr;
        g_signal_emit_by_name(t->data, "get-live-objects", &info);
        const GValue *list = gst_structure_get_value(info, "live-objects-list");
        for (guint i = 0; i < gst_value_list_get_size(list); ++i) {
            const GstStructure *entry = gst_value_get_structure(gst_value_list_get_value(list, i));
            names << QString::fromUtf8(G_VALUE_TYPE_NAME(gst_structure_get_value(entry, "object")));
        }
        gst_structure_free(info);
    }
    g_list_free_full(tracers, gst_object_unref);
    return names;
}

}  // namespace

class TestShowImageRelease : public QObject
{
    Q_OBJECT

    RtspTestServer server;
    QWidget window;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), "the RTSP test server did not start");
        // Set before the first pipeline initialises GStreamer (not inherited by the server).
        qputenv("GST_TRACERS", "leaks(filters=GstElement,GstPad,GstBus,GstBuffer,GstCaps,GstMessage)");
        window.setAttribute(Qt::WA_NativeWindow);
        window.resize(320, 240);
        window.show();
    }

    void released_data()
    {
        QTest::addColumn<QString>("mount");
        QTest::addColumn<bool>("record");
        QTest::addColumn<int>("builds");
        QTest::addColumn<QString>("end");
        QTest::newRow("stop after streaming") << "/a" << false << 1 << "stop";
        QTest::newRow("recording branch, stop") << "/a" << true << 1 << "stop";
        QTest::newRow("rebuilds, then stop") << "/a" << false << 3 << "stop";
        QTest::newRow("paused, then stop") << "/a" << false << 1 << "pause stop";
        QTest::newRow("destroyed while streaming") << "/b" << true << 2 << "destroy";
        QTest::newRow("unreachable stream, reconnected, then stop") << "" << false << 1 << "stall stop";
    }

    void released()
    {
        QFETCH(QString, mount);
        QFETCH(bool, record);
        QFETCH(int, builds);
        QFETCH(QString, end);
        auto player = std::make_unique<ShowImage>();
        const QString url = mount.isEmpty()
                                ? QStringLiteral("rtsp://127.0.0.1:%1/a").arg(RtspTestServer::closedPort())
                                : server.url(mount);
        player->setParams(0, nullptr, url, window.winId());
        player->setRecordVideo(record);

        for (int i = 0; i < builds; ++i) {
            player->start();
            if (end.startsWith("stall")) {
                // Stalled after 3 s, the source is reconnected at once and
                // again 2 s later.
                QTRY_VERIFY_WITH_TIMEOUT(player->isStalled(), streamTimeoutMs);
                QTest::qWait(2500);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(player->getState(), gstPlaying, streamTimeoutMs);
                QTRY_VERIFY_WITH_TIMEOUT(player->getVideoWidth() != 640, streamTimeoutMs);
            }
        }
        if (end.startsWith("pause")) {
            player->pause();
            QTRY_COMPARE_WITH_TIMEOUT(player->getState(), gstPaused, streamTimeoutMs);
        }
        if (end.endsWith("stop"))
            player->stop();
        if (end == "destroy")
            player.reset();
        else
            QCOMPARE(player->getState(), gstNull);

        const QStringList alive = liveObjects();
        QVERIFY2(alive.isEmpty(), qPrintable(QString::number(alive.size()) + " alive, among them "
                                             + alive.mid(0, 8).join(' ')));
    }
};

QTEST_MAIN(TestShowImageRelease)
#include "tst_showimagerelease.moc"
