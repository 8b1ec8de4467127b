// Runs in a private network namespace (the station's fixed ports and the
// multicast group stay on this test's own loopback).
#include "arrivaldeadline.h"
#include "rcommunicationbridge.h"
#include "recordfiller.h"
#include "vehiclepeer.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Marks a record with a sequence number in a field of its own.
void stamp(UAVState &r, int n) { r.stamp_sec = n; }
void stamp(TextInfo &r, int n) { r.timestamp = n; }
void stamp(GimbalState &r, int n) { r.zoomVal = float(n); }
void stamp(VisionDiff &r, int n) { r.objectX = int16_t(n); }
void stamp(UGVState &r, int n) { r.stamp_sec = n; }
void stamp(Heartbeat &r, int n) { r.count = n; }
void stamp(MultiDetectionInfo &r, int n) { r.boxes.at(0).track_id = n; }
void stamp(UAVControlState &r, int n) { r.pos_controller = uint8_t(n); }
void stamp(UAVCommand &r, int n) { r.Command_ID = uint32_t(n); }
void stamp(ParamSettings &r, int n) { r.module = uint8_t(n); }
void stamp(SwarmCommand &r, int n) { r.swarm_num = uint8_t(n); }

template <class R> int stampOf(const R &r)
{
    R copy = r;
    for (int n = 0; n < 256; ++n) {
        stamp(copy, n);
        if (copy == r) return n;
    }
    return -1;
}

// The record of an emitted signal: its last argument.
template <class R> R recordAt(const QSignalSpy &spy, int i)
{
    return spy.at(i).last().value<R>();
}

// Waits without running the GUI thread's events: the receive thread goes on.
void holdGuiThread(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

bool closedByStation(QTcpSocket *socket, int withinMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < withinMs) {
        if (socket->state() != QAbstractSocket::ConnectedState) return true;
        socket->waitForReadyRead(50);
        socket->readAll();
    }
    return socket->state() != QAbstractSocket::ConnectedState;
}

}  // namespace

class TestReceiveBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void multicastDispatchesEveryReceivedType();
    void unicastToPortArrives();
    void unboundTypesEmitNothing();
    void tcpCoalescedAndSplitFrames();
    void twoVehiclesConnectedAtOnce();
    void ugvKeyArrivesNegative();
    void badHeaderClosesOnlyThatConnection();
    void wrongSourceIsDropped();
    void burstsWhileTheGuiThreadIsBusy_data();
    void burstsWhileTheGuiThreadIsBusy();
    void recordingVehicleKeepsEveryState();
    void multicastBufferHoldsAFleetBurst();
    void ownComputerAddressesForLocalVehicles();
    void connectionBounds_data();
    void connectionBounds();
    void unfinishedFrameIsClosedAfterItsDeadline();
    void silentPeerIsDroppedAndMayComeBack();
    void outOfDescriptorsNewConnectionsAreClosed();
    void badFrameLinesAreRateLimited();

private:
    template <class R> void burst(int count, bool expectEvery);

private:
    // Each connection from an address of its own: the station takes only a few from one address.
    bool connectFrom(int index) { return peer.connectTcp(index, QHostAddress(QStringLiteral("127.0.1.%1").arg(index + 1))); }

    RCommunicationBridge *bridge = nullptr;
    VehiclePeer peer;
};

void TestReceiveBridge::initTestCase()
{
    bridge = new RCommunicationBridge;
    // The TCP listener starts a second after the multicast one.
    QTRY_VERIFY_WITH_TIMEOUT(bridge->tcpListening() && bridge->multicastReceiving(), kArrivalDeadlineMs);
}

void TestReceiveBridge::cleanupTestCase()
{
    delete bridge;  // stops and joins both receive threads
}

