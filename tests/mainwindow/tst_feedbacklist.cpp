// The feedback list and the received-message views, fed through the window's
// own show slots as the receive bridge calls them.
#include "frmmain.h"
#include "legibility.h"
#include "messagebox.h"
#include "recordmetatypes.h"
#include "toast.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

namespace {
QString timeText(int32_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}
} // namespace

class TestFeedbackList : public QObject
{
    Q_OBJECT
private slots:
    void init() { window = new frmMain; }
    void cleanup() { delete window; }

    void linesAreCappedAtOneHundred()
    {
        send(3, TextInfo{1700000000, 0, "first", ""});
        auto *list = widget<QListWidget>("text_info_list");
        // Without a hub no sender is registered, and the line says so.
        QCOMPARE(list->item(0)->text(), QStringLiteral("  [Node3(未注册) INFO ") + timeText(1700000000) + QStringLiteral("] first"));
        // The station's own lines are never folded: 100 of them push the first line out.
        for (int i = 1; i <= 100; ++i)
            QVERIFY(QMetaObject::invokeMethod(window, "showFileError", Q_ARG(QString, QStringLiteral("/f%1").arg(i)),
                                              Q_ARG(QString, QStringLiteral("full"))));
        QCOMPARE(list->count(), 100);
        QVERIFY(list->item(0)->text().contains(QStringLiteral("/f1（full）")));
        QVERIFY(list->item(99)->text().contains(QStringLiteral("/f100（full）")));
        widget<QAbstractButton>("clear_textinfo_btn")->click();
        QCOMPARE(list->count(), 0);
    }

