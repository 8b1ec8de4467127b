// The main window's video page glue through the real window: which controls
// the chosen video route shows, and what the window says when the FFmpeg
// player's stream dies and comes back (a real RTSP server on 127.0.0.1).
#include "ffmpegwidget.h"
#include "rtsptestserver.h"
#include "stationfixture.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

class TestVideoGlue : public QObject
{
    Q_OBJECT

    BoxRecorder recorder;

private slots:
    void initTestCase()
    {
        QVERIFY(StationConfig::defaultPath().startsWith(QDir::homePath()));
    }


    // The FFmpeg route is the one a station starts with, also when it comes
    // back with the vehicles its configuration file holds; the record box
    // belongs to that route and nowhere else.
    void recordBoxFollowsTheRoute()
    {
        {
            Station first;
            first.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.2"));
            QCOMPARE(first.hub()->robots.size(), 1);
            QVERIFY(!first.widget<QWidget>("recordVideo_checkBox")->isHidden());
        }
        Station station(Station::Restart);
        QCOMPARE(station.hub()->robots.size(), 1);
        auto *box = station.widget<QWidget>("recordVideo_checkBox");
        QVERIFY(station.button("radioButton_ffmpeg")->isChecked());
        QVERIFY(!box->isHidden());

        station.button("radioButton_gsteramer")->click();
        QVERIFY(box->isHidden());
        station.button("radioButton_ffmpeg")->click();
        QVERIFY(!box->isHidden());
        QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.all().join(QLatin1Char('\n'))));
    }

    // The control bar in both looks: play and pause with their pictures; the
    // chosen overlay mode on #606060 with no separator, the other modes parted
    // by a light 1-pixel line, the last one without it.
    void controlBarLook_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("dark") << "radioButton_dark_style";
        QTest::newRow("light") << "radioButton_light_style";
    }

    void controlBarLook()
    {
        QFETCH(QString, look);
        Station station;
        station.window.show();
        station.button(qPrintable(look))->click();
        for (const char *name : {"playImage_btn", "pauseImage_btn"})
            QVERIFY2(!station.button(name)->icon().pixmap(16).isNull(), name);
        station.button("pushButton_click")->click();
        // The control bar with its own background; points above the captions.
        auto *controls = station.widget<QWidget>("widget_image_btn");
        const QImage bar = controls->grab().toImage();
        const auto at = [&](const char *button, int fromRight) {
            const QWidget *b = station.widget<QWidget>(button);
            return bar.pixelColor(b->mapTo(controls, QPoint(b->width() - 1 - fromRight, 4)));
        };
        QCOMPARE(at("pushButton_click", 2), QColor(0x60, 0x60, 0x60));
        QCOMPARE(at("pushButton_click", 0), QColor(0x60, 0x60, 0x60));
        // A separator is lighter than the bar beside it.
        QVERIFY(at("pushButton_boxSelection", 0).lightness() > at("pushButton_boxSelection", 2).lightness() + 20);
        QVERIFY(at("pushButton_null", 0).lightness() > at("pushButton_null", 2).lightness() + 20);
        QCOMPARE(at("pushButton_manual", 0), at("pushButton_manual", 2));
    }

    // The current vehicle's stream, played on the FFmpeg route, dies: the
    // video area says so and the feedback list warns, naming the vehicle;
    // once the server is back both say it is over. (The 3 s rule itself is
    // timed in the stream watch's own test: a busy machine delays the notice
    // here by as much as it likes.)
    void deadStreamShows()
    {
        RtspTestServer server;
        RtspTestStream stream;
        stream.pattern = QStringLiteral("ball");
        server.addMount(QStringLiteral("/cam"), RtspTestServer::launchLine(stream));
        QVERIFY(server.start());
        VehiclePeer vehicle;
        QVERIFY(vehicle.listen());
        Station station;
        station.window.show();
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.button("select_all_id_checkbox")->click();
        station.button("btnReconnect")->click();
        QTRY_COMPARE(station.vehicles()->currentText(), QStringLiteral("UAV1"));
        station.widget<QLineEdit>("video_url_lineEdit")->setText(server.url(QStringLiteral("/cam")));
        station.button("video_url_btn")->click();
        station.button("playImage_btn")->click();
        auto *player = station.window.findChild<FFmpegWidget *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasImage(), 20000);

        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(player->isStreamStalled(), 30000);
        QTRY_VERIFY(!feedbackLines(station.window, {QStringLiteral("WARN"), QStringLiteral("UAV1 视频中断")}).isEmpty());
        QVERIFY(player->hasImage());

        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(!player->isStreamStalled(), 20000);
        QTRY_VERIFY(!feedbackLines(station.window, {QStringLiteral("UAV1 视频已恢复")}).isEmpty());
        QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.all().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestVideoGlue)
#include "tst_videoglue.moc"
