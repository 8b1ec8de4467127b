// Receive failures as the operator meets them in the window: no route for the
// multicast group, a re-plugged network adapter, the TCP port held by another
// program at start; and a fleet whose connections are opened at start never
// keeps the station from listening.
#include "arrivaldeadline.h"
#include "multicastroute.h"
#include "routedadapter.h"
#include "stationfixture.h"

#include "../link/rawsockets.h"
#include "rcommunicationbridge.h"
#include "toast.h"


#include <fcntl.h>

namespace {

// The first feedback line of the level ("ERROR", "INFO") that holds text.
QString feedbackLine(Station &station, const QString &level, const QString &text)
{
    const QStringList lines = feedbackLines(station.window, {QLatin1Char(' ') + level + QLatin1Char(' '), text});
    return lines.isEmpty() ? QString() : lines.first();
}

bool toastShows(Station &station, const QString &text)
{
    for (const Toast *toast : station.window.findChildren<Toast *>())
        for (const QLabel *label : toast->findChildren<QLabel *>())
            if (label->text().contains(text)) return true;
    return false;
}

const QString kPortRange = QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestReceiveFailures : public QObject
{
    Q_OBJECT
private slots:
    void noMulticastRouteShowsAnError()
    {
        MulticastRouteAway route;
        QVERIFY(route.isAway());
        Station station;
        const QString group = QStringLiteral("224.0.0.88");
        QTRY_VERIFY_WITH_TIMEOUT(!feedbackLine(station, QStringLiteral("ERROR"), group).isEmpty(), kArrivalDeadlineMs);
        qInfo().noquote() << feedbackLine(station, QStringLiteral("ERROR"), group);
        QVERIFY(feedbackLine(station, QStringLiteral("ERROR"), group).contains(QStringLiteral("组播路由")));
        QVERIFY(toastShows(station, group));

        QVERIFY(route.putBack());
        QTRY_VERIFY_WITH_TIMEOUT(!feedbackLine(station, QStringLiteral("INFO"), group).isEmpty(), 6000);
    }

    // The adapter that carries the multicast route is unplugged and plugged in
    // again: an ERROR line while the group cannot be heard, an INFO line when
    // it can again, and messages sent to the group arrive again.
    void repluggedAdapterIsShownAndFollowed()
    {
        MulticastRouteAway loopbackRoute;
        QVERIFY(loopbackRoute.isAway());
        RoutedAdapter adapter;
        QVERIFY(adapter.plug());
        Station station;
        const QString group = QStringLiteral("224.0.0.88");
        int sent = 0;
        // Sends one text after another until the list shows one of them. (A
        // datagram out of the adapter has no source address a registered
        // vehicle could have: the sender is not registered.)
        const auto shown = [&](const char *text) {
            const TextInfo info{++sent, 0, text, ""};
            RoutedAdapter::send(VehiclePeer::frame(info, 9), VehiclePeer::kStationMulticastPort);
            QTest::qWait(100);
            return !feedbackLines(station.window, {QString::fromLatin1(text)}).isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown("before"), 10000);

        QVERIFY(adapter.unplug());
        QTRY_VERIFY_WITH_TIMEOUT(!feedbackLine(station, QStringLiteral("ERROR"), group).isEmpty(), 10000);
        qInfo().noquote() << feedbackLine(station, QStringLiteral("ERROR"), group);
        QVERIFY(adapter.plug());
        QTRY_VERIFY_WITH_TIMEOUT(!feedbackLine(station, QStringLiteral("INFO"), group).isEmpty(), 10000);
        qInfo().noquote() << feedbackLine(station, QStringLiteral("INFO"), group);
        QTRY_VERIFY_WITH_TIMEOUT(shown("after"), 10000);
    }

    void heldTcpPortIsShownAndTakenOnceFreed()
    {
        const int holder = holdPort(SOCK_STREAM, VehiclePeer::kStationTcpPort);
        QVERIFY(holder >= 0);
        Station station;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        const QString port = QString::number(VehiclePeer::kStationTcpPort);
        QTRY_VERIFY_WITH_TIMEOUT(!feedbackLine(station, QStringLiteral("ERROR"), port).isEmpty(), kArrivalDeadlineMs);
        qInfo().noquote() << feedbackLine(station, QStringLiteral("ERROR"), port);

        ::close(holder);
        QTRY_VERIFY_WITH_TIMEOUT(!feedbackLine(station, QStringLiteral("INFO"), port).isEmpty(), kArrivalDeadlineMs);
        VehiclePeer vehicle;
        QVERIFY(vehicle.connectTcp(0));
        UavStateSource states(1);
        QVERIFY(vehicle.sendTcp(states.next(), 1));
        QTRY_COMPARE_WITH_TIMEOUT(station.hub()->robots.value(1)->getUAVState().stamp_sec, states.state.stamp_sec, kArrivalDeadlineMs);
    }

    // The station connects to its vehicles at start. Their local ports come
    // from a range that here holds the TCP port and little else: had a
    // vehicle connection been opened before the listener was bound, it would
    // have taken the port.
    void listensBeforeConnectingToVehicles()
    {
        const QByteArray range = readFile(kPortRange);
        QVERIFY(writeFile(kPortRange, "55552 55561"));
        struct RangeBack {
            QByteArray range;
            ~RangeBack() { writeFile(kPortRange, range); }
        } rangeBack{range};
        const int vehicles = holdPort(SOCK_STREAM, VehiclePeer::kVehicleCommandPort);
        QVERIFY(vehicles >= 0);
        ::fcntl(vehicles, F_SETFL, O_NONBLOCK);

        constexpr int kFleet = 40;
        StationConfig config;
        for (int n = 1; n <= kFleet; ++n)
            config.robots << StationConfig::Robot{n, QStringLiteral("127.0.1.%1").arg(n), QStringLiteral("UAV"),
                                                  QStringLiteral("UAV%1").arg(n), QString()};
        config.autoConnect = true;
        QDir().mkpath(QFileInfo(StationConfig::defaultPath()).path());
        QString error;
        QVERIFY2(config.save(StationConfig::defaultPath(), &error), qPrintable(error));

        Station station(Station::Restart);
        QCOMPARE(station.hub()->robots.size(), kFleet);
        QVERIFY(station.hub()->receiver->tcpListening());
        // Every vehicle's connection was opened, from that range, and stays open.
        std::vector<int> accepted;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int fd; (fd = ::accept4(vehicles, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) accepted.push_back(fd);
                return accepted.size() >= size_t(kFleet);
            }(),
            10000);
        QTest::qWait(1500);  // receive failures reach the window within a second
        QVERIFY(feedbackLine(station, QStringLiteral("ERROR"), QString::number(VehiclePeer::kStationTcpPort)).isEmpty());

        VehiclePeer vehicle;
        QVERIFY(vehicle.connectTcp(0, QHostAddress(QStringLiteral("127.0.1.7"))));
        UavStateSource states(7);
        QVERIFY(vehicle.sendTcp(states.next(), 7));
        QTRY_COMPARE_WITH_TIMEOUT(station.hub()->robots.value(7)->getUAVState().stamp_sec, states.state.stamp_sec, kArrivalDeadlineMs);
        for (int fd : accepted) ::close(fd);
        ::close(vehicles);
    }
};

QTEST_MAIN(TestReceiveFailures)
#include "tst_receivefailures.moc"
