// Two real station processes: the second is refused with the station's
// message and ends with code 0 while the first keeps running; after the first
// dies, a new one starts.
#include <QProcess>
#include <QTest>

namespace {

const QByteArray kStarted = "当前版本:";
const QString kRefusal = QStringLiteral("该程序已经运行，禁止重复运行！");

// Both programs run the same entry; the helper also prints its message boxes.
QProcess *startStation(const QString &program, QObject *parent)
{
    auto *process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->start(program, QStringList());
    return process;
}

bool waitForStart(QProcess *process)
{
    if (!process->waitForStarted(10000))
        return false;
    QByteArray err;
    for (int i = 0; i < 300 && process->state() == QProcess::Running; ++i) {
        process->waitForReadyRead(100);
        err += process->readAllStandardError();
        if (err.contains(kStarted))
            return true;
    }
    return false;
}

void stop(QProcess *process)
{
    process->kill();
    process->waitForFinished(5000);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondInstanceIsRefused()
    {
        QProcess *first = startStation(QStringLiteral(STATION_EXECUTABLE), this);
        QVERIFY(waitForStart(first));

        QProcess *second = startStation(QStringLiteral(SECOND_INSTANCE), this);
        const bool ended = second->waitForFinished(20000);
        if (!ended)
            stop(second);
        QVERIFY(ended);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QString said = QString::fromUtf8(second->readAllStandardOutput());
        QCOMPARE(said.trimmed(), QStringLiteral("box 1 ") + kRefusal);
        QVERIFY(!second->readAllStandardError().contains(kStarted));

        QCOMPARE(first->state(), QProcess::Running);
        stop(first);
    }

    void startsAfterTheFirstDied()
    {
        QProcess *first = startStation(QStringLiteral(STATION_EXECUTABLE), this);
        QVERIFY(waitForStart(first));
        stop(first);

        // The dead instance left its segment behind; the next one reclaims it.
        QProcess *next = startStation(QStringLiteral(SECOND_INSTANCE), this);
        QVERIFY(waitForStart(next));
        QVERIFY(!next->readAllStandardOutput().contains("box"));
        stop(next);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
