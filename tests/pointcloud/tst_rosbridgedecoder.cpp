/*
 * Calls RosbridgeDecoder::decode on hand-built rosbridge texts and checks the flat float list it
 * returns for each topic kind. The cases are plain point clouds read by field offsets and point
 * step, compressed clouds built by CloudEncoder and unpacked by CloudCodec, vehicle and odometry
 * poses, and point lists. Defects in a message read as zeros or empty lists with ok still true,
 * while only unknown kinds report ok false. messageTopic, the quick scan for the top-level topic,
 * is checked against a full QJsonDocument parse wherever the text is valid JSON.
 */
#include "cloudcodec.h"
#include "cloudencoder.h"
#include "rosbridgedecoder.h"
#include "topickind.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString plainTopic = QStringLiteral("/uav1_ego_planner_node/grid_map/occupancy_inflate/reduce_the_frequency");
// The lower-case "/compressed" suffix is what routes a cloud to the compressed decoder;
// compressedWordIsCaseSensitive checks that other spellings are read as plain.
const QString compressedTopic = plainTopic + QStringLiteral("/compressed");

QString message(const QString &topic, const QString &msgJson)
{
    return QStringLiteral("{\"op\":\"publish\",\"topic\":\"%1\",\"msg\":%2}").arg(topic, msgJson);
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Raw float bytes in the host's byte order, four per value, for building cloud data fields.
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray out;
    for (float v : values)
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    return out;
}

// Returns a copy with sizeof(T) bytes at offset replaced by the raw bytes of value, so a single
// field of a good stream can be corrupted.
template <typename T>
QByteArray overwritten(QByteArray bytes, int offset, T value)
{
    return bytes.replace(offset, int(sizeof value), reinterpret_cast<const char *>(&value), int(sizeof value));
}

// Points as sorted (x, y, z) triples, so clouds in octree order compare.
QVector<QVector3D> sortedPoints(const QVector<float> &values, int stride)
{
    QVector<QVector3D> points;
    // The i + 2 bound stops before an incomplete trailing point; the stride lets input with three
    // floats per point be compared with the decoder's four.
    for (int i = 0; i + 2 < values.size(); i += stride)
        points.append(QVector3D(values[i], values[i + 1], values[i + 2]));
    // Lexicographic order on x, then y, then z, so two lists with the same points in any order
    // sort alike.
    std::sort(points.begin(), points.end(), [](const QVector3D &a, const QVector3D &b) {
        return std::make_tuple(a.x(), a.y(), a.z()) < std::make_tuple(b.x(), b.y(), b.z());
    });
    return points;
}

} // namespace

class TestRosbridgeDecoder : public QObject
{
    Q_OBJECT
private slots:
    void plainCloud_data();
    void plainCloud();
    void compressedCloudRoundTrip();
    void compressedWordIsCaseSensitive();
    void corruptCompressedCloudsAreRefusedQuickly_data();
    void corruptCompressedCloudsAreRefusedQuickly();
    void vehiclePose_data();
    void vehiclePose();
    void pointLists();
    void odomPose();
    void defectsReadAsDefaults_data();
    void defectsReadAsDefaults();
    void kindsWithoutParser();
    void messageTopic_data();
    void messageTopic();
};

void TestRosbridgeDecoder::plainCloud_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QVector<float>>("expected");

    // Three points of four floats, 48 bytes; the 9 in each fourth slot is never read, since
    // decoded points always carry 0 there.
    const QByteArray three = floats({1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9});
    // With no fields and a step of 0, the defaults apply: a 16-byte step and x, y, z at offsets 0,
    // 4 and 8, so 48 / 16 gives 3 points.
    QTest::newRow("no fields, step 0: 48 bytes, 3 points")
        << QStringLiteral("{\"fields\":[],\"point_step\":0,\"data\":\"%1\"}").arg(base64(three))
        << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    // 50 / 16 gives 3 whole points with 2 bytes left over, which are dropped.
    QTest::newRow("50 bytes: trailing 2 ignored")
        << QStringLiteral("{\"data\":\"%1\"}").arg(base64(three + QByteArray(2, 'x')))
        << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    QTest::newRow("data written with JSON escapes")
        << QStringLiteral("{\"data\":\"%1\"}").arg(base64(three).replace(QLatin1String("A"), QLatin1String("\\u0041")))
        << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    // Two points of 32 bytes each; the zeros fill each point's unused tail.
    const QByteArray wide = floats({1, 2, 3, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0});
    QTest::newRow("step 32 over 64 bytes")
        << QStringLiteral("{\"fields\":[{\"offset\":0},{\"offset\":4},{\"offset\":8}],\"point_step\":32,"
                          "\"data\":\"%1\"}").arg(base64(wide))
        << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0};
    // x is read at offset 8, y at 0 and z at 4, so the bytes 1, 2, 3 become (3, 1, 2).
    QTest::newRow("fields in another order")
        << QStringLiteral("{\"fields\":[{\"offset\":8},{\"offset\":0},{\"offset\":4}],\"point_step\":12,"
                          "\"data\":\"%1\"}").arg(base64(floats({1, 2, 3})))
        << QVector<float>{3, 1, 2, 0};
}

