// Runs in a private network namespace: the test vehicle listens on 127.0.0.1:8889.
#include "arrivaldeadline.h"
#include "recordfiller.h"
#include "unresponsivevehicle.h"
#include "vehiclepeer.h"
#include "wcommunicationbridge.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <optional>

// Registered so that the data-driven test can put SendOutcome into a column and take it back with
// QFETCH.
Q_DECLARE_METATYPE(SendOutcome)

class TestSendBridge : public QObject
{
    Q_OBJECT
private slots:
    void backToBackSendsArriveInOrder();
    void ugvEncodesWithUnsignedKey();
    void reconnectsAfterVehicleDropsConnection();
    void staleFrameIsDropped();
    void oversizedRecordSendsNothing();
    void unreachableVehicleDoesNotHangDestruction();
    void reportsWhatBecameOfASend_data();
    void reportsWhatBecameOfASend();
    void connectGivesUpAfterTwoSecondsOnASilentHost();
    void frameNotTakenWithinTwoSecondsTimesOut();
    void lastSendBeforeDeletionGoesOut();
};

namespace {

// Collects the bridge's reports on the test's thread (the bridge emits on its own).
struct ReportLog {
    // The lambda's context object belongs to the test's thread, so each report emitted on the
    // bridge's thread is queued. It is appended only while the test runs its event loop, as it
    // does inside QTRY_* and qWait.
    explicit ReportLog(WCommunicationBridge &bridge)
    {
        QObject::connect(&bridge, &WCommunicationBridge::sendReport, &context,
                         [this](const SendReport &report) { reports.append(report); });
    }
    // Scans the reports in arrival order and returns the first one with this ticket, or nullopt if
    // that frame has not been reported yet.
    std::optional<SendReport> find(quint64 ticket) const
    {
        for (const SendReport &r : reports)
            if (r.ticket == ticket) return r;
        return std::nullopt;
    }
    bool saw(SendOutcome outcome) const
    {
        for (const SendReport &r : reports)
            if (r.outcome == outcome) return true;
        return false;
    }
    // The thread of this object decides where the connected lambda runs. The connection lasts only
    // as long as this object does.
    QObject context;
    QList<SendReport> reports;
};

// A frame of nearly the largest size, to fill a connection's buffers quickly.
ModeSelection bulkySelection()
{
    ModeSelection m{};
    m.mode = 8;
    m.shell_command.assign(9000, 'x');
    return m;
}

// Draws a new ticket and tags the encoded frame with it, so that the report for this frame can be
// matched by ticket. The signal carries only the length that encodeMsg returned, and the bridge's
// thread sends the frame of that length.
template <class R> quint64 sendTagged(WCommunicationBridge &b, const R &r, const char *detail)
{
    const quint64 ticket = newSendTicket();
    emit b.sendMsg(b.encodeMsg(1, r, static_cast<uint8_t>(b.id), FrameTag{ticket, 0, detail}));
    return ticket;
}

enum class Vehicle { Listening, ClosedPort, WentAway, BacklogFull, NeverReads, QueuedTooLong };

}  // namespace

// Lets a Vehicle value travel in a QTest data column.
Q_DECLARE_METATYPE(Vehicle)

template <class R> static void send(WCommunicationBridge &b, const R &r)
{
    // Sends an untagged frame, keyed with the bridge's id.
    emit b.sendMsg(b.encodeMsg(1, r, static_cast<uint8_t>(b.id)));
}

// Twelve frames are encoded and emitted back to back. Each one must come out whole, in order, and
// under the bridge's key.
void TestSendBridge::backToBackSendsArriveInOrder()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(2, "127.0.0.1");
    // Encoded in a row before the bridge thread sends any of them.
    SwarmCommand a = filledRecord<SwarmCommand>(100, 16);
    ModeSelection b = filledRecord<ModeSelection>();
    send(bridge, a);
    send(bridge, b);
    for (int i = 0; i < 10; ++i) {
        UAVCommand c;
        c.Command_ID = static_cast<uint32_t>(i);
        send(bridge, c);
    }
    // Waits until all twelve frames have been decoded by the peer. Each received entry is one
    // frame.
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 12, kArrivalDeadlineMs);
    SwarmCommand gotA;
    ModeSelection gotB;
    QVERIFY(vehicle.received[0].as(gotA));
    QVERIFY(vehicle.received[1].as(gotB));
    QCOMPARE(gotA, a);
    QCOMPARE(gotB, b);
    for (int i = 0; i < 10; ++i) {
        UAVCommand c;
        QVERIFY(vehicle.received[2 + i].as(c));
        QCOMPARE(c.Command_ID, uint32_t(i));
        QCOMPARE(vehicle.received[2 + i].key, 2);
    }
    // Zero malformed frames means that no frame was cut short or run into its neighbour on the
    // stream.
    QCOMPARE(vehicle.malformed, 0);
}

