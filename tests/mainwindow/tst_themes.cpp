// The dark and light looks: sheet and palette, icon sets, logo, separators,
// tool-box arrows and message panel, the images the sheets reference, and the
// language switch re-applying the texts. Screenshots of both looks go to the
// test's working folder for a look by eye.
#include "autoload1.h"
#include "frmmain.h"
#include "transparentwidget.h"
#include "widgetbyname.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Both sides of an image compare are brought to one pixel format, so QCOMPARE sees equal pixels
// and not differing formats.
QImage image(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Renders the icon at 16×16 in the given mode and state, the size that scaledTo16 also renders the
// expected file at.
QImage iconImage(const QIcon &icon, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(16, 16), mode, state).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Scaled through QIcon, as the buttons' icons are, so the expected and actual images come out of
// the same scaling.
QImage scaledTo16(const QString &path)
{
    return QIcon(path).pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What one look must show: the folder its icons come from, the palette's window colour, the
// separator labels' sheet and the UTF-8 base names of three button icons.
struct Look {
    const char *folder;
    QColor window;
    const char *separator;
    const char *videoOff;
    const char *videoOn;
    const char *configOff;
};

// The dark look is the one a new window starts in.
const Look kDark = {":/qss/icons/", QColor(0x30, 0x30, 0x30), "background: #303030;",
                    "视频监控置备份", "视频监控置", "基础设置未"};
const Look kLight = {":/qss/lighticons/", QColor(0xE4, 0xE4, 0xE4), "background: #E4E4E4;",
                     "视频监控备份", "视频监控", "基础设置备份"};

// Filled by the message handler and checked after every test in cleanup().
QStringList sheetComplaints;

// Keeps any message that mentions "stylesheet", whatever its type; other messages are swallowed,
// and a fatal one still ends the process.
void catchSheetComplaints(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QLatin1String("stylesheet")))
        sheetComplaints << message;
    if (type == QtFatalMsg)
        abort();
}

} // namespace

// Tests build a real main window and check looks by pixels, sheets and palettes; a message handler
// collects style-sheet warnings for cleanup() to fail on.
class TestThemes : public QObject
{
    Q_OBJECT


    void checkLook(frmMain &window, const Look &look)
    {
        const QString folder = QString::fromLatin1(look.folder);
        QCOMPARE(qApp->palette().color(QPalette::Window), look.window);
        // The application sheet must begin with the look's colour in uppercase hex, e.g.
        // "QPalette{background:#303030" for the dark look and "#E4E4E4" for the light.
        QVERIFY(qApp->styleSheet().startsWith(QStringLiteral("QPalette{background:") + look.window.name(QColor::HexRgb).toUpper()));

        const QIcon video = widgetByName<QAbstractButton>(window, "tbtnMain1")->icon();
        QCOMPARE(iconImage(video, QIcon::Normal, QIcon::Off), scaledTo16(folder + QString::fromUtf8(look.videoOff) + ".png"));
        QCOMPARE(iconImage(video, QIcon::Normal, QIcon::On), scaledTo16(folder + QString::fromUtf8(look.videoOn) + ".png"));
        const QIcon basic = widgetByName<QAbstractButton>(window, "tbtnConfig1")->icon();
        QCOMPARE(iconImage(basic, QIcon::Normal, QIcon::Off), scaledTo16(folder + QString::fromUtf8(look.configOff) + ".png"));
        // The label's pixmap must match the look's battery image pixel for pixel.
        const QPixmap battery = widgetByName<QLabel>(window, "uav_battery_icon")->pixmap(Qt::ReturnByValue);
        QCOMPARE(battery.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), image(folder + QStringLiteral("电量.png")));

        // Matches "toolBox", "toolBox_2", "toolBox_3" and "toolBox_4" only.
        for (QToolBox *toolBox : window.findChildren<QToolBox *>(QRegularExpression(QStringLiteral("^toolBox(_[234])?$")))) {
            const int current = toolBox->currentIndex();
            for (int i = 0; i < toolBox->count(); ++i) {
                // The open page's arrow points down; every other page shows the plain triangle.
                const QString arrow = folder + (i == current ? QStringLiteral("三角形下.png") : QStringLiteral("三角形.png"));
                QCOMPARE(iconImage(toolBox->itemIcon(i), QIcon::Normal, QIcon::Off), scaledTo16(arrow));
            }
            // Separator labels are those whose dynamic property "label" holds "label"; each must
            // carry the look's background sheet.
            for (QLabel *label : toolBox->findChildren<QLabel *>())
                if (label->property("label").toString() == QLatin1String("label"))
                    QCOMPARE(label->styleSheet(), QString::fromLatin1(look.separator));
        }
    }