void TestReceiveBridge::multicastDispatchesEveryReceivedType()
{
    QSignalSpy uav(bridge, &RCommunicationBridge::signalUavState);
    QSignalSpy text(bridge, &RCommunicationBridge::signalTextInfo);
    QSignalSpy gimbal(bridge, &RCommunicationBridge::signalGimbalState);
    QSignalSpy vision(bridge, &RCommunicationBridge::signalVisionDiff);
    QSignalSpy ugv(bridge, &RCommunicationBridge::signalUGVState);
    QSignalSpy heartbeat(bridge, &RCommunicationBridge::signalHeartbeat);
    QSignalSpy detection(bridge, &RCommunicationBridge::signalMultiDetectionInfo);
    QSignalSpy control(bridge, &RCommunicationBridge::signalUAVControlState);
    QSignalSpy command(bridge, &RCommunicationBridge::signalUAVCommand);
    QSignalSpy params(bridge, &RCommunicationBridge::signalParamSettings);
    QSignalSpy swarm(bridge, &RCommunicationBridge::signalSwarmCommand);

    peer.sendMulticast(filledRecord<UAVState>(), 4);
    peer.sendMulticast(filledRecord<TextInfo>(), 4);
    peer.sendMulticast(filledRecord<GimbalState>(), 4);
    peer.sendMulticast(filledRecord<VisionDiff>(), 4);
    peer.sendMulticast(filledRecord<UGVState>(), 256 - 2);
    peer.sendMulticast(filledRecord<Heartbeat>(), 4);
    peer.sendMulticast(filledRecord<MultiDetectionInfo>(), 4);
    peer.sendMulticast(filledRecord<UAVControlState>(), 4);
    peer.sendMulticast(filledRecord<UAVCommand>(), 4);
    peer.sendMulticast(filledRecord<ParamSettings>(), 4);
    peer.sendMulticast(filledRecord<SwarmCommand>(), 4);

    QTRY_COMPARE_WITH_TIMEOUT(swarm.count(), 1, kArrivalDeadlineMs);
    for (QSignalSpy *s : {&uav, &text, &gimbal, &vision, &ugv, &heartbeat, &detection, &control, &command, &params})
        QCOMPARE(s->count(), 1);
    QCOMPARE(uav.at(0).at(0).value<UAVState>(), filledRecord<UAVState>());
    QCOMPARE(text.at(0).at(0).toInt(), 4);
    QCOMPARE(text.at(0).at(1).value<TextInfo>(), filledRecord<TextInfo>());
    QCOMPARE(ugv.at(0).at(0).toInt(), -2);
    QCOMPARE(ugv.at(0).at(1).value<UGVState>(), filledRecord<UGVState>());
    QCOMPARE(detection.at(0).at(1).value<MultiDetectionInfo>(), filledRecord<MultiDetectionInfo>());
    QCOMPARE(params.at(0).at(1).value<ParamSettings>(), filledRecord<ParamSettings>());
    QCOMPARE(swarm.at(0).at(0).value<SwarmCommand>(), filledRecord<SwarmCommand>());
}

void TestReceiveBridge::unicastToPortArrives()
{
    QSignalSpy heartbeat(bridge, &RCommunicationBridge::signalHeartbeat);
    Heartbeat hb;
    hb.count = 42;
    peer.sendUnicastBytes(VehiclePeer::frame(hb, 9));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat.count(), 1, kArrivalDeadlineMs);
    QCOMPARE(heartbeat.at(0).at(0).toInt(), 9);
    QCOMPARE(heartbeat.at(0).at(1).value<Heartbeat>().count, 42);
}

void TestReceiveBridge::unboundTypesEmitNothing()
{
    QSignalSpy heartbeat(bridge, &RCommunicationBridge::signalHeartbeat);
    QSignalSpy command(bridge, &RCommunicationBridge::signalUAVCommand);
    peer.sendMulticast(filledRecord<UGVCommand>(), 1);     // type 2: decoded, not dispatched
    peer.sendMulticast(filledRecord<ModeSelection>(), 1);
    peer.sendMulticastBytes(QByteArray("garbage that is not a frame"));
    peer.sendMulticast(Heartbeat{}, 1);  // marks the end
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat.count(), 1, kArrivalDeadlineMs);
    QCOMPARE(command.count(), 0);
}

