/*
 * Tests a serial-to-UDP forwarding tool window through child widgets looked up by object name and
 * through its portOpen and forwarding accessors. Target parsing and the two line-edit validators
 * are checked row by row, and the port, load and forwarding buttons are clicked to check state
 * changes and refusals. PtyPair runs socat to make two linked pseudo-terminals, so the tool reads
 * a real device while the test writes on the other end and listens on a loopback UDP socket. A
 * fresh recorder is made in init and dropped in cleanup, so each test sees only the texts recorded
 * while it ran.
 */
#include "forwardtarget.h"
#include "frmcomtool.h"
#include "boxrecorder.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

// Two linked pseudo-terminals: the tool opens `near`, the test plays the
// serial device on `far`.
class PtyPair
{
public:
    // Creates both links inside the temporary directory and returns false if socat cannot start or
    // either link is still missing, so callers must check the result before using near or far.
    bool start()
    {
        near = dir.filePath(QStringLiteral("A"));
        far = dir.filePath(QStringLiteral("B"));
        socat.start(QStringLiteral("socat"),
                    {QStringLiteral("pty,raw,echo=0,link=") + near, QStringLiteral("pty,raw,echo=0,link=") + far});
        if (!socat.waitForStarted()) return false;
        QElapsedTimer timer;
        timer.start();
        while (!(QFile::exists(near) && QFile::exists(far)) && timer.elapsed() < 5000) QTest::qWait(20);
        return QFile::exists(near) && QFile::exists(far);
    }
    // Stops socat and waits up to 3 s, so the pseudo-terminals end with the pair.
    ~PtyPair()
    {
        socat.terminate();
        socat.waitForFinished(3000);
    }
    QString near, far;

private:
    // Holds the two links; QTemporaryDir removes the directory when the pair is destroyed.
    QTemporaryDir dir;
    QProcess socat;
};

class TestComTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void targetValidation_data();
    void targetValidation();
    void startsClosedWithFirstItems();
    void loadButtonDefaultsAndRefusal();
    void validatorsShapeInput_data();
    void validatorsShapeInput();
    void invalidTargetKeepsForwardingOff();
    void forwardsPtyBytesOverUdp();
    void receiveBoxKeepsTheNewestLines();

private:
    // Returns nullptr when no child of type W has that object name.
    template <class W> W *find(frmComTool &tool, const char *name) { return tool.findChild<W *>(QString::fromLatin1(name)); }
    std::unique_ptr<BoxRecorder> recorder;
    QStringList boxes() const { return recorder->all(); }
};

void TestComTool::init()
{
    // A new recorder for each test, so boxes() holds only the texts recorded during that test.
    recorder = std::make_unique<BoxRecorder>();
}

void TestComTool::cleanup()
{
    recorder.reset();
}

void TestComTool::targetValidation_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("ok");
    QTest::newRow("loopback") << "127.0.0.1" << "13552" << true;
    QTest::newRow("port 65535") << "127.0.0.1" << "65535" << true;
    // Ports from 1 to 65535 are accepted; 0 and anything above 65535 are rejected.
    QTest::newRow("port above 65535") << "127.0.0.1" << "70000" << false;
    QTest::newRow("port 0") << "127.0.0.1" << "0" << false;
    QTest::newRow("port not a number") << "127.0.0.1" << "9x" << false;
    // An address needs four non-empty octets, each at most 255.
    QTest::newRow("partial address") << "192.168" << "13552" << false;
    QTest::newRow("octet over 255") << "127.0.0.256" << "13552" << false;
    QTest::newRow("empty octet") << "127..0.1" << "13552" << false;
    QTest::newRow("empty address") << "" << "13552" << false;
    QTest::newRow("empty port") << "127.0.0.1" << "" << false;
}

