#pragma once
// The station as launched, in a process of its own on the test's X display,
// its output kept for reading. The including test defines STATION_EXECUTABLE.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class StationProcess
{
public:
    // A close that left the station running would leave it for good; a busy
    // machine takes some seconds to end a sanitized station.
    static constexpr int kEndDeadlineMs = 60000;

    // `wrapper` starts the station through another program that runs it in
    // the same process, such as prlimit.
    explicit StationProcess(const QStringList &wrapper = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { output += process.readAll(); });
        if (wrapper.isEmpty())
            process.start(QStringLiteral(STATION_EXECUTABLE), QStringList());
        else
            process.start(wrapper.first(), wrapper.mid(1) << QStringLiteral(STATION_EXECUTABLE));
        process.waitForStarted(10000);
    }
    ~StationProcess()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    StationProcess(const StationProcess &) = delete;
    StationProcess &operator=(const StationProcess &) = delete;

    qint64 pid() const { return process.processId(); }
    bool running() const { return process.state() == QProcess::Running; }
    // Its start-up line is out.
    bool started() const { return output.contains("当前版本:"); }
    // Waits for the end after a close; false when the process still runs at
    // the deadline.
    bool endsAfterClose()
    {
        QElapsedTimer clock;
        clock.start();
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(kEndDeadlineMs);
        qInfo("the station ran %lld ms after the close", clock.elapsed());
        return ended;
    }

    QProcess process;
    QByteArray output;
};
