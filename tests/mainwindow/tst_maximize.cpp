// The maximise button sends the embedded view's rectangle to the local viewer
// on 127.0.0.1:8890, and a restore returns to where the window was when it
// was last maximised.
#include "frmmain.h"

#include <QAbstractButton>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

namespace {

// CRC-16/ARC written out bit by bit, independent of the station's routine.
quint16 crcArc(const QByteArray &data)
{
    // Starts from zero and shifts right, taking each byte low bit first; an empty input gives 0.
    quint16 crc = 0;
    for (char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// One datagram's fields as read back; the field order here is not the byte order, which parse
// sets.
struct Packet {
    quint16 magic, kind, check;
    quint32 length;
    QRect rect;
};

// Reads little-endian: a 16-bit value at 0, the 32-bit length at 2, the 16-bit kind at 6, four
// 32-bit rectangle values from 8 to 20, and the checksum at 24. The caller checks for 26 bytes
// before calling.
Packet parse(const QByteArray &bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    Packet packet;
    packet.magic = qFromLittleEndian<quint16>(p);
    packet.length = qFromLittleEndian<quint32>(p + 2);
    packet.kind = qFromLittleEndian<quint16>(p + 6);
    // QRect takes x, y, width and height here, so the values at 16 and 20 are width and height.
    packet.rect = QRect(qFromLittleEndian<qint32>(p + 8), qFromLittleEndian<qint32>(p + 12),
                        qFromLittleEndian<qint32>(p + 16), qFromLittleEndian<qint32>(p + 20));
    packet.check = qFromLittleEndian<quint16>(p + 24);
    return packet;
}

// The rectangle spans both corners inclusively, so a 300x200 view at 10,20 gives width 301 and
// height 201; the test expects that same rectangle in each datagram.
QRect embeddedViewRect(QWidget &window)
{
    auto *view = window.findChild<QWidget *>(QStringLiteral("tbtnMain5UI"));
    const QPoint corner = view->mapTo(&window, QPoint(0, 0));
    return QRect(corner, corner + QPoint(view->width(), view->height()));
}

} // namespace

class TestMaximize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Binding before any window exists means no datagram is missed; a port already taken fails
        // the whole run.
        QVERIFY(viewer.bind(QHostAddress::LocalHost, 8890));
    }

    void maximiseSendsTheViewRectangle()
    {
        frmMain window;
        window.setGeometry(40, 50, 1000, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        static char name[] = "tst_maximize";
        static char *argv[] = {name, nullptr};
        // setupCommunication takes argc and argv; static storage keeps them alive after this call
        // returns.
        window.setupCommunication(1, argv);

        auto *maximise = window.findChild<QAbstractButton *>(QStringLiteral("btnMenu_Max"));
        // Round 0 maximises and round 1 restores, so canMove is false in the first round and true
        // in the second.
        for (int round = 0; round < 2; ++round) {
            maximise->click();
            const QRect expected = embeddedViewRect(window);
            QVERIFY(window.property("canMove").isValid());
            QCOMPARE(window.property("canMove").toBool(), round == 1);

            int received = 0;
            // Drains datagrams until 100 have arrived or a second passes with none pending; each
            // must carry the rectangle taken just after the click.
            while (viewer.waitForReadyRead(1000) || viewer.hasPendingDatagrams()) {
                while (viewer.hasPendingDatagrams()) {
                    const QByteArray bytes = viewer.receiveDatagram().data();
                    QCOMPARE(bytes.size(), 26);
                    const Packet packet = parse(bytes);
                    QCOMPARE(packet.magic, quint16(0x7A71));
                    QCOMPARE(packet.length, quint32(16));
                    QCOMPARE(packet.kind, quint16(0x00FF));
                    QCOMPARE(packet.rect, expected);
                    // The checksum covers the 24 bytes before it.
                    QCOMPARE(packet.check, crcArc(bytes.left(24)));
                    ++received;
                }
                if (received == 100)
                    break;
            }
            QCOMPARE(received, 100);
        }
        // A maximise followed by a restore leaves the starting geometry unchanged.
        QCOMPARE(window.geometry(), QRect(40, 50, 1000, 900));
    }

    void restoreGoesBackToTheLatestMaximise()
    {
        frmMain window;
        window.setGeometry(40, 50, 1000, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *maximise = window.findChild<QAbstractButton *>(QStringLiteral("btnMenu_Max"));
        maximise->click();
        maximise->click();
        QCOMPARE(window.geometry(), QRect(40, 50, 1000, 900));

        // Moving the window between the two maximises checks that a restore returns to the latest
        // position, not the first one.
        window.setGeometry(120, 90, 1100, 880);
        maximise->click();
        QVERIFY(window.geometry() != QRect(120, 90, 1100, 880));
        maximise->click();
        QCOMPARE(window.geometry(), QRect(120, 90, 1100, 880));

        // A double-click on the title bar is the same toggle.
        auto *title = window.findChild<QWidget *>(QStringLiteral("widgetTitle"));
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(window.geometry() != QRect(120, 90, 1100, 880));
        QTest::mouseDClick(title, Qt::LeftButton);
        QCOMPARE(window.geometry(), QRect(120, 90, 1100, 880));
    }

private:
    // One socket for the whole class, bound once in initTestCase; only the first test reads from
    // it.
    QUdpSocket viewer;
};

QTEST_MAIN(TestMaximize)
#include "tst_maximize.moc"