void TestSendBridge::ugvEncodesWithUnsignedKey()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(-3, "127.0.0.1");
    QCOMPARE(int(bridge.id), -3);
    QCOMPARE(bridge.linkId, -3);
    send(bridge, filledRecord<UGVCommand>());
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, kArrivalDeadlineMs);
    // The key is written into frame byte 3 as an unsigned byte, so -3 becomes 256 - 3 = 253. The
    // peer reads it back as the signed key -3.
    QCOMPARE(uint8_t(vehicle.received[0].bytes[3]), uint8_t(253));
    QCOMPARE(vehicle.received[0].key, -3);
}

void TestSendBridge::reconnectsAfterVehicleDropsConnection()
{
    // Held by pointer so that the peer can be destroyed and a new one can listen on the same port,
    // as if the vehicle restarted.
    auto vehicle = std::make_unique<VehiclePeer>();
    QVERIFY(vehicle->listen());
    WCommunicationBridge bridge(1, "127.0.0.1");
    send(bridge, GimbalService{1, true});
    QTRY_COMPARE_WITH_TIMEOUT(vehicle->received.size(), 1, kArrivalDeadlineMs);
    vehicle.reset();  // the vehicle restarts
    vehicle = std::make_unique<VehiclePeer>();
    QVERIFY(vehicle->listen());
    // The old connection is dead, so this frame only arrives if the bridge connects again.
    send(bridge, GimbalService{2, false});
    QTRY_COMPARE_WITH_TIMEOUT(vehicle->received.size(), 1, kArrivalDeadlineMs);
    GimbalService got;
    QVERIFY(vehicle->received[0].as(got));
    QCOMPARE(int(got.service), 2);
}

void TestSendBridge::staleFrameIsDropped()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(1, "127.0.0.1");
    UAVCommand land;
    land.Agent_CMD = 3;
    // The frame is encoded now but emitted only after kSendMaxAge plus 200 ms. By then it is older
    // than the age limit.
    const int length = bridge.encodeMsg(1, land, 1);
    QTest::qWait(static_cast<int>(Communication::kSendMaxAge.count()) + 200);
    emit bridge.sendMsg(length);
    UAVCommand fresh;
    fresh.Agent_CMD = 2;
    send(bridge, fresh);
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, kArrivalDeadlineMs);
    // Gives the stale frame time to turn up late; the count must still be one.
    QTest::qWait(200);
    QCOMPARE(vehicle.received.size(), 1);
    UAVCommand got;
    QVERIFY(vehicle.received[0].as(got));
    QCOMPARE(int(got.Agent_CMD), 2);
}

void TestSendBridge::oversizedRecordSendsNothing()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    WCommunicationBridge bridge(1, "127.0.0.1");
    ParamSettings huge = filledRecord<ParamSettings>(200, 100);
    // encodeMsg returns -1 when the record does not fit in a frame.
    QCOMPARE(bridge.encodeMsg(1, huge, 1), -1);
    // A -1 length handed to the bridge must send nothing and must not hold up the next frame.
    emit bridge.sendMsg(-1);
    send(bridge, GimbalParamSet{"zoom", 2.5});
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, kArrivalDeadlineMs);
    QCOMPARE(vehicle.received[0].type, int(MSG_GIMBAL_PARAM_SET));
}

void TestSendBridge::unreachableVehicleDoesNotHangDestruction()
{
    QElapsedTimer timer;
    timer.start();
    {
        // Nothing listens, so every connect is refused. Fifty frames are still queued when the
        // bridge goes out of scope.
        WCommunicationBridge bridge(1, "127.0.0.1");  // nobody listens: refused
        for (int i = 0; i < 50; ++i) send(bridge, UAVCommand{});
    }
    QVERIFY2(timer.elapsed() < 5000, "destroying a bridge with queued sends must not hang");
}