void TestComTool::targetValidation()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(bool, ok);
    const ForwardTarget t = ForwardTarget::parse(ip, port);
    QCOMPARE(t.ok(), ok);
    // The parsed port is compared only for accepted rows.
    if (ok) QCOMPARE(t.port, quint16(port.toInt()));
    // The empty-field message is checked only where a field is empty; other rejections are checked
    // just through ok().
    if (ip.isEmpty() || port.isEmpty()) QCOMPARE(t.error, QStringLiteral("请输入目标地址和目标端口！"));
}

void TestComTool::startsClosedWithFirstItems()
{
    frmComTool tool;
    // No port names have been applied, so the port list starts empty.
    QCOMPARE(find<QComboBox>(tool, "serial_port_number_comboBox")->count(), 0);
    QCOMPARE(find<QComboBox>(tool, "baud_rate_comboBox")->currentText(), QStringLiteral("1200"));
    QCOMPARE(find<QComboBox>(tool, "data_bits_comboBox")->currentText(), QStringLiteral("5"));
    QCOMPARE(find<QComboBox>(tool, "check_bit_comboBox")->currentText(), QStringLiteral("无校验"));
    QCOMPARE(find<QComboBox>(tool, "flow_control_comboBox")->currentText(), QStringLiteral("OFF"));
    QCOMPARE(find<QPushButton>(tool, "open_serial_port_btn")->text(), QStringLiteral("打开串口"));
    find<QPushButton>(tool, "open_serial_port_btn")->click();  // no port listed: nothing happens
    QVERIFY(!tool.portOpen());
    QVERIFY(boxes().isEmpty());
}

void TestComTool::loadButtonDefaultsAndRefusal()
{
    frmComTool tool;
    // Load fills in default settings and a target, and records exactly one text.
    find<QPushButton>(tool, "load_btn")->click();
    QCOMPARE(find<QComboBox>(tool, "baud_rate_comboBox")->currentText(), QStringLiteral("115200"));
    QCOMPARE(find<QComboBox>(tool, "data_bits_comboBox")->currentText(), QStringLiteral("8"));
    QCOMPARE(find<QLineEdit>(tool, "target_ip_lineEdit")->text(), QStringLiteral("192.168.144.11"));
    QCOMPARE(find<QLineEdit>(tool, "target_port_lineEdit")->text(), QStringLiteral("13552"));
    QCOMPARE(boxes(), QStringList{QStringLiteral("因各系统串口号存在差异，请手动选择正确的串口号！")});

    // Forwarding on (to a loopback target): load is refused.
    find<QLineEdit>(tool, "target_ip_lineEdit")->setText(QStringLiteral("127.0.0.1"));
    // With a valid target, forwarding turns on and the target fields are locked.
    find<QPushButton>(tool, "retransmission_btn")->click();
    QVERIFY(tool.forwarding());
    QVERIFY(!find<QLineEdit>(tool, "target_ip_lineEdit")->isEnabled());
    find<QPushButton>(tool, "load_btn")->click();
    // Load is refused while forwarding is on: a text is recorded and the target is left as it was.
    QCOMPARE(boxes().last(), QStringLiteral("请先关闭串口和转发！"));
    QCOMPARE(find<QLineEdit>(tool, "target_ip_lineEdit")->text(), QStringLiteral("127.0.0.1"));
    find<QPushButton>(tool, "retransmission_btn")->click();
    QVERIFY(!tool.forwarding());
    QVERIFY(find<QLineEdit>(tool, "target_ip_lineEdit")->isEnabled());
}

