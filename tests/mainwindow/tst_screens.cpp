// Shows the window on a real X display, walks every page the navigation
// reaches and keeps a picture of each; every text on a page must be drawable
// with the station's fonts (no empty boxes in place of Chinese characters).
#include "frmmain.h"
#include "stationmain.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>

namespace {

QStringList undrawable(QWidget *page)
{
    QStringList missing;
    auto check = [&missing](QWidget *widget, const QString &text) {
        if (!widget->isVisible())
            return;
        const QFontMetrics metrics(widget->font());
        for (const QChar c : text)
            if (!c.isSpace() && !metrics.inFont(c))
                missing << QStringLiteral("%1: %2").arg(widget->objectName(), text);
    };
    for (QLabel *label : page->findChildren<QLabel *>())
        check(label, label->text());
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        check(button, button->text());
    for (QGroupBox *box : page->findChildren<QGroupBox *>())
        check(box, box->title());
    return missing;
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setStationFont();
        folder = QDir(QString::fromLocal8Bit(qgetenv("STATION_BINARY_DIR"))).filePath(QStringLiteral("screens/mainwindow"));
        QVERIFY(QDir().mkpath(folder));
        window = new frmMain;
        window->resize(1216, 948);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanupTestCase() { delete window; }

    void everyPageRendersItsTexts_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << QStringList() << "tbtnMain1UI";
        QTest::newRow("map") << QStringList{"btnMain", "tbtnMain2"} << "tbtnMain2UI";
        QTest::newRow("data") << QStringList{"tbtnMain3"} << "tbtnMain3UI";
        QTest::newRow("swarm") << QStringList{"tbtnMain4"} << "tbtnMain4UI";
        QTest::newRow("3d") << QStringList{"tbtnMain5"} << "tbtnMain5UI";
        const char *settings[] = {"tbtnConfig1", "tbtnConfig3", "tbtnConfig4", "tbtnConfig5", "tbtnConfig6",
                                  "tbtnConfig7", "tbtnConfig8", "tbtnConfig9", "tbtnConfig10", "tbtnConfig11"};
        for (const char *button : settings)
            QTest::newRow(button) << QStringList{"btnConfig", button} << "widgetLeftConfigUI";
        QTest::newRow("feedback") << QStringList{"btnData"} << "page3";
        QTest::newRow("scripts") << QStringList{"btnHelp"} << "page4";
    }

    void everyPageRendersItsTexts()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, shown);
        for (const QString &name : clicks) {
            auto *button = window->findChild<QAbstractButton *>(name);
            QVERIFY2(button, qPrintable(name));
            // Some views are reached only once their feature is switched on.
            button->setVisible(true);
            button->click();
        }
        QTest::qWait(50);
        auto *page = window->findChild<QWidget *>(shown);
        QVERIFY(page->isVisible());
        const QStringList missing = undrawable(window);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY(window->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png")));
    }

    void connectionWindow()
    {
        window->findChild<QAbstractButton *>(QStringLiteral("btnConfig"))->click();
        window->findChild<QAbstractButton *>(QStringLiteral("tbtnConfig2"))->click();
        auto *page = window->findChild<QWidget *>(QStringLiteral("page_2"));
        QVERIFY(QTest::qWaitForWindowExposed(page));
        const QStringList missing = undrawable(page);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY(page->grab().save(QDir(folder).filePath(QStringLiteral("tbtnConfig2.png"))));
    }

private:
    frmMain *window = nullptr;
    QString folder;
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