void TestReceiveBridge::tcpCoalescedAndSplitFrames()
{
    QSignalSpy states(bridge, &RCommunicationBridge::signalUavState);
    QVERIFY(connectFrom(0));
    QByteArray stream;
    for (int i = 1; i <= 5; ++i) {
        UAVState s = filledRecord<UAVState>();
        s.uav_id = static_cast<uint8_t>(i);
        stream += VehiclePeer::frame(s, i);
    }
    // First three frames in one write, the rest one byte at a time.
    const int cut = 3 * (stream.size() / 5);
    QVERIFY(peer.sendTcpBytes(stream.left(cut)));
    for (int i = cut; i < stream.size(); ++i) {
        QVERIFY(peer.sendTcpBytes(stream.mid(i, 1)));
        if (i % 97 == 0) QTest::qWait(1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 5, kArrivalDeadlineMs);
    for (int i = 0; i < 5; ++i) QCOMPARE(int(states.at(i).at(0).value<UAVState>().uav_id), i + 1);
}

void TestReceiveBridge::twoVehiclesConnectedAtOnce()
{
    QSignalSpy texts(bridge, &RCommunicationBridge::signalTextInfo);
    QVERIFY(connectFrom(1));
    QVERIFY(connectFrom(2));
    // Both stay connected; each is heard while the other is idle.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(peer.sendTcp(TextInfo{round, 0, "from 11", ""}, 11, 1));
        QVERIFY(peer.sendTcp(TextInfo{round, 0, "from 12", ""}, 12, 2));
    }
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 6, kArrivalDeadlineMs);
    QSet<int> senders;
    for (const auto &args : texts) senders.insert(args.at(0).toInt());
    QCOMPARE(senders, (QSet<int>{11, 12}));
}

void TestReceiveBridge::ugvKeyArrivesNegative()
{
    QSignalSpy ugv(bridge, &RCommunicationBridge::signalUGVState);
    QVERIFY(connectFrom(3));
    QVERIFY(peer.sendTcp(filledRecord<UGVState>(), 256 - 3, 3));
    QTRY_COMPARE_WITH_TIMEOUT(ugv.count(), 1, kArrivalDeadlineMs);
    QCOMPARE(ugv.at(0).at(0).toInt(), -3);
}

void TestReceiveBridge::badHeaderClosesOnlyThatConnection()
{
    QSignalSpy heartbeat(bridge, &RCommunicationBridge::signalHeartbeat);
    QVERIFY(connectFrom(4));
    QVERIFY(connectFrom(5));
    QVERIFY(peer.sendTcpBytes(QByteArray("NOT A FRAME AT ALL"), 4));
    QTRY_COMPARE_WITH_TIMEOUT(peer.tcp(4)->state(), QAbstractSocket::UnconnectedState, kArrivalDeadlineMs);
    QVERIFY(peer.sendTcp(Heartbeat{1, "still here"}, 5, 5));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat.count(), 1, kArrivalDeadlineMs);
    QCOMPARE(heartbeat.at(0).at(1).value<Heartbeat>().message, std::string("still here"));
}

void TestReceiveBridge::wrongSourceIsDropped()
{
    QSignalSpy states(bridge, &RCommunicationBridge::signalUavState);
    // Not 127.0.0.1: a vehicle registered there is the station's own
    // computer and may use any of its addresses.
    bridge->setExpectedSource(6, "127.0.0.2");
    UAVState s;
    s.uav_id = 6;
    s.mode = "impostor";
    peer.sendUnicastBytes(VehiclePeer::frame(s, 6), QHostAddress("127.0.0.3"));
    s.mode = "genuine";
    peer.sendUnicastBytes(VehiclePeer::frame(s, 6), QHostAddress("127.0.0.2"));
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, kArrivalDeadlineMs);
    QTest::qWait(100);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).value<UAVState>().mode, std::string("genuine"));
    bridge->clearExpectedSource(6);
    s.mode = "unregistered key passes";
    peer.sendUnicastBytes(VehiclePeer::frame(s, 6), QHostAddress("127.0.0.3"));
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kArrivalDeadlineMs);
}

void TestReceiveBridge::burstsWhileTheGuiThreadIsBusy_data()
{
    QTest::addColumn<int>("kind");
    received::forEach([](auto tag) {
        using R = typename decltype(tag)::type;
        QTest::newRow(received::Traits<R>::structName) << received::kindOf<R>();
    });
}