void TestComTool::validatorsShapeInput_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("full address") << QByteArray("target_ip_lineEdit") << "255.255.255.254" << int(QValidator::Acceptable);
    // The address validator accepts 254 but not 255 as the last octet, while 255 passes in the
    // first three.
    QTest::newRow("last octet 255") << QByteArray("target_ip_lineEdit") << "192.168.1.255" << int(QValidator::Invalid);
    QTest::newRow("first octet 256") << QByteArray("target_ip_lineEdit") << "256.1.1.1" << int(QValidator::Invalid);
    QTest::newRow("partial address") << QByteArray("target_ip_lineEdit") << "192.168" << int(QValidator::Intermediate);
    QTest::newRow("address up to a dot") << QByteArray("target_ip_lineEdit") << "192.168.1." << int(QValidator::Intermediate);
    // Port input is Intermediate below five digits, Acceptable at five, and Invalid with a leading
    // zero or a sixth digit.
    QTest::newRow("first digit of a port") << QByteArray("target_port_lineEdit") << "1" << int(QValidator::Intermediate);
    QTest::newRow("five digits") << QByteArray("target_port_lineEdit") << "13552" << int(QValidator::Acceptable);
    QTest::newRow("four digits") << QByteArray("target_port_lineEdit") << "9090" << int(QValidator::Intermediate);
    QTest::newRow("leading zero") << QByteArray("target_port_lineEdit") << "0909" << int(QValidator::Invalid);
    QTest::newRow("six digits") << QByteArray("target_port_lineEdit") << "135520" << int(QValidator::Invalid);
}

void TestComTool::validatorsShapeInput()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(int, state);
    frmComTool tool;
    QLineEdit *edit = find<QLineEdit>(tool, field.constData());
    // validate takes its text and position by non-const reference, so both must be local
    // variables.
    int pos = 0;
    QCOMPARE(int(edit->validator()->validate(text, pos)), state);
}

void TestComTool::invalidTargetKeepsForwardingOff()
{
    frmComTool tool;
    // A partial address with a valid port: clicking forward must leave forwarding off, record one
    // text and keep the fields editable.
    find<QLineEdit>(tool, "target_ip_lineEdit")->setText(QStringLiteral("192.168"));
    find<QLineEdit>(tool, "target_port_lineEdit")->setText(QStringLiteral("13552"));
    find<QPushButton>(tool, "retransmission_btn")->click();
    QVERIFY(!tool.forwarding());
    QCOMPARE(find<QPushButton>(tool, "retransmission_btn")->text(), QStringLiteral("开启转发"));
    QCOMPARE(boxes().size(), 1);
    QVERIFY(find<QLineEdit>(tool, "target_ip_lineEdit")->isEnabled());
}

