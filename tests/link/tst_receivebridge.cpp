// Runs in a private network namespace (the station's fixed ports and the
// multicast group stay on this test's own loopback).
#include "rcommunicationbridge.h"
#include "recordfiller.h"
#include "vehiclepeer.h"

#include <QSignalSpy>
#include <QtTest>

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
    QTRY_VERIFY_WITH_TIMEOUT(bridge->tcpListenSocket >= 0 && bridge->multicastSocket >= 0, 5000);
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

    QTRY_COMPARE_WITH_TIMEOUT(swarm.count(), 1, 3000);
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
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat.count(), 1, 3000);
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
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat.count(), 1, 3000);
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
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 5, 5000);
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
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 6, 5000);
    QSet<int> senders;
    for (const auto &args : texts) senders.insert(args.at(0).toInt());
    QCOMPARE(senders, (QSet<int>{11, 12}));
}

void TestReceiveBridge::ugvKeyArrivesNegative()
{
    QSignalSpy ugv(bridge, &RCommunicationBridge::signalUGVState);
    QVERIFY(connectFrom(3));
    QVERIFY(peer.sendTcp(filledRecord<UGVState>(), 256 - 3, 3));
    QTRY_COMPARE_WITH_TIMEOUT(ugv.count(), 1, 3000);
    QCOMPARE(ugv.at(0).at(0).toInt(), -3);
}

void TestReceiveBridge::badHeaderClosesOnlyThatConnection()
{
    QSignalSpy heartbeat(bridge, &RCommunicationBridge::signalHeartbeat);
    QVERIFY(connectFrom(4));
    QVERIFY(connectFrom(5));
    QVERIFY(peer.sendTcpBytes(QByteArray("NOT A FRAME AT ALL"), 4));
    QTRY_COMPARE_WITH_TIMEOUT(peer.tcp(4)->state(), QAbstractSocket::UnconnectedState, 3000);
    QVERIFY(peer.sendTcp(Heartbeat{1, "still here"}, 5, 5));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat.count(), 1, 3000);
    QCOMPARE(heartbeat.at(0).at(1).value<Heartbeat>().message, std::string("still here"));
}

void TestReceiveBridge::wrongSourceIsDropped()
{
    QSignalSpy states(bridge, &RCommunicationBridge::signalUavState);
    bridge->setExpectedSource(6, "127.0.0.1");
    UAVState s;
    s.uav_id = 6;
    s.mode = "impostor";
    peer.sendUnicastBytes(VehiclePeer::frame(s, 6), QHostAddress("127.0.0.2"));
    s.mode = "genuine";
    peer.sendUnicastBytes(VehiclePeer::frame(s, 6));
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, 3000);
    QTest::qWait(100);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).value<UAVState>().mode, std::string("genuine"));
    bridge->clearExpectedSource(6);
    s.mode = "unregistered key passes";
    peer.sendUnicastBytes(VehiclePeer::frame(s, 6), QHostAddress("127.0.0.2"));
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 3000);
}

QTEST_GUILESS_MAIN(TestReceiveBridge)
#include "tst_receivebridge.moc"
