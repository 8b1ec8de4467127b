// Downloads a 2,000-tile area (50 columns by 40 rows) from a tile server on
// 127.0.0.1 and prints tiles per second and the resident memory along the run,
// then runs the same area again, when every tile is already stored.

#include "mapdownload.h"
#include "tileserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

// Scans this process's status for the VmRSS line, e.g. "VmRSS:   51234 kB" becomes 51234 after the
// label and unit are cut off; it gives -1 when the file cannot be opened or has no such line.
static long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Counts the downloader's finsh signals, with failures being those whose last argument is true,
// and prints the resident size every 500 tiles. The rate uses only the signals that arrived before
// download returned.
static void run(MapDownload &downloader, const QString &folder, const char *label)
{
    int tiles = 0;
    int failures = 0;
    QObject::connect(&downloader, &MapDownload::finsh, &downloader,
                     [&](const QString &, const QString &, const QString &, int, int, bool error) {
                         ++tiles;
                         failures += error ? 1 : 0;
                         if (tiles % 500 == 0)
                             std::printf("  %s: %4d tiles, resident %ld KiB\n", label, tiles, residentKiB());
                     });
    QElapsedTimer timer;
    timer.start();
    downloader.start();
    // Columns 1000 to 1049 and rows 2000 to 2039 at level 15: 50 x 40 = 2,000 tiles.
    downloader.download(folder, 0, 0, 1000, 1049, 2000, 2039, 15);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%s: %d tiles (%d failed) in %.2f s = %.0f tiles/s, resident %ld KiB\n", label, tiles, failures,
                seconds, tiles / seconds, residentKiB());
    // The lambda holds references to this call's counters, so it must be disconnected before they
    // go out of scope; otherwise the second run would also reach this stale handler.
    QObject::disconnect(&downloader, &MapDownload::finsh, nullptr, nullptr);
}

// The downloader's debug line per stored tile would drown the figures.
static void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char **argv)
{
    // Installed before the application object, so debug output from start-up is dropped as well.
    qInstallMessageHandler(quietDebug);
    QTemporaryDir home;
    // HOME is set before the application starts and points into the temporary directory, which is
    // removed on exit.
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    TileServer server;
    if (!server.start()) {
        std::fprintf(stderr, "tile server did not start\n");
        return 1;
    }
    setTileServerOverride(server.baseUrl());
    std::printf("tile size %d bytes, resident at start %ld KiB\n", int(server.jpeg().size()), residentKiB());
    MapDownload downloader;
    const QString folder = home.path() + QStringLiteral("/tiles");
    run(downloader, folder, "download");
    // Same downloader and folder, so this pass finds every tile already stored.
    run(downloader, folder, "stored  ");
    return 0;
}
