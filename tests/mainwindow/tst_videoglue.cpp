// The main window's video page glue through the real window: which controls
// the chosen video route shows, and what the window says when the FFmpeg
// player's stream dies and comes back (a real RTSP server on 127.0.0.1).
#include "ffmpegwidget.h"
#include "frmmain.h"
#include "groundstation.h"
#include "boxrecorder.h"
#include "rtsptestserver.h"
#include "stationconfig.h"
#include "vehiclepeer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

template <class T = QWidget>
T *widget(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

}  // namespace

class TestVideoGlue : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    BoxRecorder recorder;

    std::unique_ptr<frmMain> start()
    {
        auto window = std::make_unique<frmMain>();
        window->show();
        static char name[] = "tst_videoglue";
        static char *argv[] = {name, nullptr};
        window->setupCommunication(1, argv);
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(StationConfig::defaultPath().startsWith(home.path()));
    }

    void init() { QFile::remove(StationConfig::defaultPath()); }

    // The FFmpeg route is the one a station starts with, also when it comes
    // back with the vehicles its configuration file holds; the record box
    // belongs to that route and nowhere else.
    void recordBoxFollowsTheRoute()
    {
        {
            auto first = start();
            widget<QLineEdit>(*first, "lineEdit_ip")->setText(QStringLiteral("127.0.0.2"));
            widget<QLineEdit>(*first, "lineEdit_name")->setText(QStringLiteral("UAV1"));
            emit widget<QAbstractButton>(*first, "btnAddRobot")->clicked();
            QCOMPARE(first->fleetHub()->robots.size(), 1);
            QVERIFY(!widget(*first, "recordVideo_checkBox")->isHidden());
        }
        auto window = start();
        QCOMPARE(window->fleetHub()->robots.size(), 1);
        QWidget *box = widget(*window, "recordVideo_checkBox");
        QVERIFY(widget<QAbstractButton>(*window, "radioButton_ffmpeg")->isChecked());
        QVERIFY(!box->isHidden());

        widget<QAbstractButton>(*window, "radioButton_gsteramer")->click();
        QVERIFY(box->isHidden());
        widget<QAbstractButton>(*window, "radioButton_ffmpeg")->click();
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
        auto window = start();
        widget<QAbstractButton>(*window, qPrintable(look))->click();
        for (const char *name : {"playImage_btn", "pauseImage_btn"})
            QVERIFY2(!widget<QAbstractButton>(*window, name)->icon().pixmap(16).isNull(), name);
        widget<QAbstractButton>(*window, "pushButton_click")->click();
        // The control bar with its own background; points above the captions.
        QWidget *controls = widget(*window, "widget_image_btn");
        const QImage bar = controls->grab().toImage();
        const auto at = [&](const char *button, int fromRight) {
            const QWidget *b = widget(*window, button);
            return bar.pixelColor(b->mapTo(controls, QPoint(b->width() - 1 - fromRight, 4)));
        };
        QCOMPARE(at("pushButton_click", 2), QColor(0x60, 0x60, 0x60));
        QCOMPARE(at("pushButton_click", 0), QColor(0x60, 0x60, 0x60));
        // A separator is lighter than the bar beside it.
        QVERIFY(at("pushButton_boxSelection", 0).lightness() > at("pushButton_boxSelection", 2).lightness() + 20);
        QVERIFY(at("pushButton_null", 0).lightness() > at("pushButton_null", 2).lightness() + 20);
        QCOMPARE(at("pushButton_manual", 0), at("pushButton_manual", 2));
    }

    // The current vehicle's stream, played on the FFmpeg route, dies: within
    // 4 s the video area says so and the feedback list warns, naming the
    // vehicle; once the server is back both say it is over.
    void deadStreamShows()
    {
        RtspTestServer server;
        RtspTestStream stream;
        stream.pattern = QStringLiteral("ball");
        server.addMount(QStringLiteral("/cam"), RtspTestServer::launchLine(stream));
        QVERIFY(server.start());
        VehiclePeer vehicle;
        QVERIFY(vehicle.listen());
        auto window = start();
        widget<QLineEdit>(*window, "lineEdit_ip")->setText(QStringLiteral("127.0.0.1"));
        widget<QLineEdit>(*window, "lineEdit_name")->setText(QStringLiteral("UAV1"));
        emit widget<QAbstractButton>(*window, "btnAddRobot")->clicked();
        widget<QAbstractButton>(*window, "select_all_id_checkbox")->click();
        widget<QAbstractButton>(*window, "btnReconnect")->click();
        QTRY_COMPARE(widget<QComboBox>(*window, "comboBox_robot")->currentText(), QStringLiteral("UAV1"));
        widget<QLineEdit>(*window, "video_url_lineEdit")->setText(server.url(QStringLiteral("/cam")));
        widget<QAbstractButton>(*window, "video_url_btn")->click();
        widget<QAbstractButton>(*window, "playImage_btn")->click();
        auto *player = window->findChild<FFmpegWidget *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->hasImage(), 20000);

        const auto feedbackHas = [&](const QString &part) {
            auto *list = widget<QListWidget>(*window, "text_info_list");
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().contains(part))
                    return true;
            return false;
        };
        QElapsedTimer clock;
        clock.start();
        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(player->isStreamStalled(), 4000);
        QTRY_VERIFY(feedbackHas(QStringLiteral("WARN")) && feedbackHas(QStringLiteral("UAV1 视频中断")));
        QVERIFY(clock.elapsed() < 4000);
        QVERIFY(player->hasImage());

        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(!player->isStreamStalled(), 20000);
        QTRY_VERIFY(feedbackHas(QStringLiteral("UAV1 视频已恢复")));
        QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.all().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestVideoGlue)
#include "tst_videoglue.moc"
