/*
 * Checks the command-launch form and its helpers: how a typed command is wrapped before sending,
 * the button the form generates, renames and deletes, restoring a form from saved values, the
 * five-wide button grid, and how one command is split into one copy per target vehicle. Each slot
 * builds its own objects, so no state carries from one test to the next. The data-driven slots
 * pair a `_data` table with a body that fetches one row at a time.
 */
#include "autoload1.h"
#include "buttongrid.h"
#include "usercommand.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestAutoLoad : public QObject
{
    Q_OBJECT
private slots:
    void wrapCommand_data();
    void wrapCommand();
    void generateRenameDelete();
    void setConfigRestoresGeneratedButton();
    void gridFillsRowsOfFive();
    void sends_data();
    void sends();
    void sendToAllQuestionNamesEveryone();
};

void TestAutoLoad::wrapCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("sent");
    // The rows expect only a trailing lower-case ".sh" to be quoted and a ".launch" file to be
    // opened in a terminal; ".sh" followed by more text, upper-case "SH", plain commands and the
    // empty string pass through unchanged.
    QTest::newRow("sh script") << "bash start.sh" << "'bash start.sh'";
    QTest::newRow("launch file") << "roslaunch pkg demo.launch" << "gnome-terminal -- roslaunch pkg demo.launch";
    QTest::newRow("sh not last") << "./run.sh x" << "./run.sh x";
    QTest::newRow("upper-case SH") << "file.SH" << "file.SH";
    QTest::newRow("no point") << "reboot" << "reboot";
    QTest::newRow("empty") << "" << "";
}

void TestAutoLoad::wrapCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, sent);
    QCOMPARE(AutoLoad1::wrapCommand(command), sent);
}

void TestAutoLoad::generateRenameDelete()
{
    auto *form = new AutoLoad1;
    QSignalSpy generated(form, &AutoLoad1::generateButton);
    form->findChild<QLineEdit *>("lineEdit")->setText("demo");
    QPushButton *generate = form->findChild<QPushButton *>("pushButton");
    // One click is expected to emit `generateButton` once, create a button labelled with the line
    // edit's text and disable the generate button.
    generate->click();
    QCOMPARE(generated.count(), 1);
    QPointer<QPushButton> button = form->button();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("demo"));
    QVERIFY(!generate->isEnabled());
    QVERIFY(form->isGenerateBtn());

    // Once a button exists, editing the line edit is expected to rename it directly.
    form->findChild<QLineEdit *>("lineEdit")->setText("renamed");
    QCOMPARE(button->text(), QStringLiteral("renamed"));

    // The guard lets the test see the form's own destruction; flushing `DeferredDelete` runs
    // deletions queued with `deleteLater`, without which both pointers would stay set until an
    // event loop ran.
    QPointer<AutoLoad1> guard(form);
    form->findChild<QPushButton *>("pushButton_2")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(button.isNull());
    QVERIFY(guard.isNull());
}

void TestAutoLoad::setConfigRestoresGeneratedButton()
{
    AutoLoad1 restored, formOnly;
    QSignalSpy generated(&restored, &AutoLoad1::generateButton);
    QSignalSpy none(&formOnly, &AutoLoad1::generateButton);
    // Only the form whose third argument is true is expected to generate a button, which is what
    // the two spies count.
    restored.setConfig("启动", "bash start.sh", true, 1);
    formOnly.setConfig("x", "ls", false, 0);
    QCOMPARE(generated.count(), 1);
    QCOMPARE(none.count(), 0);
    QCOMPARE(restored.getCmd(), QStringLiteral("bash start.sh"));
    QCOMPARE(restored.getWrappedCmd(), QStringLiteral("'bash start.sh'"));
    QCOMPARE(restored.getSendMode(), 1);
    QCOMPARE(restored.button()->text(), QStringLiteral("启动"));
    delete restored.button();
}

void TestAutoLoad::gridFillsRowsOfFive()
{
    ButtonGrid grid;
    // Five cells fill row 0; the sixth wraps to row 1, column 0.
    for (int i = 0; i < 5; ++i) QCOMPARE(grid.next().row, 0);
    const auto sixth = grid.next();
    QCOMPARE(sixth.row, 1);
    QCOMPARE(sixth.column, 0);
}

void TestAutoLoad::sends_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("hasCurrent");
    QTest::addColumn<QList<int>>("targets");
    const QList<int> fleet{2, -1, 1};
    QTest::newRow("current UAV") << 0 << 2 << true << QList<int>{2};
    QTest::newRow("current UGV") << 0 << -1 << true << QList<int>{-1};
    // Mode 1 is expected to reach every key in ascending order, -1, 1, 2, although the fleet is
    // passed as 2, -1, 1.
    QTest::newRow("all vehicles, ascending keys") << 1 << 2 << true << QList<int>{-1, 1, 2};
    // Without a current vehicle, even mode 1 is expected to send nothing.
    QTest::newRow("no current vehicle") << 1 << 0 << false << QList<int>{};
    QTest::newRow("unknown mode") << 3 << 2 << true << QList<int>{};
}

void TestAutoLoad::sends()
{
    QFETCH(int, mode);
    QFETCH(int, current);
    QFETCH(bool, hasCurrent);
    QFETCH(QList<int>, targets);
    const auto list = userCommandSends("'run.sh'", mode, current, hasCurrent, {2, -1, 1});
    QCOMPARE(list.size(), targets.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].targetKey, targets[i]);
        // Every copy is expected to keep the command text unchanged and carry the same mode and
        // flag.
        QCOMPARE(int(list[i].record.mode), 8);
        QCOMPARE(list[i].record.shell_command, std::string("'run.sh'"));
        // Each copy names its own addressee; a UGV key travels as 256 - n.
        QCOMPARE(list[i].record.robot_ids, std::vector<uint8_t>{static_cast<uint8_t>(targets[i])});
        QCOMPARE(int(list[i].record.flag), 0);
    }
}

void TestAutoLoad::sendToAllQuestionNamesEveryone()
{
    // The question is expected to list the names in the order given, joined with "、".
    QCOMPARE(userCommandToAllQuestion("起飞", {"UGV1", "UAV1", "UAV2"}),
             QStringLiteral("是否向全部车辆（UGV1、UAV1、UAV2）发送“起飞”?"));
}

QTEST_MAIN(TestAutoLoad)
#include "tst_autoload.moc"