template <class R> void TestReceiveBridge::burst(int count, bool expectEvery)
{
    const auto signal = received::Traits<R>::template signal<RCommunicationBridge>();
    QSignalSpy spy(bridge, signal);
    R record = filledRecord<R>();
    // The vehicle number inside the record and the frame's key agree.
    const int key = 21;
    for (int n = 1; n <= count; ++n) {
        stamp(record, n);
        QVERIFY(peer.sendMulticast(record, key) > 0);
        if (n % 16 == 0) QThread::usleep(500);  // within what the socket buffer holds
    }
    holdGuiThread(300);
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0 && stampOf(recordAt<R>(spy, spy.count() - 1)) == count, kArrivalDeadlineMs);
    QTest::qWait(50);
    if (expectEvery) {
        QCOMPARE(spy.count(), count);
        for (int i = 0; i < count; ++i) QCOMPARE(stampOf(recordAt<R>(spy, i)), i + 1);
    } else {
        QVERIFY2(spy.count() < count / 2, qPrintable(QString::number(spy.count())));
    }
}

void TestReceiveBridge::burstsWhileTheGuiThreadIsBusy()
{
    QFETCH(int, kind);
    // State-like kinds: only the newest of a burst reaches the GUI thread;
    // text messages and echoes: each one, in order.
    received::forEach([&](auto tag) {
        using R = typename decltype(tag)::type;
        if (received::kindOf<R>() != kind) return;
        burst<R>(200, received::Traits<R>::delivery == received::Delivery::Every);
    });
}

void TestReceiveBridge::recordingVehicleKeepsEveryState()
{
    const int key = filledRecord<UAVState>().uav_id;  // a state is routed by its own vehicle number
    bridge->setEveryStateNeeded(key, true);
    burst<UAVState>(200, true);
    bridge->setEveryStateNeeded(key, false);
    burst<UAVState>(200, false);
}

void TestReceiveBridge::multicastBufferHoldsAFleetBurst()
{
    QVERIFY2(bridge->multicastReceiveBufferSize() >= RCommunicationBridge::kMulticastReceiveBuffer,
             qPrintable(QString::number(bridge->multicastReceiveBufferSize())));
}

void TestReceiveBridge::ownComputerAddressesForLocalVehicles()
{
    // Another address of this computer, as a second interface address would be.
    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {"addr", "add", "127.0.0.5/8", "dev", "lo"}), 0);
    QSignalSpy states(bridge, &RCommunicationBridge::signalUavState);
    QSignalSpy rejected(bridge, &RCommunicationBridge::signalSourceRejected);
    bridge->setExpectedSource(31, QStringLiteral("127.0.0.1"));
    bridge->setExpectedSource(32, QStringLiteral("127.0.0.2"));
    UAVState s = filledRecord<UAVState>();
    s.uav_id = 31;
    peer.sendMulticastBytesFrom(VehiclePeer::frame(s, 31), QHostAddress(QStringLiteral("127.0.0.5")));
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, kArrivalDeadlineMs);

    // Any other registration must match exactly.
    s.uav_id = 32;
    for (int i = 0; i < 3; ++i)
        peer.sendMulticastBytesFrom(VehiclePeer::frame(s, 32), QHostAddress(QStringLiteral("127.0.0.3")));
    QTRY_COMPARE_WITH_TIMEOUT(rejected.count(), 1, kArrivalDeadlineMs);
    QCOMPARE(rejected.at(0).at(0).toInt(), 32);
    QCOMPARE(rejected.at(0).at(1).toString(), QStringLiteral("127.0.0.2"));
    QCOMPARE(rejected.at(0).at(2).toString(), QStringLiteral("127.0.0.3"));
    peer.sendMulticastBytesFrom(VehiclePeer::frame(s, 32), QHostAddress(QStringLiteral("127.0.0.2")));
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kArrivalDeadlineMs);
    // At most one report per vehicle in 10 s, however many are dropped.
    peer.sendMulticastBytesFrom(VehiclePeer::frame(s, 32), QHostAddress(QStringLiteral("127.0.0.3")));
    QTest::qWait(1500);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(states.count(), 2);
    bridge->clearExpectedSource(31);
    bridge->clearExpectedSource(32);
}

void TestReceiveBridge::connectionBounds_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QList<bool>>("kept");
    QTest::newRow("four from one address")
        << QStringList{"127.0.2.1", "127.0.2.1", "127.0.2.1", "127.0.2.1", "127.0.2.1"}
        << QList<bool>{true, true, true, true, false};
    QTest::newRow("the setting bounds all addresses")
        << QStringList{"127.0.3.1", "127.0.3.2", "127.0.3.3", "127.0.3.4", "127.0.3.5", "127.0.3.6", "127.0.3.7"}
        << QList<bool>{true, true, true, true, true, true, false};
}

