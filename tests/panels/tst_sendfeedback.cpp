// The words of a failed send and the folding of repeats, on a clock the test
// moves; the fields a panel clears only once its send went out.
#include "descriptorbudget.h"
#include "records.h"
#include "sendfeedback.h"

#include <QLineEdit>
#include <QtTest>

// Registered so that SendOutcome can be carried in a QVariant.
Q_DECLARE_METATYPE(SendOutcome)

namespace {

using namespace std::chrono_literals;

// Builds a report with the fixed ticket 7 and address 127.0.0.2. Rows vary the outcome, the sender
// key, the record type and the detail shown in parentheses.
SendReport report(SendOutcome outcome, int key = 1, int type = MSG_UAV_COMMAND, const QString &detail = {})
{
    SendReport r;
    r.ticket = 7;
    r.key = key;
    r.type = type;
    r.detail = detail;
    r.address = QStringLiteral("127.0.0.2");
    r.outcome = outcome;
    return r;
}

} // namespace

class TestSendFeedback : public QObject
{
    Q_OBJECT
private slots:
    void failureTexts_data()
    {
        QTest::addColumn<SendReport>("report");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("text");
        // The text reads: vehicle name, record type name, optional detail in full-width
        // parentheses, then a reason that quotes the report's address.
        QTest::newRow("refused, with the button") << report(SendOutcome::Unreachable, 1, MSG_UAV_COMMAND, "降落") << "UAV1"
            << "UAV1 的 UAVCommand（降落）未发送：无法连接 127.0.0.2（连接被拒绝或地址不可达）";
        QTest::newRow("connect timed out") << report(SendOutcome::ConnectTimedOut) << "UAV1"
                                           << "UAV1 的 UAVCommand 未发送：连接 127.0.0.2 超时（2 秒无应答）";
        QTest::newRow("not taken") << report(SendOutcome::SendTimedOut, 1, MSG_PARAM_SETTINGS) << "UAV1"
                                   << "UAV1 的 ParamSettings 未发送：发送超时（127.0.0.2 在 2 秒内未接收数据）";
        QTest::newRow("broken") << report(SendOutcome::ConnectionBroken, -3, MSG_UGV_COMMAND, "停止") << "UGV3"
                                << "UGV3 的 UGVCommand（停止）未发送：与 127.0.0.2 的连接已断开，重新连接失败";
        QTest::newRow("user command, stale") << report(SendOutcome::Stale, 2, MSG_MODE_SELECTION, "用户命令“启动”") << "UAV2"
            << "UAV2 的 ModeSelection（用户命令“启动”）未发送：前面的发送受阻，等待超过 2 秒，已丢弃，不会延后发出";
        QTest::newRow("too large") << report(SendOutcome::Oversize, 1, MSG_MODE_SELECTION) << "UAV1"
                                   << "UAV1 的 ModeSelection 未发送：记录过大，超出单帧上限";
        // With an empty vehicle name the text falls back on the report's key, so −2 gives UGV2;
        // with no detail the parenthesised part is left out.
        QTest::newRow("vehicle deleted since: named from its key") << report(SendOutcome::Unreachable, -2) << ""
            << "UGV2 的 UAVCommand 未发送：无法连接 127.0.0.2（连接被拒绝或地址不可达）";
    }

    void failureTexts()
    {
        QFETCH(SendReport, report);
        QFETCH(QString, vehicle);
        QFETCH(QString, text);
        QCOMPARE(sendFailureText(report, vehicle), text);
    }

