// A fleet of simulated vehicles to run beside the station on the same computer:
//   testvehicle --uavs 2 --ugvs 1
// then register UAV1 at 127.0.0.2, UAV2 at 127.0.0.3 and UGV1 at 127.0.1.2.
#include "simulatedvehicle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Flushes after every line so that a program reading the pipe, such as the test, sees each record
// as soon as it is printed. When stdout is a pipe it is fully buffered, and lines would otherwise
// wait for the buffer to fill.
void printLine(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Accepts the option's text only when it converts to a double that lies in the closed range from
// low to high, so "--rate 0" fails against the low end of 0.1. On failure it names the option and
// its range on stderr. value is overwritten in either case.
bool readNumber(const QCommandLineParser &parser, const QString &option, double low, double high, double &value)
{
    bool ok = false;
    value = parser.value(option).toDouble(&ok);
    if (ok && value >= low && value <= high) return true;
    std::fprintf(stderr, "--%s takes a number from %g to %g\n", qPrintable(option), low, high);
    return false;
}

// toInt refuses any text that is not a whole number, so "--ugvs 1.5" fails here in the same way as
// a count out of range. The message names the option.
bool readCount(const QCommandLineParser &parser, const QString &option, int high, int &count)
{
    bool ok = false;
    count = parser.value(option).toInt(&ok);
    if (ok && count >= 0 && count <= high) return true;
    std::fprintf(stderr, "--%s takes a whole number from 0 to %d\n", qPrintable(option), high);
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated vehicles for the ground station on this computer. UAV n sends from 127.0.0.(n+1) and "
        "UGV n from 127.0.1.(n+1): register them under these addresses. Each prints what the station "
        "sends it and echoes the commands a vehicle echoes. UAVs answer the station's parameter loads and "
        "edits with their four parameter groups."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("uavs"), QStringLiteral("Number of UAVs (0 to 127)."), QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("ugvs"), QStringLiteral("Number of UGVs (0 to 128)."), QStringLiteral("M"), QStringLiteral("0")},
        {QStringLiteral("rate"), QStringLiteral("States per second of each vehicle (0.1 to 500)."), QStringLiteral("HZ"),
         QStringLiteral("10")},
        {QStringLiteral("tcp"), QStringLiteral("Send by TCP to the station's port 55556 instead of datagrams to 55555.")},
        {QStringLiteral("seconds"), QStringLiteral("Stop after this many seconds (0: run until interrupted)."),
         QStringLiteral("S"), QStringLiteral("0")},
        {QStringLiteral("battery"),
         QStringLiteral("Remaining charge of every UAV, 0 to 1 (the station warns below 0.25 and again below 0.2)."),
         QStringLiteral("F"), QStringLiteral("0.9")},
    });
    parser.process(app);

    int uavCount = 0, ugvCount = 0;
    double rate = 0, seconds = 0, battery = 0;
    // The checks run in order, so only the first bad option is reported. Exit code 2 marks bad
    // usage, apart from 1 for a vehicle that cannot start.
    if (!readCount(parser, QStringLiteral("uavs"), 127, uavCount) ||
        !readCount(parser, QStringLiteral("ugvs"), 128, ugvCount) ||
        !readNumber(parser, QStringLiteral("rate"), 0.1, 500, rate) ||
        !readNumber(parser, QStringLiteral("seconds"), 0, 1e6, seconds) ||
        !readNumber(parser, QStringLiteral("battery"), 0, 1, battery))
        return 2;
    // Each count may be zero on its own, but a fleet with no vehicles at all is refused.
    if (uavCount + ugvCount == 0) {
        std::fprintf(stderr, "no vehicles: give --uavs or --ugvs\n");
        return 2;
    }

    SimulatedVehicle::Options options;
    options.stateRate = rate;
    options.tcp = parser.isSet(QStringLiteral("tcp"));
    options.battery = battery;

    // UAVs share one circle at 5 m height, UGVs a wider one on the ground,
    // spaced evenly so that none overlaps another.
    std::vector<std::unique_ptr<SimulatedVehicle>> fleet;
    // Vehicle n of count starts at phase 2π(n−1)/count. Two UAVs start at 0 and π, opposite each
    // other on the 10 m circle and 20 m apart. With a count of zero the loop never runs, so the
    // division is never reached.
    const auto add = [&](SimulatedVehicle::Kind kind, int count, double radius, double height) {
        for (int n = 1; n <= count; ++n) {
            SimulatedVehicle::Motion motion;
            motion.radius = radius;
            motion.height = height;
            motion.phase = 2 * 3.14159265358979323846 * (n - 1) / count;
            // Every vehicle of a kind gets the same options and printLine as the callback for what
            // the station sends it.
            fleet.push_back(std::make_unique<SimulatedVehicle>(kind, n, motion, options, printLine));
        }
    };
    add(SimulatedVehicle::Kind::Uav, uavCount, 10, 5);
    add(SimulatedVehicle::Kind::Ugv, ugvCount, 20, 0);

    // Vehicles start in fleet order. The first that cannot start ends the program with exit code
    // 1, and the fleet's vehicles are destroyed on return. The address line is printed only after
    // a successful start, so a reader that sees it knows the command port is listening.
    for (const auto &vehicle : fleet) {
        QString error;
        if (!vehicle->start(error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        printLine(vehicle->name().toStdString() + " at " + vehicle->address().toString().toStdString() +
                  (options.tcp ? ", sending by TCP to 127.0.0.1:55556" : ", sending to 127.0.0.1:55555"));
    }
    // Seconds are rounded to milliseconds, so 1.2 becomes 1200. The upper bound of 1e6 s gives 1e9
    // ms, which fits an int. Zero sets no timer, and the event loop runs until the program is
    // interrupted.
    if (seconds > 0) QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000)), &app, &QCoreApplication::quit);
    return app.exec();
}
