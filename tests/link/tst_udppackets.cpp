#include "crc16.h"
#include "udpwthread.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

class TestUdpPackets : public QObject
{
    Q_OBJECT
private slots:
    void crcCheckValues();
    void windowGeometry_data();
    void windowGeometry();
    void targetPacketsOnLoopback();
    void connectedSenderWritesToItsPeer();
};

void TestUdpPackets::crcCheckValues()
{
    const QByteArray check("123456789");
    const auto *d = reinterpret_cast<const uint8_t *>(check.constData());
    QCOMPARE(crc16(d, 9, kCrc16Arc), uint16_t(0xBB3D));  // CRC-16/ARC
    // A second parameter set over the same nine bytes must give its own known value, which shows
    // the routine follows the parameters it is handed.
    QCOMPARE(crc16(d, 9, Crc16Params{0x1021, 0xFFFF, 0, false, false}), uint16_t(0x29B1));  // CCITT-FALSE, MSB first
}

// Whole packets, check included, worked out apart from the station's code.
void TestUdpPackets::windowGeometry_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QByteArray>("packet");
    QTest::newRow("zero") << QRect(0, 0, 0, 0)
                          << QByteArray::fromHex("717a10000000ff00" "00000000000000000000000000000000" "b76c");
    QTest::newRow("negative x") << QRect(-5, 10, 640, 480)
                                << QByteArray::fromHex("717a10000000ff00" "fbffffff0a00000080020000e0010000" "f5e6");
    QTest::newRow("view at 100,200") << QRect(100, 200, 1280, 720)
                                     << QByteArray::fromHex("717a10000000ff00" "64000000c800000000050000d0020000" "b319");
}

void TestUdpPackets::windowGeometry()
{
    QFETCH(QRect, rect);
    QFETCH(QByteArray, packet);
    UDPWThread udp;
    // packWindowGeometry returns the packet length, 26 for each rect here. lastPacket(26) then
    // yields those bytes, compared as hex so that a mismatch prints readably.
    QCOMPARE(udp.packWindowGeometry(rect), 26);
    QCOMPARE(udp.lastPacket(26).toHex(), packet.toHex());
}

void TestUdpPackets::targetPacketsOnLoopback()
{
    QUdpSocket listener;
    // Port 0 lets the system choose a free port, which is read back on the next line.
    QVERIFY(listener.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const int port = listener.localPort();
    UDPWThread udp;

    QCOMPARE(udp.sendTargetPoint("127.0.0.1", port, 0.5f, 0.25f), 20);
    // Each datagram is read before the next send, so a mismatch points at one packet.
    QVERIFY(listener.waitForReadyRead(2000));
    QCOMPARE(listener.receiveDatagram().data().toHex(),
             QByteArray("fbfd01ff" "01000000" "08000000" "0000003f" "0000803e"));

    QCOMPARE(udp.sendTargetBox("127.0.0.1", port, 1.0f, 2.0f, -1.0f, 0.5f), 28);
    QVERIFY(listener.waitForReadyRead(2000));
    QCOMPARE(listener.receiveDatagram().data().toHex(),
             QByteArray("fbfd02ff" "00000000" "10000000" "0000803f" "00000040" "000080bf" "0000003f"));

    QCOMPARE(udp.send("127.0.0.1", port, QByteArray("\x00\x01serial", 8)), 8);
    QVERIFY(listener.waitForReadyRead(2000));
    QCOMPARE(listener.receiveDatagram().data(), QByteArray("\x00\x01serial", 8));
    // 70000 lies outside the 16-bit port range, so this send is expected to fail with -1.
    QCOMPARE(udp.send("127.0.0.1", 70000, "x"), -1);
}

void TestUdpPackets::connectedSenderWritesToItsPeer()
{
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress(QHostAddress::LocalHost), 0));
    UDPWThread udp;
    udp.connectToHost("127.0.0.1", listener.localPort());
    QVERIFY(udp.isConnected());
    // Once connected, a send naming the connected peer's own address and port goes through.
    QCOMPARE(udp.send("127.0.0.1", listener.localPort(), "abc"), 3);
    QVERIFY(listener.waitForReadyRead(2000));
    QCOMPARE(listener.receiveDatagram().data(), QByteArray("abc"));
    // While connected, a send to any port other than the peer's is refused with -1.
    QCOMPARE(udp.send("127.0.0.1", listener.localPort() + 1, "abc"), -1);
    udp.disconnectFromHost();
    QVERIFY(!udp.isConnected());
}

QTEST_GUILESS_MAIN(TestUdpPackets)
#include "tst_udppackets.moc"