void TestReceiveBridge::connectionBounds()
{
    QFETCH(QStringList, from);
    QFETCH(QList<bool>, kept);
    // Connections earlier tests left open fall silent and are dropped after
    // 15 s, on a busy machine while this test counts: start from none.
    peer.abortTcp();
    QTRY_COMPARE_WITH_TIMEOUT(bridge->tcpConnectionCount(), 0, kArrivalDeadlineMs);
    bridge->setMaxTcpConnections(6);
    VehiclePeer vehicles;
    QSignalSpy texts(bridge, &RCommunicationBridge::signalTextInfo);
    for (int i = 0; i < from.size(); ++i) {
        QVERIFY(vehicles.connectTcp(i, QHostAddress(from[i])));
        QTest::qWait(100);  // accepted (or closed) in order
    }
    for (int i = 0; i < from.size(); ++i) {
        QCOMPARE(!closedByStation(vehicles.tcp(i), kept[i] ? 300 : 2000), kept[i]);
        if (kept[i]) QVERIFY(vehicles.sendTcp(TextInfo{i, 0, "kept", ""}, 40 + i, i));
    }
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), int(kept.count(true)), kArrivalDeadlineMs);
    for (int i = 0; i < from.size(); ++i) vehicles.tcp(i)->abort();
    QTRY_COMPARE_WITH_TIMEOUT(bridge->tcpConnectionCount(), 0, kArrivalDeadlineMs);
    bridge->setMaxTcpConnections(RCommunicationBridge::kDefaultMaxTcpConnections);
}

