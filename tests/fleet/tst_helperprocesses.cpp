/*
 * Checks that HelperProcesses starts helper programs, reports which of them still run, and on
 * endAll ends them together with their children while leaving other processes alone. Most cases
 * start a shell helper that puts a sleep in the background and writes its process id to a file in
 * a temporary directory. The test reads that id back and checks liveness through /proc. Further
 * cases cover a forced end after the grace period, calls when nothing runs, and a program that
 * cannot start.
 */
#include "helperprocesses.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Running, as opposed to gone or ended and waiting to be collected by init.
bool alive(qint64 pid)
{
    // A missing stat file means the process is gone. The state letter sits two bytes after the
    // last ')', because the name in parentheses may itself hold ')' or spaces. In "123 (sh) Z
    // ...", line[close + 2] is 'Z', so a zombie counts as not alive.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z';
}

// A helper that writes the id of the child it starts, then waits.
QStringList shellTree(const QString &pidFile, const QString &trap = {})
{
    // $! is the id of the backgrounded sleep, and wait keeps the shell running as long as that
    // child does. The optional trap text is put first so that it applies to the shell itself.
    return {"-c", trap + "sleep 300 & echo $! > " + pidFile + "; wait"};
}

qint64 readPid(const QString &path)
{
    QFile f(path);
    // The shell writes the file on its own schedule, so this polls up to 200 times at 10 ms, about
    // two seconds. An empty file still counts as not ready. Content that does not parse gives 0,
    // which callers reject with > 0.
    for (int i = 0; i < 200 && (!f.exists() || f.size() == 0); ++i) QTest::qWait(10);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().trimmed().toLongLong();
}

}  // namespace

class TestHelperProcesses : public QObject
{
    Q_OBJECT
private slots:
    void endsOnlyItsOwnHelpersAndTheirChildren();
    void forcedEndAfterGrace();
    void nothingStartedEndsNothing();
    void unknownProgram();
};

void TestHelperProcesses::endsOnlyItsOwnHelpersAndTheirChildren()
{
    QTemporaryDir dir;
    // A process of the same name that the station did not start.
    QProcess stranger;
    // Started by the test, not by helpers, with the same program as the helper's child, so an end
    // chosen by program name would hit it too.
    stranger.start("sleep", {"300"});
    QVERIFY(stranger.waitForStarted());

    HelperProcesses helpers;
    const qint64 pid = helpers.start("sh", shellTree(dir.filePath("child")));
    QVERIFY(pid > 0);
    const qint64 child = readPid(dir.filePath("child"));
    QVERIFY(child > 0 && alive(child));
    QCOMPARE(helpers.running(), QList<qint64>{pid});

    QCOMPARE(helpers.endAll(), 1);
    QVERIFY(!alive(pid));
    QTRY_VERIFY(!alive(child));  // reparented to init, reaped there
    QVERIFY(helpers.running().isEmpty());
    QCOMPARE(stranger.state(), QProcess::Running);
    stranger.kill();
    stranger.waitForFinished();
}

void TestHelperProcesses::forcedEndAfterGrace()
{
    QTemporaryDir dir;
    HelperProcesses helpers(std::chrono::milliseconds(200));
    // Because the shell ignores SIGTERM, only the forced end after the 200 ms grace can stop it,
    // and endAll still counts it as one ended helper.
    const qint64 pid = helpers.start("sh", shellTree(dir.filePath("child"), "trap '' TERM; "));
    const qint64 child = readPid(dir.filePath("child"));
    QVERIFY(child > 0);
    QCOMPARE(helpers.endAll(), 1);
    QVERIFY(!alive(pid));
    QTRY_VERIFY(!alive(child));
}

void TestHelperProcesses::nothingStartedEndsNothing()
{
    HelperProcesses helpers;
    QTest::ignoreMessage(QtDebugMsg, "no local helper process was started by the station; nothing to end");
    QCOMPARE(helpers.endAll(), 0);

    // A helper that already finished by itself is not signalled again.
    const qint64 pid = helpers.start("true");
    QVERIFY(pid > 0);
    QTRY_VERIFY(helpers.running().isEmpty());
    QTest::ignoreMessage(QtDebugMsg, "no local helper process was started by the station; nothing to end");
    QCOMPARE(helpers.endAll(), 0);
}

void TestHelperProcesses::unknownProgram()
{
    HelperProcesses helpers;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("could not start helper"));
    // A start failure returns -1 and adds nothing to running().
    QCOMPARE(helpers.start("/nonexistent/myrviz"), qint64(-1));
    QVERIFY(helpers.running().isEmpty());
}

QTEST_GUILESS_MAIN(TestHelperProcesses)
#include "tst_helperprocesses.moc"