    void levelsColourAndHighlight_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("onFeedbackPage");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("highlighted");
        for (const bool dark : {true, false}) {
            const char *look = dark ? "dark " : "light ";
            auto row = [look](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(QString::fromLatin1(look) + tag)); };
            row("info") << dark << 0 << false << "INFO " << QColor(Qt::green) << false;
            row("warn") << dark << 1 << false << "WARN " << QColor(Qt::yellow) << false;
            row("error") << dark << 2 << false << "ERROR " << QColor(255, 127, 80) << true;
            row("fatal") << dark << 3 << false << "FATAL " << QColor(Qt::red) << true;
            row("fatal seen") << dark << 3 << true << "FATAL " << QColor(Qt::red) << false;
            row("past the table") << dark << 7 << false << "LEVEL7 " << QColor(255, 127, 80) << false;
        }
    }

    // A line shows its level's colour, in the shade of it that reads on the
    // list's background; the feedback button's alert likewise.
    void levelsColourAndHighlight()
    {
        QFETCH(bool, dark);
        QFETCH(int, level);
        QFETCH(bool, onFeedbackPage);
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QFETCH(bool, highlighted);
        if (!dark)  // the window starts dark
            widget<QAbstractButton>("radioButton_light_style")->click();
        auto *dataButton = widget<QAbstractButton>("btnData");
        const QString normal = dataButton->styleSheet();
        if (onFeedbackPage)
            dataButton->click();
        send(1, TextInfo{1700000123, static_cast<uint8_t>(level), "状态", ""});
        auto *list = widget<QListWidget>("text_info_list");
        auto *item = list->item(0);
        QCOMPARE(item->text(), QStringLiteral("  [Node1(未注册) ") + name + timeText(1700000123) + QStringLiteral("] 状态"));
        verifyShade(item->foreground().color(), color, list->palette().color(QPalette::Base));
        if (!highlighted)
            QCOMPARE(dataButton->styleSheet(), normal);
        else if (dark)
            QCOMPARE(dataButton->styleSheet(), QStringLiteral("color:yellow;"));
        else
            verifyShade(alertColour(dataButton), Qt::yellow, dataButton->palette().color(QPalette::Button));
        QCOMPARE(window->findChildren<Toast *>().size(), 1);
    }

    // Lines written in one look are redrawn for the other, and so is the
    // feedback button's alert.
    void lookChangeRedrawsLines()
    {
        const QList<QColor> own = {Qt::green, Qt::yellow, QColor(255, 127, 80), Qt::red};
        for (int level = 0; level < own.size(); ++level) {
            if (level == 3)
                QTest::qWait(1100);  // an unregistered sender's lines come three at once, then one a second
            send(1, TextInfo{1700000000, static_cast<uint8_t>(level), "状态", ""});
        }
        auto *list = widget<QListWidget>("text_info_list");
        auto *dataButton = widget<QAbstractButton>("btnData");
        for (const char *look : {"radioButton_light_style", "radioButton_dark_style", "radioButton_light_style"}) {
            widget<QAbstractButton>(look)->click();
            const QColor base = list->palette().color(QPalette::Base);
            for (int level = 0; level < own.size(); ++level)
                verifyShade(list->item(level)->foreground().color(), own[level], base);
            verifyShade(alertColour(dataButton), Qt::yellow, dataButton->palette().color(QPalette::Button));
        }
    }

    void floodIsFoldedWithItsCount()
    {
        auto *list = widget<QListWidget>("text_info_list");
        for (int i = 0; i < 50; ++i)
            send(1, TextInfo{1700000000, 2, "flood " + std::to_string(i), ""});
        for (int i = 0; i < 5; ++i)
            send(9, TextInfo{1700000000, 0, "other unregistered sender", ""});
        // Unregistered senders share one small budget; one toast at a time.
        QCOMPARE(list->count(), 3);
        QCOMPARE(window->findChildren<Toast *>().size(), 1);
        QVERIFY(list->item(2)->text().endsWith(QStringLiteral("] flood 2")));
        // Once a second, one line says how much was held back.
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 4, 3000);
        const QString report = list->item(3)->text();
        QVERIFY2(report.startsWith(QStringLiteral("  [Station WARN ")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Node9(未注册)等未注册发送方 52 条")), qPrintable(report));
        // Folded ERROR messages still mark the feedback page.
        QCOMPARE(widget<QAbstractButton>("btnData")->styleSheet(), QStringLiteral("color:yellow;"));
    }

    void swarmEchoOnlyOnceSwarmIsSetUp()
    {
        SwarmCommand cmd{};
        cmd.swarm_num = 4;
        cmd.swarm_cmd = 11;
        cmd.formation_shape = 4;
        cmd.leader_pos = {1, 2.5f, 3};
        const QString before = widget<QLabel>("current_swarm_CMD_value")->text();
        QVERIFY(QMetaObject::invokeMethod(window, "showSwarmCommand", Q_ARG(SwarmCommand, cmd)));
        QCOMPARE(widget<QLabel>("current_swarm_CMD_value")->text(), before);
        widget<QWidget>("tbtnMain4")->show();
        QVERIFY(QMetaObject::invokeMethod(window, "showSwarmCommand", Q_ARG(SwarmCommand, cmd)));
        QCOMPARE(widget<QLabel>("current_swarm_num_value")->text(), QStringLiteral("4"));
        QCOMPARE(widget<QLabel>("current_swarm_CMD_value")->text(), QStringLiteral("follow"));
        QCOMPARE(widget<QLabel>("current_swarm_shape_value")->text(), QStringLiteral("around_circle"));
        QCOMPARE(widget<QLabel>("current_swarm_position_value")->text(), QStringLiteral("1.00,2.50,3.00"));
    }

private:
    // The colour of the button's alert sheet, "color:<name>;".
    static QColor alertColour(const QWidget *button)
    {
        const QRegularExpressionMatch alert =
            QRegularExpression(QStringLiteral("^color:([#0-9a-z]+);$")).match(button->styleSheet());
        return alert.hasMatch() ? QColor(alert.captured(1)) : QColor();
    }

    // The colour itself where it reads on the background, else a shade of
    // the same hue that does.
    static void verifyShade(const QColor &shown, const QColor &own, const QColor &background)
    {
        QVERIFY2(Legibility::contrastRatio(shown, background) >= Legibility::kMinimumContrast,
                 qPrintable(shown.name() + " on " + background.name()));
        if (Legibility::contrastRatio(own, background) >= Legibility::kMinimumContrast)
            QCOMPARE(shown, own);
        else
            QVERIFY(qAbs(shown.toHsl().hslHue() - own.toHsl().hslHue()) <= 2);  // the hue, but for rounding
    }

    void send(int id, const TextInfo &info)
    {
        QVERIFY(QMetaObject::invokeMethod(window, "showTextInfo", Q_ARG(int, id), Q_ARG(TextInfo, info)));
    }
    template <class W> W *widget(const char *name) { return window->findChild<W *>(QString::fromLatin1(name)); }

    frmMain *window = nullptr;
};

QTEST_MAIN(TestFeedbackList)
#include "tst_feedbacklist.moc"
