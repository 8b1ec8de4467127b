// The receiver's sockets: bound as soon as receiving starts, taken once another
// program frees them, the multicast group joined once it can be and again
// after its adapter is re-plugged, every failure reported for the window; and
// registered vehicles' connections served when idle connections hold every
// slot, also when the vehicles share one address. Runs in a private network
// namespace (the station's ports and group stay on this test's loopback).
#include "arrivaldeadline.h"
#include "multicastroute.h"
#include "rawsockets.h"
#include "routedadapter.h"
#include "rcommunicationbridge.h"
#include "vehiclepeer.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <memory>

namespace {

QList<ReceiveFault> faultsOf(const QSignalSpy &spy, ReceiveFault::Kind kind)
{
    QList<ReceiveFault> out;
    for (const QList<QVariant> &args : spy) {
        const auto fault = args.at(0).value<ReceiveFault>();
        if (fault.kind == kind) out << fault;
    }
    return out;
}

UAVState stateOf(uint8_t id, uint32_t stamp)
{
    UAVState s{};
    s.uav_id = id;
    s.stamp_sec = stamp;
    return s;
}

// A setting under /proc/sys of this test's own network, put back at the end.
class NetworkSetting
{
public:
    NetworkSetting(const QString &path, const QByteArray &value) : path_(path)
    {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) old_ = file.readAll();
        set_ = !old_.isEmpty() && write(value);
    }
    ~NetworkSetting()
    {
        if (set_) write(old_);
    }
    bool isSet() const { return set_; }

private:
    bool write(const QByteArray &value)
    {
        QFile file(path_);
        return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
    }
    QString path_;
    QByteArray old_;
    bool set_ = false;
};

}  // namespace

Q_DECLARE_METATYPE(ReceiveFault::Kind)

class TestReceivePorts : public QObject
{
    Q_OBJECT
private slots:
    void socketsAreBoundWhenReceivingStarts()
    {
        RCommunicationBridge bridge;
        // What the station does right after creating the bridge, before it
        // registers (and connects to) any vehicle.
        QCoreApplication::sendPostedEvents(&bridge, QEvent::MetaCall);
        QVERIFY(bridge.tcpListening());
        QVERIFY(bridge.multicastReceiving());
        QCOMPARE(holdPort(SOCK_STREAM, VehiclePeer::kStationTcpPort), -1);
    }

