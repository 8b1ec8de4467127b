// The one summary line that receive warnings of many senders make, and how
// often it may be shown.
#include "receivewarnings.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Names key 3 as a registered vehicle and any other key as an unregistered node, so the rows show
// both kinds of label.
QString label(int key)
{
    return key == 3 ? QStringLiteral("UAV3") : QStringLiteral("Node%1(未注册)").arg(key);
}

// One input per row: an overload report or a wrong-source report for sender key, covering count
// messages.
struct Note {
    enum Kind { Overload, WrongSource } kind;
    int key;
    long count;
};

}  // namespace

// Registered so that a vector of notes can be a QTest data column.
Q_DECLARE_METATYPE(QVector<Note>)

class TestReceiveWarnings : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QVector<Note>>("notes");
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing") << QString() << QVector<Note>{} << QString();
        QTest::newRow("one sender overloaded") << QString() << QVector<Note>{{Note::Overload, 3, 12}}
                                               << QStringLiteral("接收过载：UAV3 的 12 条消息未能处理");
        // Reports from one sender are summed into a single entry: 12 + 8 gives 20.
        QTest::newRow("the same sender twice") << QString()
                                               << QVector<Note>{{Note::Overload, 3, 12}, {Note::Overload, 3, 8}}
                                               << QStringLiteral("接收过载：UAV3 的 20 条消息未能处理");
        QVector<Note> flood;
        for (int key = 1; key <= 252; ++key) flood.append({Note::Overload, key, 10});
        // With many senders the line gives the sender count and the total, 252 × 10 = 2520, and
        // points to the log for the details.
        QTest::newRow("252 senders overloaded")
            << QString() << flood << QStringLiteral("接收过载：252 个发送方的 2520 条消息未能处理（各发送方的明细见日志）");
        QTest::newRow("one vehicle from a wrong address")
            << QString() << QVector<Note>{{Note::WrongSource, 3, 4}}
            << QStringLiteral("UAV3 的消息来自 127.0.0.9，与登记的地址 127.0.0.3 不符，已丢弃 4 条");
        QVector<Note> strays;
        for (int key = 1; key <= 25; ++key) strays.append({Note::WrongSource, key, 1});
        QTest::newRow("25 vehicles from wrong addresses")
            << QString() << strays
            << QStringLiteral("25 辆车的 25 条消息来自与登记的地址不符的地址，已丢弃（各车的明细见日志）");
        // The lead text comes first, then the overload summary for two senders (2 + 3 = 5
        // messages), then the wrong-source part, joined by full-width semicolons.
        QTest::newRow("all three in one line")
            << QStringLiteral("消息过多，未显示：UAV3 5 条")
            << QVector<Note>{{Note::Overload, 7, 2}, {Note::Overload, 8, 3}, {Note::WrongSource, 3, 1}}
            << QStringLiteral("消息过多，未显示：UAV3 5 条；接收过载：2 个发送方的 5 条消息未能处理（各发送方的明细见日志）；"
                              "UAV3 的消息来自 127.0.0.9，与登记的地址 127.0.0.3 不符，已丢弃 1 条");
    }

    void lines()
    {
        QFETCH(QString, lead);
        QFETCH(QVector<Note>, notes);
        QFETCH(QString, line);
        ReceiveWarnings warnings;
        for (const Note &n : notes) {
            if (n.kind == Note::Overload)
                warnings.noteOverload(n.key, n.count);
            else
                warnings.noteWrongSource(n.key, n.count, QStringLiteral("127.0.0.%1").arg(n.key),
                                         QStringLiteral("127.0.0.9"));
        }
        const auto now = ReceiveWarnings::Clock::now();
        // Notes are pending and no line has been taken yet, so there is nothing to wait for.
        QCOMPARE(warnings.wait(now), 0ms);
        QCOMPARE(warnings.takeLine(lead, label, now), line);
        QCOMPARE(warnings.takeLine(QString(), label, now), QString());  // said once
    }

    // One line a second at most; a second without a line does not count.
    void oneLineASecond()
    {
        ReceiveWarnings warnings;
        const auto t0 = ReceiveWarnings::Clock::now();
        // Taking a line when nothing has been noted returns empty, and as the slot comment says,
        // this does not start the one-second wait.
        QCOMPARE(warnings.takeLine(QString(), label, t0), QString());
        QCOMPARE(warnings.wait(t0 + 10ms), 0ms);
        warnings.noteOverload(3, 1);
        QVERIFY(!warnings.takeLine(QString(), label, t0 + 10ms).isEmpty());
        warnings.noteOverload(3, 1);
        // The line taken at 10 ms starts the wait: at 310 ms, 1010 − 310 = 700 ms remain; at 1009
        // ms, 1 ms remains; at 1010 ms, none.
        QCOMPARE(warnings.wait(t0 + 310ms), 700ms);
        QCOMPARE(warnings.wait(t0 + 1009ms), 1ms);
        QCOMPARE(warnings.wait(t0 + 1010ms), 0ms);
        // The second note is held until the wait ends and is then reported alone, as 1 message.
        QCOMPARE(warnings.takeLine(QString(), label, t0 + 1010ms), QStringLiteral("接收过载：UAV3 的 1 条消息未能处理"));
    }
};

QTEST_GUILESS_MAIN(TestReceiveWarnings)
#include "tst_receivewarnings.moc"