void TestReceiveBridge::unfinishedFrameIsClosedAfterItsDeadline()
{
    QSignalSpy heartbeats(bridge, &RCommunicationBridge::signalHeartbeat);
    VehiclePeer vehicles;
    const QByteArray frame = VehiclePeer::frame(Heartbeat{7, "slow but whole"}, 22);
    // A frame trickled in over about a second arrives, and the connection stays.
    QVERIFY(vehicles.connectTcp(0, QHostAddress(QStringLiteral("127.0.4.1"))));
    const int step = frame.size() / 10 + 1;
    for (int i = 0; i < frame.size(); i += step) {
        QVERIFY(vehicles.sendTcpBytes(frame.mid(i, step), 0));
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(heartbeats.count(), 1, kArrivalDeadlineMs);
    // A frame left unfinished (a byte now and then) is closed after its 2 s.
    QVERIFY(vehicles.connectTcp(1, QHostAddress(QStringLiteral("127.0.4.2"))));
    QElapsedTimer t;
    t.start();
    int sent = 0;
    while (vehicles.tcp(1)->state() == QAbstractSocket::ConnectedState && t.elapsed() < 6000) {
        if (sent < frame.size() - 1) vehicles.sendTcpBytes(frame.mid(sent++, 1), 1);
        vehicles.tcp(1)->waitForReadyRead(500);
    }
    QVERIFY(vehicles.tcp(1)->state() != QAbstractSocket::ConnectedState);
    QVERIFY2(t.elapsed() >= 1900 && t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(vehicles.tcp(0)->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(heartbeats.count(), 1);
}

void TestReceiveBridge::silentPeerIsDroppedAndMayComeBack()
{
    QSignalSpy texts(bridge, &RCommunicationBridge::signalTextInfo);
    VehiclePeer vehicle;
    const QHostAddress address(QStringLiteral("127.0.5.1"));
    QVERIFY(vehicle.connectTcp(0, address));
    QVERIFY(vehicle.sendTcp(TextInfo{1, 0, "hello", ""}, 23, 0));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, kArrivalDeadlineMs);
    // A half-open link (a vehicle gone without a word) is closed after 15 s.
    QElapsedTimer t;
    t.start();
    QVERIFY(closedByStation(vehicle.tcp(0), 20000));
    QVERIFY2(t.elapsed() >= 14000, qPrintable(QString::number(t.elapsed())));
    // The same vehicle connects again and is heard.
    QVERIFY(vehicle.connectTcp(0, address));
    QVERIFY(vehicle.sendTcp(TextInfo{2, 0, "back", ""}, 23, 0));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 2, kArrivalDeadlineMs);
    QCOMPARE(recordAt<TextInfo>(texts, 1).message, std::string("back"));
}

void TestReceiveBridge::outOfDescriptorsNewConnectionsAreClosed()
{
    QSignalSpy texts(bridge, &RCommunicationBridge::signalTextInfo);
    QSignalSpy faults(bridge, &RCommunicationBridge::signalReceiveFault);
    sockaddr_in station{};
    station.sin_family = AF_INET;
    station.sin_port = htons(VehiclePeer::kStationTcpPort);
    station.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Client sockets first; then every descriptor this process may have is taken.
    std::vector<int> clients;
    for (int i = 0; i < 20; ++i) clients.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);

    // The station takes each connection and closes it at once, rather than
    // leaving it in the backlog and the receive thread spinning on it.
    for (int fd : clients) QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&station), sizeof station), 0);
    for (int fd : clients) {
        timeval tv{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char byte;
        QCOMPARE(::recv(fd, &byte, 1, 0), ssize_t(0));
    }
    // Multicast goes on meanwhile.
    QVERIFY(peer.sendMulticast(TextInfo{5, 0, "multicast while out of descriptors", ""}, 24) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, kArrivalDeadlineMs);
    // The repeated failures are told once, for the window, with the system's reason.
    QTRY_COMPARE_WITH_TIMEOUT(faults.count(), 1, kArrivalDeadlineMs);
    const auto fault = faults.at(0).at(0).value<ReceiveFault>();
    QCOMPARE(fault.kind, ReceiveFault::AcceptErrors);
    QCOMPARE(fault.port, int(VehiclePeer::kStationTcpPort));
    QCOMPARE(fault.error, QString::fromLocal8Bit(std::strerror(EMFILE)));

    for (int fd : filler) ::close(fd);
    for (int fd : clients) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    VehiclePeer vehicle;
    QVERIFY(vehicle.connectTcp(0, QHostAddress(QStringLiteral("127.0.6.1"))));
    QVERIFY(vehicle.sendTcp(TextInfo{6, 0, "after", ""}, 24, 0));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 2, kArrivalDeadlineMs);
    // The failure has ended, and the window is told so.
    QTRY_COMPARE_WITH_TIMEOUT(faults.count(), 2, kArrivalDeadlineMs);
    const auto recovered = faults.at(1).at(0).value<ReceiveFault>();
    QCOMPARE(recovered.kind, ReceiveFault::Accepting);
    QCOMPARE(receiveFaultLevel(recovered), 0);
    QVERIFY(receiveFaultText(recovered).contains(QString::number(VehiclePeer::kStationTcpPort)));
}

void TestReceiveBridge::badFrameLinesAreRateLimited()
{
    QSignalSpy texts(bridge, &RCommunicationBridge::signalTextInfo);
    // The bridge writes these lines to standard output: catch them in a file.
    QTemporaryFile out;
    QVERIFY(out.open());
    std::fflush(stdout);
    const int savedStdout = ::dup(1);
    ::dup2(out.handle(), 1);
    const QByteArray garbage = VehiclePeer::frame(TextInfo{1, 0, "x", ""}, 25).left(20) + QByteArray(30, 'x');
    for (int i = 0; i < 500; ++i) peer.sendMulticastBytes(garbage);
    peer.sendMulticast(TextInfo{1, 0, "marks the end", ""}, 25);
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, kArrivalDeadlineMs);
    QTest::qWait(1100);
    peer.sendMulticastBytes(garbage);
    // Read in order: once the next record is in, the line about the
    // garbage before it has been written.
    peer.sendMulticast(TextInfo{1, 0, "marks the end again", ""}, 25);
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 2, kArrivalDeadlineMs);
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(savedStdout, 1);
    ::close(savedStdout);
    out.seek(0);
    const QStringList lines = QString::fromUtf8(out.readAll()).split('\n').filter(QStringLiteral("协议不一致导致转换失败"));
    // A burst of three from this sender, then one a second with the count of the rest.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.last(), QStringLiteral("协议不一致导致转换失败 (497 more not shown)"));
}

QTEST_GUILESS_MAIN(TestReceiveBridge)
#include "tst_receivebridge.moc"