void TestRosbridgeDecoder::plainCloud()
{
    QFETCH(QString, msg);
    QFETCH(QVector<float>, expected);
    // Both cloud kinds decode plain data alike.
    for (int kind : {GridMapCloud, OctomapCloud}) {
        const DecodedMessage decoded = RosbridgeDecoder::decode(message(plainTopic, msg), kind);
        QVERIFY2(decoded.ok && decoded.note.isEmpty(), qPrintable(decoded.note));
        QCOMPARE(decoded.values, expected);
    }
}

void TestRosbridgeDecoder::compressedCloudRoundTrip()
{
    // 500 points on a 10 x 10 x 5 lattice with 0.5 spacing: i % 10, i / 10 % 10, and i / 100 from
    // 0 to 4.
    QVector<float> xyz;
    for (int i = 0; i < 500; ++i)
        xyz << float(i % 10) * 0.5f << float(i / 10 % 10) * 0.5f << float(i / 100) * 0.5f;
    const QByteArray compressed = CloudEncoder::compress(xyz);
    // The compressed stream must be smaller than the 1500 raw floats (6000 bytes).
    QVERIFY(compressed.size() < xyz.size() * 4);

    const DecodedMessage decoded =
        RosbridgeDecoder::decode(CloudEncoder::cloudMessage(compressedTopic, compressed), OctomapCloud);
    QVERIFY2(decoded.ok && decoded.note.isEmpty(), qPrintable(decoded.note));
    // Every point comes back with four floats, the fourth 0.
    QCOMPARE(decoded.values.size(), 500 * 4);
    for (int i = 3; i < decoded.values.size(); i += 4)
        QCOMPARE(decoded.values[i], 0.0f);
    // The decoder returns points in another order, so both sides are sorted before they are
    // compared within 0.01.
    const QVector<QVector3D> got = sortedPoints(decoded.values, 4);
    const QVector<QVector3D> want = sortedPoints(xyz, 3);
    for (int i = 0; i < want.size(); ++i)
        QVERIFY2((got[i] - want[i]).length() < 0.01f, qPrintable(QStringLiteral("point %1").arg(i)));
}

void TestRosbridgeDecoder::compressedWordIsCaseSensitive()
{
    // Plain 16-byte records for a single point, not a compressed stream.
    const QByteArray records = CloudEncoder::records({1, 2, 3});
    const DecodedMessage plain = RosbridgeDecoder::decode(
        CloudEncoder::cloudMessage(plainTopic + QStringLiteral("/Compressed"), records), GridMapCloud);
    // With a capitalised suffix the topic counts as plain, so the records decode as one point.
    QVERIFY(plain.ok);
    QCOMPARE(plain.values, (QVector<float>{1, 2, 3, 0}));
    // The same plain records on a compressed topic are no compressed stream:
    // the decoder refuses them and the layer is cleared.
    const DecodedMessage refused =
        RosbridgeDecoder::decode(CloudEncoder::cloudMessage(compressedTopic, records), GridMapCloud);
    // ok stays true: a refused stream yields an empty cloud plus a note, not a failed decode.
    QVERIFY(refused.ok);
    QVERIFY(refused.values.isEmpty());
    QVERIFY(!refused.note.isEmpty());
}

