/*
 * Exercises the wire codec and the Communication decoder built on it. Every record type
 * round-trips through encodeMsg and decodeMsg. Each received record is read back through its named
 * getter. Malformed frames decode to -2, while intact frames of an unknown type decode to -1.
 * Frames come from wire::encodeFrame; the malformed cases edit a good frame in place and reseal
 * the CRC-32 kept in its last four bytes, so only the edited field is wrong. filledRecord supplies
 * records that differ from their defaults, and forEachRecordType and received::forEach walk the
 * type lists at compile time.
 */
#include "communication.h"
#include "recordfiller.h"
#include "wirecodec.h"

#include <QtTest>

#include <functional>

namespace {

QByteArray frameOf(const std::string &s)
{
    // QByteArray takes an int size; the bytes are copied with any embedded zeros kept.
    return QByteArray(s.data(), static_cast<int>(s.size()));
}

template <class R> QByteArray encode(const R &r, int key)
{
    std::string out;
    // The key is narrowed to one byte, so 256 - 3 travels as 253 and comes back as -3 in
    // ugvKeySignExtends.
    wire::encodeFrame(r, static_cast<uint8_t>(key), out);
    return frameOf(out);
}

// Rewrites the CRC so a deliberately edited frame fails only on what was edited.
void resealCrc(QByteArray &frame)
{
    // The CRC covers everything but its own last four bytes and is written back low byte first,
    // where the decoder reads it.
    const uint32_t crc = wire::crc32(reinterpret_cast<const uint8_t *>(frame.constData()), static_cast<size_t>(frame.size() - 4));
    for (int i = 0; i < 4; ++i) frame[frame.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

void setPayloadLength(QByteArray &frame, uint32_t length)
{
    // The payload length sits in bytes 8 to 11, low byte first; the payload itself starts at byte
    // 12.
    for (int i = 0; i < 4; ++i) frame[8 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

// Decodes frame as the multicast loop does: copied into a whole receive
// buffer, no length given.
int decodeAsReceived(Communication &c, const QByteArray &frame)
{
    // A whole zero-filled buffer, so the decoder must take the frame's extent from its header and
    // not from the buffer's size.
    std::vector<char> buffer(Communication::kBufferSize, '\0');
    std::copy(frame.begin(), frame.end(), buffer.begin());
    return c.decodeMsg(buffer.data(), 2);
}

// Decodes a frame of the getter's type, then one of every other received
// type, and reads the first back through the getter; then a second frame of
// its type replaces it. The getter's type, R (Communication::*)() const,
// is itself checked: the record comes by value.
using GetterCheck = std::function<void(int wireType)>;
// R is deduced from the getter, so the same lambda body serves every row; it is built here and
// only run in the test function.
template <class R> GetterCheck readsBack(R (Communication::*getter)() const)
{
    return [getter](int wireType) {
        constexpr int kKey = 42;
        Communication c;
        const R first = filledRecord<R>();
        // The first decode must report the row's type number and record the frame's key.
        QCOMPARE(decodeAsReceived(c, encode(first, kKey)), wireType);
        QCOMPARE(c.getRecvID(), kKey);
        QVERIFY((c.*getter)() == first);
        // Decoding every other received type in between must leave this getter's record untouched.
        received::forEach([&](auto tag) {
            using Other = typename decltype(tag)::type;
            // The getter's own type is skipped, since decoding it would replace the record under
            // test.
            if constexpr (!std::is_same_v<Other, R>)
                QCOMPARE(decodeAsReceived(c, encode(filledRecord<Other>(), 1)), MsgTypeOf<Other>::value);
        });
        QVERIFY((c.*getter)() == first);
        const R second = filledRecord<R>(3, 2, 1000);
        // Different filling arguments must give a different record, or the replacement check below
        // would pass without showing anything.
        QVERIFY(second != first);
        QCOMPARE(decodeAsReceived(c, encode(second, kKey)), wireType);
        QVERIFY((c.*getter)() == second);
    };
}

}  // namespace

// Needed so the std::function can be a column in the data table.
Q_DECLARE_METATYPE(GetterCheck)

class TestWireCodec : public QObject
{
    Q_OBJECT
private slots:
    void roundTripEveryRecord();
    void receivedRecordsThroughTheirGetters_data();
    void receivedRecordsThroughTheirGetters();
    void goldenHeartbeat();
    void malformedFrames_data();
    void malformedFrames();
    void decodeFromBufferWithoutLength();
    void ugvKeySignExtends();
    void oversizedRecordRefused();
    void defaultRecordsAreEmpty();
    void copiesAreDeep();
    void writeFuzzSeeds();
};

void TestWireCodec::roundTripEveryRecord()
{
    int types = 0;
    forEachRecordType([&](auto blank) {
        using R = decltype(blank);
        const R original = filledRecord<R>();
        // A record equal to its default would let the round trip pass with every field lost, so
        // each type is checked for this.
        QVERIFY2(original != R{}, typeid(R).name());
        Communication c;
        // encodeMsg returns the frame length; it must equal the size of the frame that encodeFrame
        // builds directly.
        const int length = c.encodeMsg(1, original, 7);
        QVERIFY2(length > 0, typeid(R).name());
        const QByteArray bytes = encode(original, 7);
        QCOMPARE(bytes.size(), length);
        QCOMPARE(c.decodeMsg(bytes.constData(), bytes.size(), 1), MsgTypeOf<R>::value);
        QCOMPARE(c.getRecvID(), 7);
        // The three-argument decodeMsg is given the exact size; the decoded record must equal the
        // original field for field.
        QVERIFY2(c.decoded<R>() == original, typeid(R).name());
        ++types;
    });
    // Seventeen types are walked, so a type added to or dropped from the list fails here.
    QCOMPARE(types, 17);
}

// The decoder's interface as its callers know it: decodeMsg, getRecvID and
// the named getter of each received record, with the type numbers they rely on.
void TestWireCodec::receivedRecordsThroughTheirGetters_data()
{
    QTest::addColumn<int>("wireType");
    QTest::addColumn<GetterCheck>("check");
    QTest::newRow("UAVState") << 1 << readsBack(&Communication::getUAVState);
    QTest::newRow("TextInfo") << 3 << readsBack(&Communication::getTextInfo);
    QTest::newRow("GimbalState") << 4 << readsBack(&Communication::getGimbalState);
    QTest::newRow("VisionDiff") << 5 << readsBack(&Communication::getVisionDiff);
    QTest::newRow("Heartbeat") << 6 << readsBack(&Communication::getHeartbeat);
    QTest::newRow("UGVState") << 7 << readsBack(&Communication::getUGVState);
    QTest::newRow("MultiDetectionInfo") << 8 << readsBack(&Communication::getMultiDetectionInfo);
    QTest::newRow("UAVControlState") << 9 << readsBack(&Communication::getUAVControlState);
    QTest::newRow("SwarmCommand") << 101 << readsBack(&Communication::getSwarmCommand);
    QTest::newRow("UAVCommand") << 108 << readsBack(&Communication::getUAVCommand);
    QTest::newRow("ParamSettings") << 110 << readsBack(&Communication::getParamSettings);
}

void TestWireCodec::receivedRecordsThroughTheirGetters()
{
    QFETCH(int, wireType);
    QFETCH(GetterCheck, check);
    // Each row runs its own lambda with the type number callers rely on for that getter.
    check(wireType);
    // Every received record has its row.
    QCOMPARE(received::kKinds, 11);
}

void TestWireCodec::goldenHeartbeat()
{
    Heartbeat hb;
    hb.count = 7;
    hb.message = "CPUUsage:12.5,rosnode:/a";
    const QByteArray bytes = encode(hb, 1);
    const QByteArray expected = QByteArray::fromHex("564c010106000000200000000700000018000000") +
                                QByteArray("CPUUsage:12.5,rosnode:/a") + QByteArray::fromHex("c763f098");
    // The size and bytes are pinned, so any change to field order, widths, header or CRC shows up
    // here.
    QCOMPARE(bytes.size(), 48);
    QCOMPARE(bytes.toHex(), expected.toHex());

    Communication c;
    // The fixed bytes are decoded rather than the encoder's output, so the decoder is checked
    // apart from the encoder.
    QCOMPARE(c.decodeMsg(expected.constData(), expected.size(), 2), int(MSG_HEARTBEAT));
    QCOMPARE(c.getHeartbeat(), hb);
}

void TestWireCodec::malformedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("expected");

    // One intact TextInfo frame; every row below except the empty one is cut or edited from it.
    const QByteArray good = encode(filledRecord<TextInfo>(20), 2);
    auto edited = [&](auto edit) {
        QByteArray f = good;
        edit(f);
        return f;
    };

    QTest::newRow("empty") << QByteArray() << -2;
    // One byte short of the 12-byte header plus the 4-byte CRC.
    QTest::newRow("15 bytes") << good.left(15) << -2;
    // The CRC is resealed after the edit so the refusal can only come from the magic check; the
    // same holds for the version row.
    QTest::newRow("bad magic") << edited([](QByteArray &f) { f[0] = 'X'; resealCrc(f); }) << -2;
    QTest::newRow("bad version") << edited([](QByteArray &f) { f[2] = 2; resealCrc(f); }) << -2;
    // The last byte belongs to the CRC itself; it is not resealed, so the stored and computed
    // values disagree.
    QTest::newRow("crc mismatch") << edited([](QByteArray &f) { f[f.size() - 1] = static_cast<char>(f[f.size() - 1] ^ 1); }) << -2;
    // Byte 14 lies inside the payload; without a reseal the flipped bit is caught by the CRC.
    QTest::newRow("payload bit flip") << edited([](QByteArray &f) { f[14] = static_cast<char>(f[14] ^ 0x40); }) << -2;
    QTest::newRow("truncated") << good.left(good.size() - 1) << -2;
    // One extra byte makes the frame longer than its header's payload length says.
    QTest::newRow("trailing byte") << good + '\0' << -2;
    // The declared length is pushed beyond what the decoder accepts and resealed, so only the
    // declared size can cause the refusal.
    QTest::newRow("length over limit") << edited([](QByteArray &f) { setPayloadLength(f, 20000); resealCrc(f); }) << -2;
    QTest::newRow("string past payload") << edited([](QByteArray &f) {
        // TextInfo: timestamp(4) level(1) then message length.
        f[12 + 5] = static_cast<char>(0xFF);
        resealCrc(f);
    }) << -2;

    Heartbeat hb;
    hb.count = 1;
    QByteArray leftover = encode(hb, 1);
    // Three bytes are inserted before the CRC and the length is raised from 8 to 11, so size and
    // CRC agree but the Heartbeat fields leave three bytes unread.
    leftover.insert(leftover.size() - 4, QByteArray(3, 'x'));
    setPayloadLength(leftover, 8 + 3);
    resealCrc(leftover);
    QTest::newRow("bytes left over in payload") << leftover << -2;

    ParamSettings ps;
    ps.params.resize(1);
    QByteArray hugeList = encode(ps, 1);
    for (int i = 0; i < 4; ++i) hugeList[13 + i] = static_cast<char>(0xFF);  // element count 2^32-1
    resealCrc(hugeList);
    QTest::newRow("list count past payload") << hugeList << -2;

    MultiDetectionInfo mdi = filledRecord<MultiDetectionInfo>(0, 3);
    mdi.box_count = 2;
    // The encoded box count disagrees with the number of boxes actually encoded; a negative count
    // is refused in the same way.
    QTest::newRow("box_count differs from boxes") << encode(mdi, 1) << -2;
    mdi.box_count = -3;
    QTest::newRow("negative box_count") << encode(mdi, 1) << -2;

    QByteArray unknown = good;
    // Byte 4 holds the type number, and 55 is none the decoder knows. An otherwise intact frame
    // therefore gives -1, kept apart from -2 for a damaged one.
    unknown[4] = 55;
    resealCrc(unknown);
    QTest::newRow("unknown type, intact") << unknown << -1;
    QTest::newRow("intact") << good << int(MSG_TEXT_INFO);
}

void TestWireCodec::malformedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, expected);
    Communication c;
    // A previous good decode must not leak its sender id into a failure.
    const QByteArray ok = encode(Heartbeat{}, 9);
    // Sender id 9 is recorded first, so the check after a failure shows the id was reset and not
    // merely never set.
    QCOMPARE(c.decodeMsg(ok.constData(), ok.size(), 1), int(MSG_HEARTBEAT));
    QCOMPARE(c.decodeMsg(frame.constData(), frame.size(), 1), expected);
    // Only damaged frames must reset the id to 0; the unknown-type and intact rows are not checked
    // here.
    if (expected == -2) QCOMPARE(c.getRecvID(), 0);
}

void TestWireCodec::decodeFromBufferWithoutLength()
{
    // The two-argument form reads the length from the header of a full receive buffer.
    std::vector<char> buffer(Communication::kBufferSize, '\x55');
    const QByteArray f = encode(filledRecord<UAVState>(), 3);
    std::copy(f.begin(), f.end(), buffer.begin());
    Communication c;
    QCOMPARE(c.decodeMsg(buffer.data(), 1), int(MSG_UAV_STATE));
    QCOMPARE(c.getUAVState(), filledRecord<UAVState>());
    // Spoiling the first magic byte of the same buffer must make the two-argument form refuse it.
    buffer[0] = 0;
    QCOMPARE(c.decodeMsg(buffer.data(), 1), -2);
}

void TestWireCodec::ugvKeySignExtends()
{
    Communication c;
    const QByteArray f = encode(filledRecord<UGVState>(), 256 - 3);
    // The key travels as the byte 253, and the UGV state's key must come back as -3.
    QCOMPARE(static_cast<uint8_t>(f[3]), uint8_t(253));
    QCOMPARE(c.decodeMsg(f.constData(), f.size(), 1), int(MSG_UGV_STATE));
    QCOMPARE(c.getRecvID(), -3);
}

void TestWireCodec::oversizedRecordRefused()
{
    Communication c;
    ModeSelection m;
    m.shell_command.assign(wire::kMaxPayload, 'x');  // plus the other fields: too big
    QCOMPARE(c.encodeMsg(1, m, 1), -1);
    // A refused encode must queue nothing.
    QCOMPARE(c.pendingFrames(), size_t(0));
    // 15 more bytes of other fields bring the payload to exactly kMaxPayload, which is accepted
    // and yields a frame of kMaxFrame bytes.
    m.shell_command.resize(static_cast<size_t>(wire::kMaxPayload) - 15);  // exactly the limit
    QCOMPARE(c.encodeMsg(1, m, 1), wire::kMaxFrame);
    QCOMPARE(c.pendingFrames(), size_t(1));
}

void TestWireCodec::defaultRecordsAreEmpty()
{
    // Value-initialised: strings empty, numbers zero, flags false.
    const UAVState s{};
    QVERIFY(s.mode.empty() && s.extra_text.empty());
    QCOMPARE(s.stamp_sec, 0);
    QCOMPARE(s.battery_percetage, 0.0f);
    QVERIFY(!s.armed && !s.connected && !s.odom_valid);
    QCOMPARE(s.attitude_q[3], 0.0);
}

void TestWireCodec::copiesAreDeep()
{
    SwarmCommand a = filledRecord<SwarmCommand>(2000, 100);
    SwarmCommand b = a;
    QVERIFY(a == b);
    // The copy owns its own string and list storage, so changing a point of the copy must make the
    // two records compare unequal.
    QVERIFY(a.source.data() != b.source.data());
    QVERIFY(a.formation_points.data() != b.formation_points.data());
    b.formation_points[99].z += 1;
    QVERIFY(a != b);
}

// With STATION_FUZZ_CORPUS set, leaves one encoded frame of each record type
// there as seeds for the decoder fuzz target.
void TestWireCodec::writeFuzzSeeds()
{
    const QString dir = qEnvironmentVariable("STATION_FUZZ_CORPUS");
    // Skipped unless the variable is set, so ordinary runs write no files.
    if (dir.isEmpty()) QSKIP("STATION_FUZZ_CORPUS not set");
    forEachRecordType([&](auto blank) {
        using R = decltype(blank);
        // One seed per record type, named by its wire type number, so a later type overwrites
        // nothing.
        QFile f(dir + QStringLiteral("/seed-%1").arg(MsgTypeOf<R>::value));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encode(filledRecord<R>(8, 2), 3));
    });
}

QTEST_GUILESS_MAIN(TestWireCodec)
#include "tst_wirecodec.moc"