    void heldPortIsTakenOnceFreed_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("port");
        QTest::addColumn<ReceiveFault::Kind>("failed");
        QTest::addColumn<ReceiveFault::Kind>("recovered");
        QTest::newRow("TCP") << int(SOCK_STREAM) << int(VehiclePeer::kStationTcpPort) << ReceiveFault::TcpBindFailed
                             << ReceiveFault::TcpListening;
        QTest::newRow("multicast") << int(SOCK_DGRAM) << int(VehiclePeer::kStationMulticastPort)
                                   << ReceiveFault::MulticastBindFailed << ReceiveFault::MulticastBound;
    }

    void heldPortIsTakenOnceFreed()
    {
        QFETCH(int, type);
        QFETCH(int, port);
        QFETCH(ReceiveFault::Kind, failed);
        QFETCH(ReceiveFault::Kind, recovered);
        const int holder = holdPort(type, static_cast<quint16>(port));
        QVERIFY(holder >= 0);
        RCommunicationBridge bridge;
        QSignalSpy faults(&bridge, &RCommunicationBridge::signalReceiveFault);
        QTRY_COMPARE_WITH_TIMEOUT(faultsOf(faults, failed).size(), 1, kArrivalDeadlineMs);
        const ReceiveFault fault = faultsOf(faults, failed).first();
        QCOMPARE(fault.port, port);
        QVERIFY(!fault.error.isEmpty());
        QVERIFY(receiveFaultText(fault).contains(QString::number(port)));
        QCOMPARE(receiveFaultLevel(fault), 2);

        // It is tried again and again meanwhile, and said once.
        QTest::qWait(2500);
        QCOMPARE(faultsOf(faults, failed).size(), 1);
        QVERIFY(type == SOCK_STREAM ? !bridge.tcpListening() : !bridge.multicastReceiving());

        ::close(holder);
        QTRY_VERIFY_WITH_TIMEOUT(type == SOCK_STREAM ? bridge.tcpListening() : bridge.multicastReceiving(), kArrivalDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(faultsOf(faults, recovered).size(), 1, kArrivalDeadlineMs);
        QVERIFY(faultsOf(faults, recovered).first().repeats > 0);
        QCOMPARE(receiveFaultLevel(faultsOf(faults, recovered).first()), 0);

        QSignalSpy heartbeats(&bridge, &RCommunicationBridge::signalHeartbeat);
        VehiclePeer vehicle;
        if (type == SOCK_STREAM) {
            QTRY_VERIFY_WITH_TIMEOUT(vehicle.connectTcp(0), kArrivalDeadlineMs);
            QVERIFY(vehicle.sendTcp(Heartbeat{1, "over TCP"}, 3));
        } else {
            QVERIFY(vehicle.sendMulticast(Heartbeat{1, "to the group"}, 3) > 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(heartbeats.count(), 1, kArrivalDeadlineMs);
    }

    void groupIsJoinedOnceRouted()
    {
        MulticastRouteAway route;
        QVERIFY(route.isAway());
        RCommunicationBridge bridge;
        QSignalSpy faults(&bridge, &RCommunicationBridge::signalReceiveFault);
        QSignalSpy heartbeats(&bridge, &RCommunicationBridge::signalHeartbeat);
        QTRY_COMPARE_WITH_TIMEOUT(faultsOf(faults, ReceiveFault::JoinFailed).size(), 1, kArrivalDeadlineMs);
        const ReceiveFault fault = faultsOf(faults, ReceiveFault::JoinFailed).first();
        QCOMPARE(fault.group, QStringLiteral("224.0.0.88"));
        QVERIFY(receiveFaultText(fault).contains(QStringLiteral("224.0.0.88")));
        QVERIFY(!bridge.multicastJoined());

        // Datagrams sent to the port itself still arrive.
        VehiclePeer vehicle;
        vehicle.sendUnicastBytes(VehiclePeer::frame(Heartbeat{1, "unicast"}, 4));
        QTRY_COMPARE_WITH_TIMEOUT(heartbeats.count(), 1, kArrivalDeadlineMs);

        QVERIFY(route.putBack());
        QTRY_VERIFY_WITH_TIMEOUT(bridge.multicastJoined(), kArrivalDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(faultsOf(faults, ReceiveFault::Joined).size(), 1, kArrivalDeadlineMs);
        QVERIFY(vehicle.sendMulticast(Heartbeat{2, "to the group"}, 4) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(heartbeats.count(), 2, kArrivalDeadlineMs);
        QCOMPARE(faultsOf(faults, ReceiveFault::JoinFailed).size(), 1);
    }

    // The adapter that carries the group's route is unplugged and plugged in
    // again: the station says it is deaf to the group meanwhile, joins again
    // on the new interface, and hears the group again. Plugged quickly (the
    // station never sees it gone) it is followed as well. Each time the old
    // membership is left: here a socket may hold only one.
    void groupFollowsARepluggedAdapter()
    {
        MulticastRouteAway loopbackRoute;
        QVERIFY(loopbackRoute.isAway());
        NetworkSetting oneMembership(QStringLiteral("/proc/sys/net/ipv4/igmp_max_memberships"), "1");
        QVERIFY(oneMembership.isSet());
        RoutedAdapter adapter;
        QVERIFY(adapter.plug());

        RCommunicationBridge bridge;
        QSignalSpy faults(&bridge, &RCommunicationBridge::signalReceiveFault);
        QSignalSpy heartbeats(&bridge, &RCommunicationBridge::signalHeartbeat);
        int count = 0;
        // Sends one heartbeat after another until the station hears one.
        const auto heard = [&] {
            const int before = heartbeats.count();
            RoutedAdapter::send(VehiclePeer::frame(Heartbeat{++count, "through the adapter"}, 4), VehiclePeer::kStationMulticastPort);
            QTest::qWait(100);
            return heartbeats.count() > before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(heard(), 10000);

        QVERIFY(adapter.unplug());
        QTRY_COMPARE_WITH_TIMEOUT(faultsOf(faults, ReceiveFault::JoinFailed).size(), 1, 10000);
        QVERIFY(receiveFaultText(faultsOf(faults, ReceiveFault::JoinFailed).first()).contains(QStringLiteral("224.0.0.88")));
        QVERIFY(!bridge.multicastJoined());
        QVERIFY(adapter.plug());
        QTRY_COMPARE_WITH_TIMEOUT(faultsOf(faults, ReceiveFault::Joined).size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(heard(), 10000);

        QVERIFY(adapter.unplug());
        QVERIFY(adapter.plug());
        QTRY_VERIFY_WITH_TIMEOUT(heard(), 10000);
        QVERIFY(bridge.multicastJoined());
    }

    // Where the routes cannot be read (here: no descriptor is left to ask
    // with) the group is joined on the interface the system picks.
    void groupIsJoinedWhenRoutesCannotBeRead()
    {
        VehiclePeer vehicle;
        std::vector<int> filler;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
        QVERIFY(!filler.empty());
        ::close(filler.back());  // one left: the multicast socket's
        filler.pop_back();
        RCommunicationBridge bridge;
        QCoreApplication::sendPostedEvents(&bridge, QEvent::MetaCall);
        const bool joined = bridge.multicastJoined();
        for (int fd : filler) ::close(fd);
        QVERIFY(joined);

        QSignalSpy heartbeats(&bridge, &RCommunicationBridge::signalHeartbeat);
        QVERIFY(vehicle.sendMulticast(Heartbeat{1, "to the group"}, 4) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(heartbeats.count(), 1, 3000);
        // Once the routes can be read, the membership is the route's.
        QTest::qWait(2500);
        QVERIFY(bridge.multicastJoined());
        QVERIFY(vehicle.sendMulticast(Heartbeat{2, "to the group"}, 4) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(heartbeats.count(), 2, 3000);
    }

    // A connection of the station's own that took the TCP port (the kernel
    // hands out local ports from a range that holds it) does not keep the
    // receiver from binding it, whether open or closed and waiting out its time.
    void ownConnectionsLeaveTheTcpPortFree()
    {
        const QString rangePath = QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range");
        const auto setRange = [&rangePath](const QByteArray &value) {
            QFile file(rangePath);
            return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
        };
        QFile rangeFile(rangePath);
        QVERIFY(rangeFile.open(QIODevice::ReadOnly));
        const QByteArray range = rangeFile.readAll();
        struct RangeBack {
            std::function<void()> restore;
            ~RangeBack() { restore(); }
        } rangeBack{[&] { setRange(range); }};
        const int vehicle = holdPort(SOCK_STREAM, VehiclePeer::kVehicleCommandPort);
        QVERIFY(vehicle >= 0);

        // A command to the vehicle at address while the range holds the TCP port alone.
        const auto sendFromTheTcpPort = [&](const char *address) {
            auto link = std::make_unique<Communication>();
            link->init(1, VehiclePeer::kVehicleCommandPort, VehiclePeer::kStationTcpPort,
                       VehiclePeer::kStationMulticastPort, false);
            const bool narrowed = setRange("55556 55556");
            const bool sent = link->sendMsgByTcp(link->encodeMsg(1, ModeSelection{}, 1), address).outcome == SendOutcome::Sent;
            return setRange(range) && narrowed && sent ? std::move(link) : nullptr;
        };
        QVERIFY(sendFromTheTcpPort("127.0.0.1"));  // closed at once
        QVERIFY(sendFromTheTcpPort("127.0.0.2"));
        const std::unique_ptr<Communication> open = sendFromTheTcpPort("127.0.0.3");
        QVERIFY(open);

        RCommunicationBridge bridge;
        QCoreApplication::sendPostedEvents(&bridge, QEvent::MetaCall);
        QVERIFY(bridge.tcpListening());
        ::close(vehicle);
    }

    void registeredVehicleGetsASlotWhenAllAreTaken()
    {
        RCommunicationBridge bridge;
        bridge.setExpectedSource(1, QStringLiteral("127.0.0.1"));
        bridge.setExpectedSource(2, QStringLiteral("127.0.0.2"));
        QSignalSpy states(&bridge, &RCommunicationBridge::signalUavState);
        VehiclePeer vehicles;
        // UAV2 is heard first: its connection is the idlest of all, and keeps its slot.
        QTRY_VERIFY_WITH_TIMEOUT(vehicles.connectTcp(1, QHostAddress(QStringLiteral("127.0.0.2"))), kArrivalDeadlineMs);
        QVERIFY(vehicles.sendTcp(stateOf(2, 1), 2, 1));
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, kArrivalDeadlineMs);

        // 264 idle connections from 66 addresses, four each: 255 get a slot.
        std::vector<int> idle;
        for (uint32_t i = 0; i < 264; ++i) {
            const int fd = connectFrom(0x7F000701u + i / 4, VehiclePeer::kStationTcpPort);  // 127.0.7.x
            QVERIFY(fd >= 0);
            idle.push_back(fd);
        }
        const auto closedIdle = [&idle] { return std::count_if(idle.begin(), idle.end(), closedByPeer); };
        QTRY_COMPARE_WITH_TIMEOUT(bridge.tcpConnectionCount(), RCommunicationBridge::kDefaultMaxTcpConnections, kArrivalDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(closedIdle(), 264 - 255, kArrivalDeadlineMs);

        // The registered vehicle connects again and again (each time as soon as
        // it closed the last), and is heard every time.
        for (uint32_t round = 1; round <= 10; ++round) {
            if (round > 1) vehicles.tcp(0)->abort();
            QVERIFY(vehicles.connectTcp(0, QHostAddress(QStringLiteral("127.0.0.1"))));
            QVERIFY(vehicles.sendTcp(stateOf(1, round), 1, 0));
            QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1 + int(round), kArrivalDeadlineMs);
            QCOMPARE(states.last().at(0).value<UAVState>().stamp_sec, round);
            if (round > 1) continue;
            // It took an idle connection's slot; an unregistered newcomer takes none.
            QCOMPARE(closedIdle(), 264 - 255 + 1);
            const int newcomer = connectFrom(0x7F000801u, VehiclePeer::kStationTcpPort);
            QTRY_VERIFY_WITH_TIMEOUT(closedByPeer(newcomer), kArrivalDeadlineMs);
            ::close(newcomer);
        }
        QCOMPARE(vehicles.tcp(1)->state(), QAbstractSocket::ConnectedState);
        QVERIFY(vehicles.sendTcp(stateOf(2, 2), 2, 1));
        QTRY_COMPARE_WITH_TIMEOUT(states.last().at(0).value<UAVState>().uav_id, uint8_t(2), kArrivalDeadlineMs);

        for (int fd : idle) ::close(fd);
    }

    // A simulation host runs UAV1 to UAV6. Another program on it has taken
    // every connection the station gives that address while the vehicles were
    // away; each vehicle still gets its link, and the other program keeps the
    // four any address may have.
    void vehiclesSharingAnAddressEachGetTheirLink()
    {
        constexpr int kVehicles = 6;
        const QHostAddress host(QStringLiteral("127.0.9.1"));
        RCommunicationBridge bridge;
        for (int n = 1; n <= kVehicles; ++n) bridge.setExpectedSource(n, host.toString());
        QSignalSpy states(&bridge, &RCommunicationBridge::signalUavState);
        QTRY_VERIFY_WITH_TIMEOUT(bridge.tcpListening(), 5000);

        std::vector<int> other;
        for (int i = 0; i < 2 * kVehicles; ++i) {
            const int fd = connectFrom(host.toIPv4Address(), VehiclePeer::kStationTcpPort);
            QVERIFY(fd >= 0);
            other.push_back(fd);
        }
        const auto otherHeld = [&other] {
            return int(other.size()) - int(std::count_if(other.begin(), other.end(), closedByPeer));
        };
        const int bound = RCommunicationBridge::kMaxTcpConnectionsPerAddress + kVehicles;
        QTRY_COMPARE_WITH_TIMEOUT(bridge.tcpConnectionCount(), bound, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(otherHeld(), bound, 5000);

        VehiclePeer vehicles;
        for (int n = 1; n <= kVehicles; ++n) {
            QVERIFY(vehicles.connectTcp(n - 1, host));
            QVERIFY(vehicles.sendTcp(stateOf(uint8_t(n), 1), n, n - 1));
            QTRY_COMPARE_WITH_TIMEOUT(states.count(), n, 5000);
            QCOMPARE(int(states.last().at(0).value<UAVState>().uav_id), n);
        }
        QTRY_COMPARE_WITH_TIMEOUT(otherHeld(), RCommunicationBridge::kMaxTcpConnectionsPerAddress, 3000);
        // Every vehicle's link stays and carries its states.
        for (int n = 1; n <= kVehicles; ++n) QVERIFY(vehicles.sendTcp(stateOf(uint8_t(n), 2), n, n - 1));
        const auto lastStamps = [&states] {
            QMap<int, uint32_t> last;
            for (const QList<QVariant> &args : states) {
                const auto state = args.at(0).value<UAVState>();
                last[state.uav_id] = state.stamp_sec;
            }
            return last.values().toVector();
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastStamps(), QVector<uint32_t>(kVehicles, 2), 5000);
        for (int n = 1; n <= kVehicles; ++n) QCOMPARE(vehicles.tcp(n - 1)->state(), QAbstractSocket::ConnectedState);

        for (int fd : other) ::close(fd);
    }
};

QTEST_GUILESS_MAIN(TestReceivePorts)
#include "tst_receiveports.moc"
