// Start-up of the station: time from process start to the main window shown
// and the receiver listening, and resident memory at rest with 0 and with 50
// registered vehicles. Run it inside a private network namespace
// (tests/netns-run.sh), since the receiver binds the station's fixed ports.
#include "apphelpers.h"
#include "appinit.h"
#include "frmmain.h"
#include "groundstation.h"
#include "stationmain.h"

#include <QApplication>
#include <QDir>
#include <QMultiMap>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Seconds since this process started, from the kernel's own bookkeeping.
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    return uptime.readAll().split(' ').value(0).toDouble() - started;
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

// The station and every process it started (the web engine's helpers).
long familyResidentKiB()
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
    QStringList pending{QString::number(getpid())};
    while (!pending.isEmpty()) {
        const QString pid = pending.takeFirst();
        total += residentKiB(pid);
        pending += children.values(pid);
    }
    return total;
}

// The receive bridge listens for the multicast group on UDP port 55555 (0xD903).
bool receiverListening()
{
    QFile udp(QStringLiteral("/proc/net/udp"));
    return udp.open(QIODevice::ReadOnly) && udp.readAll().contains(":D903 ");
}

void rest(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    // The web map's engine refuses to start as root with its sandbox on; the
    // benchmark machine runs as root, as the test suite does.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    AppInit::Instance()->start();
    setStationFont();
    setUtf8Codec(true);

    frmMain window;
    centerOnScreen(&window);
    window.show();
    window.setupCommunication(argc, argv);
    if (!QTest::qWaitForWindowExposed(&window, 10000)) {
        std::fprintf(stderr, "window never shown\n");
        return 1;
    }
    const double shown = secondsSinceProcessStart();
    QElapsedTimer waited;
    waited.start();
    while (!receiverListening() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double listening = secondsSinceProcessStart();
    if (!receiverListening()) {
        std::fprintf(stderr, "receiver never listened\n");
        return 1;
    }
    std::printf("start-up: window shown after %.0f ms, receiver listening after %.0f ms\n", shown * 1000, listening * 1000);

    rest(3000);
    std::printf("resident memory at rest, 0 vehicles: %.1f MB (station process), %.1f MB (with its helper processes)\n",
                residentKiB(QStringLiteral("self")) / 1024.0, familyResidentKiB() / 1024.0);

    for (int i = 1; i <= 50; ++i)
        window.fleetHub()->addRobot(QStringLiteral("UAV%1").arg(i), QStringLiteral("127.0.1.%1").arg(i), 0);
    rest(3000);
    std::printf("resident memory at rest, %d vehicles: %.1f MB (station process), %.1f MB (with its helper processes)\n",
                int(window.fleetHub()->robots.size()), residentKiB(QStringLiteral("self")) / 1024.0, familyResidentKiB() / 1024.0);
    return 0;
}