private slots:
    void initTestCase()
    {
        // Installed once for the run, so every later test's style-sheet warnings are collected.
        qInstallMessageHandler(catchSheetComplaints);
    }

    void cleanup()
    {
        // Fails whichever test produced a style-sheet warning and prints the warnings.
        QVERIFY2(sheetComplaints.isEmpty(), qPrintable(sheetComplaints.join(QLatin1Char('\n'))));
    }

    // Every image a sheet names must be in the resources, or Qt silently
    // draws nothing.
    void sheetsFindTheirImages()
    {
        frmMain window;
        for (const char *sheet : {":/qss/dark.css", ":/qss/light.css"}) {
            QFile file(QString::fromLatin1(sheet));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromLatin1(file.readAll());
            // Captures whatever is between "url(" and ")", with no quotes stripped, so a resource
            // path in a sheet must be written bare.
            QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\(([^)]+)\\)")).globalMatch(text);
            int images = 0;
            while (it.hasNext()) {
                const QString path = it.next().captured(1);
                QVERIFY2(QFile::exists(path), qPrintable(path));
                ++images;
            }
            // More than 10 image references per sheet, so a regex that matched almost nothing
            // would not pass quietly.
            QVERIFY(images > 10);
            QVERIFY(!text.contains(QLatin1Char('@')));
        }
    }

    void switchingLooks()
    {
        frmMain window;
        window.resize(1400, 900);
        window.show();
        // Waits until the window is on screen, so the grabs below capture a drawn window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *panel = window.findChild<TransparentWidget *>();
        QVERIFY(panel);

        checkLook(window, kDark);
        // Saved to the working folder to be looked at by eye, not compared.
        QVERIFY(window.grab().save(QStringLiteral("mainwindow_dark.png")));

        widgetByName<QAbstractButton>(window, "radioButton_light_style")->click();
        checkLook(window, kLight);
        // In the light look the panel draws its text in opaque black.
        QCOMPARE(panel->currentTextColor(), QColor(0, 0, 0, 255));
        QTest::qWait(50);
        QVERIFY(window.grab().save(QStringLiteral("mainwindow_light.png")));
        // Moves to a settings page before the next screenshot.
        widgetByName<QAbstractButton>(window, "btnConfig")->click();
        widgetByName<QAbstractButton>(window, "tbtnConfig10")->click();
        QVERIFY(window.grab().save(QStringLiteral("mainwindow_light_settings.png")));

        widgetByName<QAbstractButton>(window, "radioButton_dark_style")->click();
        checkLook(window, kDark);
        // Back in the dark look the panel's background is white at alpha 127.
        QCOMPARE(panel->currentBackgroundColor(), QColor(255, 255, 255, 127));
        QVERIFY(window.grab().save(QStringLiteral("mainwindow_dark_settings.png")));

        // On the data view the panel is not shown: its colours wait for the
        // next view switch.
        widgetByName<QAbstractButton>(window, "btnMain")->click();
        widgetByName<QAbstractButton>(window, "tbtnMain3")->click();
        // Index 2 of the left stack is the data view, where the panel is not shown.
        QCOMPARE(widgetByName<QStackedWidget>(window, "widgetLeftMainUI")->currentIndex(), 2);
        widgetByName<QAbstractButton>(window, "radioButton_light_style")->click();
        // Still white: the light look's black is not applied while the data view is up.
        QCOMPARE(panel->currentTextColor(), QColor(255, 255, 255, 255));
        widgetByName<QAbstractButton>(window, "tbtnMain1")->click();
        // Switching to another view applies the colours of the current look to the panel.
        QCOMPARE(panel->currentTextColor(), QColor(0, 0, 0, 255));
    }

    void languageSwitchReappliesTexts()
    {
        frmMain window;
        auto *main = widgetByName<QAbstractButton>(window, "btnMain");
        const QString mainText = main->text();
        const QString title = window.windowTitle();
        // The layout that takes the window's forms; an AutoLoad1 form put first in it is
        // retranslated along with the window.
        auto *forms = widgetByName<QVBoxLayout>(window, "verticalLayout_34");
        auto *form = new AutoLoad1;
        forms->insertWidget(0, form);
        auto *formLabel = form->findChild<QLabel *>(QStringLiteral("label"));
        const QString formText = formLabel->text();

        // Clicks both language buttons in turn; before each click the texts are overwritten so
        // only a re-applied translation can bring them back.
        for (const char *language : {"radioButton_2", "radioButton"}) {
            main->setText(QStringLiteral("changed"));
            formLabel->setText(QStringLiteral("changed"));
            window.setWindowTitle(QStringLiteral("changed"));
            widgetByName<QAbstractButton>(window, language)->click();
            QCOMPARE(main->text(), mainText);
            QCOMPARE(formLabel->text(), formText);
            // The title is only required to be written again, not to equal its first value.
            QVERIFY(window.windowTitle() != QLatin1String("changed"));
        }
        QVERIFY(!title.isEmpty());
    }
};

QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