void TestRosbridgeDecoder::corruptCompressedCloudsAreRefusedQuickly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A valid stream of three points; each row below changes it by one defect.
    const QByteArray good = CloudEncoder::compress({1, 2, 3, 4, 5, 6, 1.5f, 2.5f, 3.5f});
    QTest::newRow("plain records") << CloudEncoder::records({1, 2, 3, 4, 5, 6});
    // Seven junk bytes in front: the stream header is not where the decoder looks for it.
    QTest::newRow("header later in the stream") << QByteArray(7, 'x') + good;
    QTest::newRow("header only") << good.left(20);
    QTest::newRow("truncated after the header") << good.left(110);
    QTest::newRow("truncated in the data") << good.left(good.size() - 3);
    // Single bytes or fields at fixed offsets of the good stream are overwritten with the value
    // each row's name describes.
    QByteArray prediction = good;
    prediction[24] = 0;
    QTest::newRow("prediction frame") << prediction;
    QTest::newRow("absurd point count") << overwritten(good, 27, ~quint64(0));
    QTest::newRow("zero octree resolution") << overwritten(good, 35, 0.0);
    QTest::newRow("bounding box upside down") << overwritten(good, 52, 1e9);
    QTest::newRow("absurd tree size") << overwritten(good, 100, quint64(1) << 40);
}

void TestRosbridgeDecoder::corruptCompressedCloudsAreRefusedQuickly()
{
    // The codec must refuse each stream and say why.
    QFETCH(QByteArray, bytes);
    QByteArray records;
    QString error;
    QVERIFY(!CloudCodec::decompress(bytes, &records, &error));
    QVERIFY(!error.isEmpty());
    // The points decoded before the fault, if any, are still handed over.
    QCOMPARE(records.size() % 16, 0);
    // decode hands over whatever the codec recovered, four floats per 16-byte record, and passes
    // the codec's error on as its note.
    const DecodedMessage decoded =
        RosbridgeDecoder::decode(CloudEncoder::cloudMessage(compressedTopic, bytes), GridMapCloud);
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.values.size(), records.size() / 16 * 4);
    QCOMPARE(decoded.note, error);
}

void TestRosbridgeDecoder::vehiclePose_data()
{
    QTest::addColumn<double>("theta");
    QTest::newRow("identity") << 0.0;
    QTest::newRow("quarter turn") << M_PI / 2;
    QTest::newRow("negative") << -2.0;
}

void TestRosbridgeDecoder::vehiclePose()
{
    QFETCH(double, theta);
    // A yaw-only orientation: z = sin(theta / 2), w = cos(theta / 2), written with 17 significant
    // digits so the doubles are read back exactly.
    const QString msg = QStringLiteral("{\"pose\":{\"position\":{\"x\":1.5,\"y\":-2,\"z\":0.25},"
                                       "\"orientation\":{\"x\":0,\"y\":0,\"z\":%1,\"w\":%2}}}")
                            .arg(std::sin(theta / 2), 0, 'g', 17)
                            .arg(std::cos(theta / 2), 0, 'g', 17);
    const DecodedMessage decoded = RosbridgeDecoder::decode(message(QStringLiteral("/mesh"), msg), VehicleMeshPose);
    QVERIFY2(decoded.ok && decoded.note.isEmpty(), qPrintable(decoded.note));
    QCOMPARE(decoded.values.size(), 6);
    QCOMPARE(decoded.values[0], 1.5f);
    QCOMPARE(decoded.values[1], -2.0f);
    QCOMPARE(decoded.values[2], 0.25f);
    // Adding 1 makes QCOMPARE's relative float comparison usable for values that should be 0.
    QCOMPARE(decoded.values[3] + 1.0f, 1.0f);
    QCOMPARE(decoded.values[4] + 1.0f, 1.0f);
    // The yaw comes back as theta itself; the -2.0 row checks that a negative angle stays
    // negative.
    QVERIFY(std::abs(decoded.values[5] - theta) < 1e-5);
}

void TestRosbridgeDecoder::pointLists()
{
    const DecodedMessage path = RosbridgeDecoder::decode(
        message(QStringLiteral("/p"), QStringLiteral("{\"points\":[{\"x\":1,\"y\":2,\"z\":3},{\"x\":-4,\"y\":5.5,"
                                                     "\"z\":6,\"extra\":true}]}")),
        OptimalList);
    // Extra keys in a point are ignored; each point contributes x, y, z in list order.
    QVERIFY(path.ok);
    QCOMPARE(path.values, (QVector<float>{1, 2, 3, -4, 5.5f, 6}));

    const DecodedMessage empty =
        RosbridgeDecoder::decode(message(QStringLiteral("/p"), QStringLiteral("{\"points\":[]}")), OptimalList);
    // An empty list is a valid, empty result.
    QVERIFY(empty.ok);
    QVERIFY(empty.values.isEmpty());

    const DecodedMessage trajectory = RosbridgeDecoder::decode(
        message(QStringLiteral("/t"),
                QStringLiteral("{\"header\":{},\"poses\":[{\"pose\":{\"position\":{\"x\":7,\"y\":8,\"z\":9},"
                               "\"orientation\":{\"w\":1}}}]}")),
        Trajectory);
    // Only each pose's position is taken; the header and the orientation are ignored.
    QVERIFY(trajectory.ok);
    QCOMPARE(trajectory.values, (QVector<float>{7, 8, 9}));
}

