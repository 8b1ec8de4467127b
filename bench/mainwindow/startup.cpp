// Start-up of the real station process with a fleet in its settings file:
// for 0, 50 and 255 configured vehicles (255 = 127 UAVs and 128 UGVs, all the
// one-byte key holds), the time from launch until the main window is mapped,
// until the receiver listens on the station's multicast port, and until the
// window answers the window manager's ping (its GUI thread is free again),
// then the resident memory once it has settled.
//
// Needs an X display and the station's fixed ports:
//   tests/netns-run.sh tests/display-run.sh build/bench/mainwindow/bench_mainwindow_startup [runs]
#include "privatenetwork.h"
#include "xwindowprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMultiMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A settings file that registers `count` vehicles: UAV1..UAV127, then UGV1..UGV128.
QByteArray fleetConfig(int count)
{
    QByteArray text;
    QTextStream out(&text);
    out << "[AllRobot]\nRobotCount=" << count << "\n";
    for (int i = 0; i < count; ++i) {
        const bool uav = i < 127;
        const int number = uav ? i + 1 : i - 126;
        out << "Robot" << i << "Id=" << (uav ? number : -number) << "\n"
            << "Robot" << i << "Ip=127.0." << (1 + i / 200) << "." << (1 + i % 200) << "\n"
            << "Robot" << i << "Type=" << (uav ? "UAV" : "UGV") << "\n"
            << "Robot" << i << "Name=" << (uav ? "UAV" : "UGV") << number << "\n"
            << "Robot" << i << "URL=\n";
    }
    out << "auto_connect=false\n";
    out.flush();
    return text;
}

// The receive bridge listens on UDP port 55555 (0xD903); this benchmark runs
// in a network namespace of its own, so only the station can hold it.
bool receiverListening()
{
    QFile udp(QStringLiteral("/proc/net/udp"));
    return udp.open(QIODevice::ReadOnly) && udp.readAll().contains(":D903 ");
}

long residentKiB(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The process and every process it started (the web engine's helpers).
long familyResidentKiB(qint64 root)
{
    QMultiMap<QString, QString> children;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!pid.at(0).isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        children.insert(QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1)), pid);
    }
    long total = 0;
    QStringList pending{QString::number(root)};
    while (!pending.isEmpty()) {
        const QString pid = pending.takeFirst();
        total += residentKiB(pid);
        pending += children.values(pid);
    }
    return total;
}

struct Run {
    double shownMs = -1;
    double listeningMs = -1;
    double answersMs = -1;
    double stationMiB = 0;
    double familyMiB = 0;
};

Run startStation(const QString &executable, int vehicles, XWindowProbe &x)
{
    Run run;
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/Documents/CorvanthelGroundStation");
    QDir().mkpath(folder);
    QFile config(folder + QStringLiteral("/config.ini"));
    if (!config.open(QIODevice::WriteOnly) || config.write(fleetConfig(vehicles)) < 0)
        return run;
    config.close();

    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The web map's engine refuses to start as root with its sandbox on.
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    station.setProcessEnvironment(env);
    station.setStandardOutputFile(QProcess::nullDevice());
    station.setStandardErrorFile(QProcess::nullDevice());

    const Clock::time_point launched = Clock::now();
    station.start(executable, QStringList());
    if (!station.waitForStarted(10000))
        return run;
    const qint64 pid = station.processId();

    uint32_t window = 0;
    uint32_t ping = 0;
    while (msSince(launched) < 60000 && station.state() == QProcess::Running) {
        if (!window && (window = x.mainWindow(pid)))
            run.shownMs = msSince(launched);
        if (run.listeningMs < 0 && receiverListening())
            run.listeningMs = msSince(launched);
        if (window && !ping)
            ping = x.sendPing(window);
        if (ping && x.answered(ping)) {
            run.answersMs = msSince(launched);
            if (run.listeningMs >= 0)
                break;
            ping = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Let the page loads, threads and caches of start-up settle.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    run.stationMiB = residentKiB(QString::number(pid)) / 1024.0;
    run.familyMiB = familyResidentKiB(pid) / 1024.0;

    // Closing is not measured here: a station that takes long is ended.
    if (window)
        x.requestClose(window);
    if (!station.waitForFinished(5000)) {
        station.kill();
        station.waitForFinished(5000);
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    requirePrivateNetwork(argv[0]);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString executable = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(STATION_EXECUTABLE);
    XWindowProbe x;
    if (!x.connected()) {
        std::fprintf(stderr, "no X display: run under tests/display-run.sh\n");
        return 1;
    }
    std::printf("%-9s %12s %14s %14s %16s %12s %14s   (median of %d runs, ms since launch)\n", "vehicles", "window shown",
                "listening", "after shown", "window answers", "station MiB", "with helpers", runs);
    for (int vehicles : {0, 50, 255}) {
        std::vector<double> shown, listening, gap, answers, station, family;
        for (int r = 0; r < runs; ++r) {
            const Run run = startStation(executable, vehicles, x);
            if (run.shownMs < 0 || run.listeningMs < 0) {
                std::fprintf(stderr, "%d vehicles: the window or the receiver never came up\n", vehicles);
                return 1;
            }
            shown.push_back(run.shownMs);
            listening.push_back(run.listeningMs);
            gap.push_back(run.listeningMs - run.shownMs);
            answers.push_back(run.answersMs);
            station.push_back(run.stationMiB);
            family.push_back(run.familyMiB);
        }
        std::printf("%-9d %12.0f %14.0f %14.0f %16.0f %12.1f %14.1f\n", vehicles, median(shown), median(listening),
                    median(gap), median(answers), median(station), median(family));
        std::fflush(stdout);
    }
    return 0;
}