void TestComTool::forwardsPtyBytesOverUdp()
{
    PtyPair pty;
    QVERIFY(pty.start());
    const QString a = pty.near, b = pty.far;

    QUdpSocket listener;
    // Port 0 lets the system pick a free port, which is then typed into the tool as its target.
    QVERIFY(listener.bind(QHostAddress(QHostAddress::LocalHost), 0));

    frmComTool tool;
    // The near link becomes the only listed port, so the open button has something to open.
    tool.applyPortNames({a});
    find<QLineEdit>(tool, "target_ip_lineEdit")->setText(QStringLiteral("127.0.0.1"));
    find<QLineEdit>(tool, "target_port_lineEdit")->setText(QString::number(listener.localPort()));
    // Forwarding is switched on before the port is opened.
    find<QPushButton>(tool, "retransmission_btn")->click();
    QVERIFY(tool.forwarding());
    find<QPushButton>(tool, "open_serial_port_btn")->click();
    QVERIFY(tool.portOpen());
    QCOMPARE(find<QPushButton>(tool, "open_serial_port_btn")->text(), QStringLiteral("关闭串口"));
    QVERIFY(!find<QComboBox>(tool, "baud_rate_comboBox")->isEnabled());

    QSerialPort far;
    far.setPortName(b);
    QVERIFY(far.open(QIODevice::ReadWrite));
    // Three bytes that must appear in the receive box as uppercase hex and arrive unchanged in a
    // datagram.
    far.write(QByteArray::fromHex("01ab7f"));
    QVERIFY(far.waitForBytesWritten(2000));
    auto *text = find<QTextEdit>(tool, "textEdit");
    QTRY_VERIFY_WITH_TIMEOUT(text->toPlainText().contains(QStringLiteral("01AB7F")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingDatagrams(), 5000);
    QCOMPARE(listener.receiveDatagram().data(), QByteArray::fromHex("01ab7f"));

    // A large burst arrives whole and in order, in datagrams of at most 500 bytes.
    QByteArray burst;
    // For i = 37, 259 & 0xFF gives 3; the values repeat every 256 bytes, and 500 is not a multiple
    // of 256, so swapped datagrams would not compare equal.
    for (int i = 0; i < 20000; ++i) burst.append(static_cast<char>((i * 7) & 0xFF));
    far.write(burst);
    QVERIFY(far.waitForBytesWritten(5000));
    QByteArray forwarded;
    QElapsedTimer timer;
    timer.start();
    // Drains pending datagrams every 20 ms until every byte has arrived or 10 s have passed,
    // checking each datagram's size.
    while (forwarded.size() < burst.size() && timer.elapsed() < 10000) {
        QTest::qWait(20);
        while (listener.hasPendingDatagrams()) {
            const QByteArray d = listener.receiveDatagram().data();
            QVERIFY(d.size() <= 500);
            forwarded += d;
        }
    }
    QCOMPARE(forwarded.size(), burst.size());
    QVERIFY(forwarded == burst);

    find<QPushButton>(tool, "open_serial_port_btn")->click();
    QVERIFY(!tool.portOpen());
    QVERIFY(tool.forwarding());  // closing the port leaves forwarding as it was
}

// More blocks arrive than the receive box keeps (each read takes at most 500
// bytes, so 2.6 MB make more than 5000 lines): the box holds the newest 5000
// lines, whole and in order, and the oldest have gone.
void TestComTool::receiveBoxKeepsTheNewestLines()
{
    PtyPair pty;
    QVERIFY(pty.start());
    const QString a = pty.near, b = pty.far;

    frmComTool tool;
    tool.applyPortNames({a});
    find<QPushButton>(tool, "open_serial_port_btn")->click();
    QVERIFY(tool.portOpen());
    QSerialPort far;
    far.setPortName(b);
    QVERIFY(far.open(QIODevice::ReadWrite));

    // Bytes that do not repeat in step with the lines, so a lost or doubled
    // line cannot go unseen.
    QByteArray burst;
    // A linear congruential generator; only the top byte of each step is kept, since the low bits
    // of such a generator modulo 2^32 repeat over short periods.
    quint32 seed = 12345;
    for (int i = 0; i < 2600000; ++i) {
        seed = seed * 1103515245u + 12345u;
        burst.append(static_cast<char>(seed >> 24));
    }
    far.write(burst);

    auto *text = find<QTextEdit>(tool, "textEdit");
    // Two hex characters per byte, so 2600000 bytes give 5200000 expected characters.
    const QString expected = QString::fromLatin1(burst.toHex().toUpper());
    QString shown;
    QElapsedTimer timer;
    timer.start();
    // Done when the last bytes sent are the last shown; a loaded machine
    // takes minutes over the whole burst.
    do {
        QTest::qWait(100);
        // Newlines are dropped so the shown text can be matched as a suffix of the expected hex.
        shown = text->toPlainText().remove(QLatin1Char('\n'));
    } while (!(far.bytesToWrite() == 0 && !shown.isEmpty() && expected.endsWith(shown)) && timer.elapsed() < 180000);
    // The box has been trimmed to exactly its line limit.
    QCOMPARE(text->document()->blockCount(), frmComTool::kMaxReceiveLines);
    QVERIFY(expected.endsWith(shown));
    // Showing less than the whole burst proves that the oldest lines were dropped.
    QVERIFY(shown.size() < expected.size());
    // A read takes at most 500 bytes, which is 1000 hex characters, so no line may be longer than
    // that.
    for (const QString &line : text->toPlainText().split(QLatin1Char('\n')))
        QVERIFY(!line.isEmpty() && line.size() <= 1000);

    // Closes the port before the pseudo-terminals are torn down.
    find<QPushButton>(tool, "open_serial_port_btn")->click();
}

QTEST_MAIN(TestComTool)
#include "tst_comtool.moc"