void TestRosbridgeDecoder::odomPose()
{
    const DecodedMessage decoded = RosbridgeDecoder::decode(
        message(QStringLiteral("/odom"),
                QStringLiteral("{\"pose\":{\"pose\":{\"position\":{\"x\":1,\"y\":2,\"z\":3},"
                               "\"orientation\":{\"x\":0.1,\"y\":0.2,\"z\":0.3,\"w\":0.4}},\"covariance\":[]}}")),
        OdomPose);
    // The odometry pose lies one level deeper, under pose.pose; position comes first, then the
    // orientation x, y, z, w.
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.values, (QVector<float>{1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f}));
}

// Every defect of a message degrades to defaults: absent, null or
// non-number values read 0, missing objects and lists read empty, and an
// empty cloud or path is handed over, clearing its layer. No offset or step
// reads outside the cloud's bytes.
void TestRosbridgeDecoder::defectsReadAsDefaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<float>>("expected");
    // A publish frame on the plain topic with only the body left open for each row.
    const QString cloud = QStringLiteral("{\"op\":\"publish\",\"topic\":\"%1\",\"msg\":%2}").arg(plainTopic);
    const QByteArray six = floats({1, 2, 3, 4, 5, 6});
    const QString data12 = base64(floats({1, 2, 3}));
    const QString data24 = base64(six);
    const QVector<float> none;
    const QVector<float> pose0(6, 0.0f);
    const QVector<float> odom0(7, 0.0f);
    // Builds a three-entry fields list with the given offsets for x, y and z.
    const auto fields = [](int x, int y, int z) {
        return QStringLiteral("\"fields\":[{\"offset\":%1},{\"offset\":%2},{\"offset\":%3}]").arg(x).arg(y).arg(z);
    };

    // 15 bytes is one short of the 16-byte default step, so there is no whole point.
    QTest::newRow("cloud: 15 bytes, short of a point")
        << cloud.arg(QStringLiteral("{\"fields\":[],\"point_step\":0,\"data\":\"%1\"}").arg(base64(QByteArray(15, 'a'))))
        << int(GridMapCloud) << none;
    QTest::newRow("cloud: empty body") << cloud.arg(QStringLiteral("{}")) << int(GridMapCloud) << none;
    QTest::newRow("cloud: empty data") << cloud.arg(QStringLiteral("{\"data\":\"\"}")) << int(OctomapCloud) << none;
    QTest::newRow("cloud: data a number") << cloud.arg(QStringLiteral("{\"data\":12}")) << int(GridMapCloud) << none;
    QTest::newRow("cloud: data of the wrong member")
        << cloud.arg(QStringLiteral("{\"header\":{\"data\":\"%1\"}}").arg(data12)) << int(GridMapCloud) << none;
    QTest::newRow("cloud: not JSON") << QStringLiteral("{\"topic\":") << int(GridMapCloud) << none;
    QTest::newRow("cloud: broken JSON around good data")
        << cloud.arg(QStringLiteral("{\"data\":\"%1\",}").arg(data12)) << int(GridMapCloud) << none;
    QTest::newRow("cloud: no base64 letter") << cloud.arg(QStringLiteral("{\"data\":\"!!!!\"}")) << int(OctomapCloud)
                                             << none;
    // The escaped line break ends up inside the base64 text and is skipped, so 24 bytes decode
    // into two 12-byte points.
    QTest::newRow("cloud: escaped line break in data")
        << cloud.arg(QStringLiteral("{\"point_step\":12,\"data\":\"%1\\n%2\"}").arg(data24.left(16), data24.mid(16)))
        << int(GridMapCloud) << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0};
    // 12 bytes make 16 base64 letters with no padding, so the blank between two copies is skipped
    // and 24 bytes decode into the same point twice.
    QTest::newRow("cloud: a blank inside data")
        << cloud.arg(QStringLiteral("{\"point_step\":12,\"data\":\"%1 %2\"}").arg(data12, data12))
        << int(GridMapCloud) << QVector<float>{1, 2, 3, 0, 1, 2, 3, 0};
    // x is read at offset 4 while y and z default to 0: first point (2, 1, 1), second from byte 12
    // on (5, 4, 4).
    QTest::newRow("cloud: one field: y and z at offset 0")
        << cloud.arg(QStringLiteral("{\"fields\":[{\"offset\":4}],\"point_step\":12,\"data\":\"%1\"}").arg(data24))
        << int(GridMapCloud) << QVector<float>{2, 1, 1, 0, 5, 4, 4, 0};
    QTest::newRow("cloud: fields not a list: default offsets")
        << cloud.arg(QStringLiteral("{\"fields\":{},\"point_step\":12,\"data\":\"%1\"}").arg(data12))
        << int(GridMapCloud) << QVector<float>{1, 2, 3, 0};
    QTest::newRow("cloud: offset a string reads 0")
        << cloud.arg(QStringLiteral("{\"fields\":[{\"offset\":\"8\"},{\"offset\":4},{\"offset\":8}],"
                                    "\"point_step\":12,\"data\":\"%1\"}").arg(data12))
        << int(GridMapCloud) << QVector<float>{1, 2, 3, 0};
    // With x at -4, the point at byte 0 is skipped; the point at 12 reads x at 20, y at 16 and z
    // at 20... that is, x = 3 from byte 8, y = 5 from byte 16, z = 6 from byte 20.
    QTest::newRow("cloud: negative offset skips the first point")
        << cloud.arg(QStringLiteral("{%1,\"point_step\":12,\"data\":\"%2\"}").arg(fields(-4, 4, 8), data24))
        << int(GridMapCloud) << QVector<float>{3, 5, 6, 0};
    QTest::newRow("cloud: very negative offset")
        << cloud.arg(QStringLiteral("{%1,\"point_step\":12,\"data\":\"%2\"}").arg(fields(0, INT_MIN, 8), data24))
        << int(GridMapCloud) << none;
    // z at offset 12 reads the 4 for the first point; for the second, byte 24 is past the 24
    // bytes, so it is skipped.
    QTest::newRow("cloud: offset past the point skips the last")
        << cloud.arg(QStringLiteral("{%1,\"point_step\":12,\"data\":\"%2\"}").arg(fields(0, 4, 12), data24))
        << int(GridMapCloud) << QVector<float>{1, 2, 4, 0};
    QTest::newRow("cloud: offset past the data")
        << cloud.arg(QStringLiteral("{%1,\"data\":\"%2\"}").arg(fields(0, 4, 1000), data24)) << int(GridMapCloud)
        << none;
    QTest::newRow("cloud: largest offset")
        << cloud.arg(QStringLiteral("{%1,\"point_step\":1,\"data\":\"%2\"}").arg(fields(0, 4, INT_MAX), data24))
        << int(GridMapCloud) << none;
    // 4294967304 is 2^32 + 8 and does not fit an int, so it reads 0 and z repeats x's 1.
    QTest::newRow("cloud: offset beyond int reads 0")
        << cloud.arg(QStringLiteral("{\"fields\":[{\"offset\":0},{\"offset\":4},{\"offset\":4294967304}],"
                                    "\"point_step\":12,\"data\":\"%1\"}").arg(data12))
        << int(GridMapCloud) << QVector<float>{1, 2, 1, 0};
    // With a 4-byte step, points start at bytes 0, 4, 8 and 12; a start of 16 would need byte 24
    // for z, so there are four points.
    QTest::newRow("cloud: step smaller than the offsets")
        << cloud.arg(QStringLiteral("{\"point_step\":4,\"data\":\"%1\"}").arg(data24)) << int(OctomapCloud)
        << QVector<float>{1, 2, 3, 0, 2, 3, 4, 0, 3, 4, 5, 0, 4, 5, 6, 0};
    // Unlike an offset string, a numeric string step is taken as 12; a 0 would give the default 16
    // and only one point from 24 bytes.
    QTest::newRow("cloud: step a numeric string")
        << cloud.arg(QStringLiteral("{\"point_step\":\"12\",\"data\":\"%1\"}").arg(data24)) << int(GridMapCloud)
        << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0};
    // 11.5 rounds to 12, so the second point starts at byte 12 as it should.
    QTest::newRow("cloud: fractional step rounds")
        << cloud.arg(QStringLiteral("{\"point_step\":11.5,\"data\":\"%1\"}").arg(data24)) << int(GridMapCloud)
        << QVector<float>{1, 2, 3, 0, 4, 5, 6, 0};
    QTest::newRow("cloud: negative step wraps past the data")
        << cloud.arg(QStringLiteral("{\"point_step\":-16,\"data\":\"%1\"}").arg(data24)) << int(GridMapCloud) << none;
    // 1e300 reads 0, which selects the default 16-byte step, so the 16 bytes give one point.
    QTest::newRow("cloud: step beyond 64 bits reads 0, so 16")
        << cloud.arg(QStringLiteral("{\"point_step\":1e300,\"data\":\"%1\"}").arg(base64(floats({1, 2, 3, 9})))) << int(GridMapCloud)
        << QVector<float>{1, 2, 3, 0};
    QTest::newRow("cloud: largest step")
        << cloud.arg(QStringLiteral("{\"point_step\":4294967295,\"data\":\"%1\"}").arg(data24)) << int(GridMapCloud)
        << none;
    QTest::newRow("pose: empty body") << message(QStringLiteral("/m"), QStringLiteral("{}")) << int(VehicleMeshPose)
                                      << pose0;
    QTest::newRow("pose: not JSON") << QStringLiteral("garbage") << int(VehicleMeshPose) << pose0;
    QTest::newRow("pose: msg a string") << QStringLiteral("{\"topic\":\"/m\",\"msg\":\"x\"}") << int(VehicleMeshPose)
                                        << pose0;
    QTest::newRow("pose: no orientation")
        << message(QStringLiteral("/m"), QStringLiteral("{\"pose\":{\"position\":{\"x\":1,\"y\":2,\"z\":3}}}"))
        << int(VehicleMeshPose) << QVector<float>{1, 2, 3, 0, 0, 0};
    QTest::newRow("pose: coordinate a string, null or missing")
        << message(QStringLiteral("/m"), QStringLiteral("{\"pose\":{\"position\":{\"x\":\"1\",\"y\":null},"
                                                        "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}"))
        << int(VehicleMeshPose) << pose0;
    QTest::newRow("pose: position null")
        << message(QStringLiteral("/m"), QStringLiteral("{\"pose\":{\"position\":null,"
                                                        "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}"))
        << int(VehicleMeshPose) << pose0;
    // Doubles narrowed to float: 1e300 becomes infinity and -1e-300 becomes -0.
    QTest::newRow("pose: narrowed to float")
        << message(QStringLiteral("/m"), QStringLiteral("{\"pose\":{\"position\":{\"x\":0.1,\"y\":1e300,\"z\":-1e-300},"
                                                        "\"orientation\":{\"w\":1}}}"))
        << int(VehicleMeshPose) << QVector<float>{0.1f, float(qInf()), -0.0f, 0, 0, 0};
    QTest::newRow("path: points missing") << message(QStringLiteral("/p"), QStringLiteral("{}")) << int(OptimalList)
                                          << none;
    QTest::newRow("path: points an object")
        << message(QStringLiteral("/p"), QStringLiteral("{\"points\":{\"x\":1}}")) << int(OptimalList) << none;
    // List entries that are not objects still count as points, with every coordinate 0.
    QTest::newRow("path: a number and a string: two points at the origin")
        << message(QStringLiteral("/p"), QStringLiteral("{\"points\":[1,\"a\"]}")) << int(OptimalList)
        << QVector<float>(6, 0.0f);
    QTest::newRow("path: point without z")
        << message(QStringLiteral("/p"), QStringLiteral("{\"points\":[{\"x\":1,\"y\":2}]}")) << int(OptimalList)
        << QVector<float>{1, 2, 0};
    QTest::newRow("trajectory: pose without position")
        << message(QStringLiteral("/t"), QStringLiteral("{\"poses\":[{\"pose\":{}}]}")) << int(Trajectory)
        << QVector<float>{0, 0, 0};
    QTest::newRow("trajectory: not JSON") << QStringLiteral("[1,") << int(Trajectory) << none;
    // A position directly under pose is not read for odometry, so all seven values are 0.
    QTest::newRow("odom: position directly under pose")
        << message(QStringLiteral("/o"), QStringLiteral("{\"pose\":{\"position\":{\"x\":1,\"y\":2,\"z\":3},"
                                                        "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}"))
        << int(OdomPose) << odom0;
    QTest::newRow("odom: empty body") << message(QStringLiteral("/o"), QStringLiteral("{}")) << int(OdomPose) << odom0;
}

