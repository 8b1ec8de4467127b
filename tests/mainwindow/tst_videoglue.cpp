// The main window's video page glue through the real window: which controls
// the chosen video route shows.
#include "frmmain.h"
#include "groundstation.h"
#include "boxrecorder.h"
#include "stationconfig.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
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
};

QTEST_MAIN(TestVideoGlue)
#include "tst_videoglue.moc"