    void repeatsAreFoldedPerWindow()
    {
        // Folds identical texts within a 1000 ms window: the first is admitted at once, and its
        // repeats are counted for due().
        RepeatFolding folding(1000ms);
        // A default time_point serves as zero, so the test sets every instant itself.
        const RepeatFolding::Clock::time_point t0{};
        QVERIFY(folding.admit("a", t0));
        QVERIFY(!folding.admit("a", t0 + 100ms));
        QVERIFY(!folding.admit("a", t0 + 900ms));
        QVERIFY(folding.admit("b", t0 + 200ms));  // another failure is shown at once
        // The window that a opened at 0 ms is not over yet at 999 ms.
        QVERIFY(folding.due(t0 + 999ms).isEmpty());

        const QList<RepeatFolding::Repeats> due = folding.due(t0 + 1000ms);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due[0].text, QStringLiteral("a"));
        // Both refused repeats of a, at 100 ms and 900 ms, are counted.
        QCOMPARE(due[0].count, 2);
        // "b" had no repeats: it is forgotten, and shown again at once.
        QVERIFY(folding.admit("b", t0 + 1300ms));
        // "a" opened a new window when its repeats were told.
        QVERIFY(!folding.admit("a", t0 + 1500ms));
        // The window reopened at 1000 ms holds the one repeat from 1500 ms.
        QCOMPARE(folding.due(t0 + 2000ms)[0].count, 1);
        // The window opened at 2000 ms ends without repeats, so nothing is due and a is forgotten.
        // The folding is then idle, and a is shown again at 3200 ms.
        QVERIFY(folding.due(t0 + 3100ms).isEmpty());
        QVERIFY(folding.idle());
        QVERIFY(folding.admit("a", t0 + 3200ms));
        // The count is inserted as given, inside full-width parentheses after the text.
        QCOMPARE(repeatedFailureText("x", 29), QStringLiteral("x（另有 29 次同样未发送）"));
    }

    void sendsWithoutDescriptorsFoldAcrossVehicles()
    {
        // The descriptor limit is read at run time, so the expected prefix is built from it rather
        // than written out.
        const QString limit = QString::number(DescriptorBudget::limit());
        const SendReport toUav3 = report(SendOutcome::NoDescriptors, 3, MSG_MODE_SELECTION, "连接");
        const QString text = sendFailureText(toUav3, "UAV3");
        QVERIFY2(text.startsWith(QStringLiteral("UAV3 的 ModeSelection（连接）未发送：未能建立发送连接：本站打开的文件数已达上限 ") + limit),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ulimit -n")));
        // The whole fleet's connect is one line; other failures stay per vehicle.
        const SendReport toUgv1 = report(SendOutcome::NoDescriptors, -1, MSG_MODE_SELECTION, "连接");
        // A descriptor-exhaustion failure maps to one fold key whatever the vehicle, so the
        // connects to UGV1 and UAV3 fold together.
        QCOMPARE(sendFailureFoldKey(toUgv1, sendFailureText(toUgv1, "UGV1")), sendFailureFoldKey(toUav3, text));
        const SendReport refused = report(SendOutcome::Unreachable, 3);
        // Other outcomes use the text itself as the fold key.
        QCOMPARE(sendFailureFoldKey(refused, "a"), QStringLiteral("a"));

        RepeatFolding folding(1000ms);
        const RepeatFolding::Clock::time_point t0{};
        // The three-argument admit folds by key but keeps the text to show. UGV1's report counts
        // as a repeat of UAV3's, and due() reports UAV3's text.
        QVERIFY(folding.admit(sendFailureFoldKey(toUav3, text), text, t0));
        QVERIFY(!folding.admit(sendFailureFoldKey(toUgv1, "UGV1 ..."), "UGV1 ...", t0 + 10ms));
        const QList<RepeatFolding::Repeats> due = folding.due(t0 + 1000ms);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due[0].text, text);
        QCOMPARE(due[0].count, 1);
    }

    void vehiclesWithoutLinkAreNamedInRuns()
    {
        const QStringList names{"UAV86", "UAV87", "UAV88", "UAV90", "uav91", "UGV1", "UGV2", "UGV128"};
        // Consecutive numbers with one prefix join into an en-dash range (UAV86–UAV88, UGV1–UGV2).
        // A gap (UAV90) or another prefix such as the lowercase uav91 starts a new entry. 512 and
        // 1022 are quoted as the current limit and the required one.
        QCOMPARE(linksNotOpenedText(names, 512, 1022),
                 QStringLiteral("打开文件数上限 512 不够全部车辆使用：UAV86–UAV88、UAV90、uav91、UGV1–UGV2、UGV128 "
                                "没有发送线程和连接，发给它们的命令不会发出；请把打开文件数上限（ulimit -n，或 systemd 的 "
                                "LimitNOFILE）提高到至少 1022 后重启地面站"));
    }

    void fieldsClearOnlyAfterTheirSendWentOut()
    {
        QLineEdit x, y;
        FieldsClearedOnSend fields;
        x.setText("1");
        y.setText("2");
        SendReport failed = report(SendOutcome::Stale);
        // expect ties the fields to a send ticket. A Stale report for that ticket leaves the text
        // alone but still ends the wait.
        fields.expect(failed.ticket, {&x, &y});
        fields.settle(failed);
        QCOMPARE(x.text(), QStringLiteral("1"));
        QVERIFY(!fields.waiting());

        SendReport sent = report(SendOutcome::Sent);
        sent.ticket = 8;
        fields.expect(sent.ticket, {&x, &y});
        // y is changed after expect; the test expects y to keep its new text while x is cleared.
        y.setText("5");  // typed over before the report came
        SendReport other = sent;
        other.ticket = 9;
        fields.settle(other);  // another send's report changes nothing
        QCOMPARE(x.text(), QStringLiteral("1"));
        fields.settle(sent);
        QCOMPARE(x.text(), QString());
        QCOMPARE(y.text(), QStringLiteral("5"));

        fields.expect(0, {&x});  // nothing was sent: nothing to wait for
        QVERIFY(!fields.waiting());
    }
};

// QTEST_MAIN is used rather than the GUI-less variant because QLineEdit needs a QApplication.
QTEST_MAIN(TestSendFeedback)
#include "tst_sendfeedback.moc"