void TestRosbridgeDecoder::defectsReadAsDefaults()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QVector<float>, expected);
    const DecodedMessage decoded = RosbridgeDecoder::decode(text, kind);
    // Every row decodes with ok true; pose kinds always give their full length of values, while
    // clouds and lists may come back empty.
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.values, expected);
}

void TestRosbridgeDecoder::kindsWithoutParser()
{
    // These kind values have no parser: ok is false, there is a note, and no values are returned.
    for (int kind : {0, 7, -1}) {
        const DecodedMessage decoded = RosbridgeDecoder::decode(message(QStringLiteral("/p"), QStringLiteral("{}")), kind);
        QVERIFY(!decoded.ok);
        QVERIFY(!decoded.note.isEmpty());
        QVERIFY(decoded.values.isEmpty());
    }
}

void TestRosbridgeDecoder::messageTopic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topic");
    // messageTopic must find the top-level topic wherever it sits, past bodies of any size and
    // nesting.
    QTest::newRow("rosbridge order") << R"({"op":"publish","topic":"/a/b","msg":{"data":"AAAA"}})" << "/a/b";
    QTest::newRow("after a large body") << R"({"msg":{"fields":[{"offset":0},{"offset":4}],"data":")"
                                               + QString(100000, QLatin1Char('A')) + R"("},"op":"publish","topic":"/c"})"
                                        << "/c";
    // Escaped quotes and backslashes inside skipped strings must not end a string early, and
    // brackets inside strings must not change the nesting.
    QTest::newRow("brackets, quotes and backslashes in skipped strings")
        << R"({"msg":{"s":"}]\"{[","t":"a\\","u":"\\\"},","n":[1,{"x":"]"}]},"topic":"/d"})" << "/d";
    QTest::newRow("numbers and literals before it")
        << R"({"a":1.5e3,"b":true,"c":null,"d":-2,"topic":"/e"})" << "/e";
    QTest::newRow("white space everywhere") << "\n { \"op\" : \"publish\" ,\r\n\t\"topic\" : \"/f\" } " << "/f";
    QTest::newRow("escaped value") << R"({"topic":"\/g\/h\u0041"})" << "/g/hA";
    QTest::newRow("escaped key") << R"({"\u0074opic":"/i"})" << "/i";
    // A topic nested in msg, a topic that is not a string, or text that is not a complete object
    // all give an empty result.
    QTest::newRow("topic inside msg only") << R"({"msg":{"topic":"/inner"}})" << "";
    QTest::newRow("topic a number") << R"({"topic":5})" << "";
    QTest::newRow("topic an object") << R"({"topic":{"name":"/j"}})" << "";
    QTest::newRow("topic null") << R"({"topic":null})" << "";
    QTest::newRow("no topic") << R"({"op":"status","level":"error","msg":"unknown"})" << "";
    QTest::newRow("array") << R"(["/a"])" << "";
    QTest::newRow("garbage") << "garbage" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("cut inside a skipped string") << R"({"msg":{"data":"AAAA)" << "";
    QTest::newRow("cut inside the topic") << R"({"topic":"/unfinished)" << "";
    // Texts that fail the full parse give an empty topic as well, even when a topic follows.
    QTest::newRow("missing colon") << R"({"msg" {},"topic":"/k"})" << "";
}

void TestRosbridgeDecoder::messageTopic()
{
    QFETCH(QString, text);
    QFETCH(QString, topic);
    // The quick scan must return the expected topic, an empty string meaning none.
    QCOMPARE(RosbridgeDecoder::messageTopic(text), topic);
    // Where the text is JSON, the full parse reads the same topic.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // fromJson returns a null document on invalid text, so the cross-check only runs for
    // well-formed rows; for the array row, object() is empty and the topic reads empty too.
    if (!document.isNull())
        QCOMPARE(document.object().value(QLatin1String("topic")).toString(), topic);
}

// No widgets are involved, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestRosbridgeDecoder)
#include "tst_rosbridgedecoder.moc"