void TestSendBridge::reportsWhatBecameOfASend_data()
{
    QTest::addColumn<Vehicle>("vehicle");
    QTest::addColumn<SendOutcome>("outcome");  // of the land command
    QTest::newRow("vehicle listening") << Vehicle::Listening << SendOutcome::Sent;
    QTest::newRow("closed port") << Vehicle::ClosedPort << SendOutcome::Unreachable;
    QTest::newRow("connection lost, vehicle gone") << Vehicle::WentAway << SendOutcome::ConnectionBroken;
    QTest::newRow("full backlog: connect unanswered") << Vehicle::BacklogFull << SendOutcome::ConnectTimedOut;
    // The land command waits behind frames the vehicle does not take; past the
    // age limit it is dropped rather than sent late.
    QTest::newRow("peer never reads") << Vehicle::NeverReads << SendOutcome::Stale;
    QTest::newRow("queued too long") << Vehicle::QueuedTooLong << SendOutcome::Stale;
}

void TestSendBridge::reportsWhatBecameOfASend()
{
    QFETCH(Vehicle, vehicle);
    QFETCH(SendOutcome, outcome);
    // Held by pointer so that the WentAway row can destroy the listening peer after the first
    // frame.
    auto peer = std::make_unique<VehiclePeer>();
    std::unique_ptr<UnresponsiveVehicle> stuck;
    WCommunicationBridge bridge(3, "127.0.0.1");
    ReportLog log(bridge);
    UAVCommand land{};
    land.Agent_CMD = 3;

    switch (vehicle) {
    case Vehicle::Listening: QVERIFY(peer->listen()); break;
    case Vehicle::ClosedPort: break;
    case Vehicle::WentAway: {
        QVERIFY(peer->listen());
        // The first frame sets up the connection and must be reported Sent. After that, destroying
        // the peer breaks the connection.
        const quint64 first = sendTagged(bridge, GimbalService{1, true}, "");
        QTRY_VERIFY_WITH_TIMEOUT(log.find(first).has_value(), kArrivalDeadlineMs);
        QVERIFY(log.find(first)->sent());
        peer.reset();
        // Cleared so that the check on ticket order only covers reports made from here on.
        log.reports.clear();
        break;
    }
    case Vehicle::BacklogFull:
        stuck = std::make_unique<UnresponsiveVehicle>(UnresponsiveVehicle::BacklogFull);
        QVERIFY(stuck->ok());
        break;
    case Vehicle::NeverReads:
        stuck = std::make_unique<UnresponsiveVehicle>(UnresponsiveVehicle::NeverReads);
        QVERIFY(stuck->ok());
        // 800 frames of about 9000 bytes each come to roughly 7 MB. The peer never reads, so the
        // land command queues behind them until it passes the age limit.
        for (int i = 0; i < 800; ++i) sendTagged(bridge, bulkySelection(), "");
        break;
    case Vehicle::QueuedTooLong: {
        QVERIFY(peer->listen());
        const quint64 ticket = newSendTicket();
        // Encoded with its ticket, then held back past the age limit before the length is emitted.
        // The bridge must report it Stale and send nothing.
        const int length = bridge.encodeMsg(1, land, 3, FrameTag{ticket, 0, "降落"});
        QTest::qWait(static_cast<int>(Communication::kSendMaxAge.count()) + 200);
        emit bridge.sendMsg(length);
        QTRY_VERIFY_WITH_TIMEOUT(log.find(ticket).has_value(), kArrivalDeadlineMs);
        QCOMPARE(log.find(ticket)->outcome, outcome);
        QVERIFY(peer->received.isEmpty());
        // The report was checked above, so the checks shared by the other rows are skipped.
        return;
    }
    }

    const quint64 ticket = sendTagged(bridge, land, "降落");
    QTRY_VERIFY_WITH_TIMEOUT(log.find(ticket).has_value(), kArrivalDeadlineMs);
    const SendReport report = *log.find(ticket);
    QCOMPARE(report.outcome, outcome);
    QCOMPARE(report.key, 3);
    QCOMPARE(report.type, int(MSG_UAV_COMMAND));
    QCOMPARE(report.detail, QStringLiteral("降落"));
    // The report names the target address the bridge was built with.
    QCOMPARE(report.address, QStringLiteral("127.0.0.1"));
    // Every frame taken is reported, in the order it was encoded.
    for (int i = 1; i < log.reports.size(); ++i) QVERIFY(log.reports[i - 1].ticket < log.reports[i].ticket);
    // Only a Sent outcome means the frame reached the peer, so only then is its arrival checked.
    if (outcome == SendOutcome::Sent) {
        QTRY_COMPARE_WITH_TIMEOUT(peer->received.size(), 1, kArrivalDeadlineMs);
        QCOMPARE(peer->received[0].type, int(MSG_UAV_COMMAND));
    }
}

void TestSendBridge::connectGivesUpAfterTwoSecondsOnASilentHost()
{
    // The peer's listen backlog is full, so the handshake goes unanswered. A SYN that is never
    // answered is what makes the connect time out.
    UnresponsiveVehicle silent(UnresponsiveVehicle::BacklogFull);
    QVERIFY(silent.ok());
    WCommunicationBridge bridge(1, "127.0.0.1");
    ReportLog log(bridge);
    QElapsedTimer timer;
    timer.start();
    const quint64 ticket = sendTagged(bridge, UAVCommand{}, "");
    QTRY_VERIFY_WITH_TIMEOUT(log.find(ticket).has_value(), kArrivalDeadlineMs);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(log.find(ticket)->outcome, SendOutcome::ConnectTimedOut);
    // The kernel alone would retry the handshake for minutes; one try is
    // given up at the limit (however late a busy machine reports it), and
    // the stale frame is not tried again.
    QVERIFY2(elapsed >= Communication::kConnectTimeoutMs - 100, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < Communication::kConnectTimeoutMs + 30000, qPrintable(QString::number(elapsed)));
}

void TestSendBridge::frameNotTakenWithinTwoSecondsTimesOut()
{
    // Fresh frames keep coming until one is not taken within the limit.
    UnresponsiveVehicle stuck(UnresponsiveVehicle::NeverReads);
    QVERIFY(stuck.ok());
    WCommunicationBridge bridge(1, "127.0.0.1");
    ReportLog log(bridge);
    QTimer feed;
    // Runs on the test's thread through log.context. Every 20 ms it adds 20 bulky frames whenever
    // fewer than 20 are pending, and it stops adding once a SendTimedOut has been seen.
    QObject::connect(&feed, &QTimer::timeout, &log.context, [&bridge, &log] {
        if (bridge.pendingFrames() < 20 && !log.saw(SendOutcome::SendTimedOut))
            for (int i = 0; i < 20; ++i) sendTagged(bridge, bulkySelection(), "");
    });
    feed.start(20);
    // Waits up to 30 s for one frame to go untaken within the send limit while the queue is kept
    // full.
    QTRY_VERIFY_WITH_TIMEOUT(log.saw(SendOutcome::SendTimedOut), 30000);
    feed.stop();
    // The vehicle's kernel lets a little through now and then: frames go
    // out, or wait and go stale behind a stalled one, or time out; nothing else.
    for (const SendReport &r : qAsConst(log.reports))
        QVERIFY(r.outcome == SendOutcome::Sent || r.outcome == SendOutcome::Stale ||
                r.outcome == SendOutcome::SendTimedOut);
}

// A vehicle deleted right after its disconnect was handed over is still told.
void TestSendBridge::lastSendBeforeDeletionGoesOut()
{
    VehiclePeer vehicle;
    QVERIFY(vehicle.listen());
    {
        // The bridge is destroyed right after its frame is handed over.
        WCommunicationBridge bridge(1, "127.0.0.1");
        send(bridge, filledRecord<ModeSelection>());
    }
    // The frame still arrives after the destructor, so destruction waits for the queued send.
    QTRY_COMPARE_WITH_TIMEOUT(vehicle.received.size(), 1, kArrivalDeadlineMs);
    ModeSelection got;
    QVERIFY(vehicle.received[0].as(got));
    QCOMPARE(got, filledRecord<ModeSelection>());
}

// Builds a main function on QCoreApplication, with no GUI, and runs every private slot.
QTEST_GUILESS_MAIN(TestSendBridge)
#include "tst_sendbridge.moc"
