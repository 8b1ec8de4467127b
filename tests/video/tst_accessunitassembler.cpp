// When the pieces of an H.264 RTP stream reach the decoder and the recorder.

#include "accessunitassembler.h"

#include <QtTest>

namespace {

// "S<n>": a piece of n bytes that starts a NAL unit; "A<n>": one holding two
// whole units; "C<n>": a later fragment of a unit. "<pts>:" before a piece
// gives its presentation time (the last one holds otherwise).
std::vector<uint8_t> piece(QChar kind, int size)
{
    std::vector<uint8_t> bytes(size_t(size), 0xAB);
    if (kind != 'C') {
        bytes[0] = bytes[1] = bytes[2] = 0;
        bytes[3] = 1;
        bytes[4] = 0x41;
    }
    if (kind == 'A') {
        bytes[10] = bytes[11] = bytes[12] = 0;
        bytes[13] = 1;
    }
    return bytes;
}

// Feeds the pieces and writes, after each piece, what it let go: "d<n>" for
// n bytes to the decoder, "r<n>@<pts>" for a whole unit to the recorder.
QString run(AccessUnitAssembler *&assembler, const QString &pieces, QString *log)
{
    int64_t pts = 0;
    for (const QString &token : pieces.split(' ', Qt::SkipEmptyParts)) {
        QString kindAndSize = token;
        if (token.contains(':')) {
            pts = token.section(':', 0, 0).toLongLong();
            kindAndSize = token.section(':', 1);
        }
        const std::vector<uint8_t> bytes = piece(kindAndSize.at(0), kindAndSize.mid(1).toInt());
        *log += ' ' + kindAndSize;
        assembler->push(bytes.data(), bytes.size(), pts);
    }
    return log->trimmed();
}

// Two frames that teach the payloader's fragment sizes (full fragments of
// 1386 bytes behind a first one of 1391).
const QString kLearning = QStringLiteral("1:S6 S1391 C1386 C337 S1391 C1386 C900 "
                                         "2:S6 S1391 C1386 C512 S1391 C1386 C100");
const QString kLearningLog = QStringLiteral("S6 S1391 d6 C1386 C337 S1391 d3114 C1386 C900 d3677 "
                                            "S6 r6797@1 d6 S1391 C1386 C512 d3289 S1391 C1386 C100 d2877");

}  // namespace

class TestAccessUnitAssembler : public QObject
{
    Q_OBJECT
private slots:
    void handOver_data();
    void handOver();
    void mispredictionStopsEarlyHandOver();
    void decodingTimes_data();
    void decodingTimes();
};

void TestAccessUnitAssembler::handOver_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("predicting");

    QTest::newRow("unknown sizes: each unit waits for the next one")
        << "1:S6 S225 S1391 C1386 C337 2:S6"
        << "S6 S225 d6 S1391 d225 C1386 C337 S6 d3114 r3345@1" << false;
    QTest::newRow("several units in one payload go at once")
        << "1:A40 A60" << "A40 d40 A60 d60" << false;
    QTest::newRow("learned: a short last fragment ends its unit")
        << kLearning + " 3:S6 S1391 C1386 C337 4:S6"
        << kLearningLog + " S6 r6172@2 d6 S1391 C1386 C337 d3114 S6 r3120@3 d6" << true;
    QTest::newRow("learned: a unit shorter than a first fragment goes at once")
        << kLearning + " 3:S6 S225 S1390 S1391 C12 4:S6"
        << kLearningLog + " S6 r6172@2 d6 S225 d225 S1390 d1390 S1391 C12 d1403 S6 r3024@3 d6" << true;
    QTest::newRow("learned: a full-sized last fragment waits for the next unit")
        << kLearning + " 3:S6 S1391 C1386 4:S6"
        << kLearningLog + " S6 r6172@2 d6 S1391 C1386 S6 d2777 r2783@3 d6" << true;
    QTest::newRow("first fragments of different sizes: nothing is learned")
        << "1:S1391 C1386 C10 S1300 C1386 C10 S1200 C1386 C10 2:S6 S1391 C1386 C10"
        << "S1391 C1386 C10 S1300 d2787 C1386 C10 S1200 d2696 C1386 C10 S6 d2596 r8079@1 S1391 d6 C1386 C10"
        << false;
    QTest::newRow("first and later fragments that do not fit one payload size")
        << "1:S1391 C1300 C10 S1391 C1300 C10 S1391 C1300 C10 2:S100"
        << "S1391 C1300 C10 S1391 d2701 C1300 C10 S1391 d2701 C1300 C10 S100 d2701 r8103@1" << false;
    QTest::newRow("a fragment before any start is recorded, not decoded")
        << "1:C500 S100 2:S6" << "C500 S100 S6 d100 r600@1" << false;
}

void TestAccessUnitAssembler::handOver()
{
    QFETCH(QString, pieces);
    QFETCH(QString, expected);
    QFETCH(bool, predicting);
    QString log;
    auto *assembler = new AccessUnitAssembler(
        [&log](const uint8_t *, size_t size, int64_t) { log += QStringLiteral(" d%1").arg(size); },
        [&log](AccessUnitAssembler::AccessUnit &&unit) {
            log += QStringLiteral(" r%1@%2").arg(unit.data.size()).arg(unit.pts);
        });
    QCOMPARE(run(assembler, pieces, &log), expected);
    QCOMPARE(assembler->predicting(), predicting);
    QCOMPARE(assembler->mispredictions(), 0);
    delete assembler;
}

// A payloader that sends a short fragment in the middle of a unit: the unit
// went to the decoder incomplete once; its rest is kept from the decoder, the
// recorder still gets every byte, and no unit is handed over early again.
void TestAccessUnitAssembler::mispredictionStopsEarlyHandOver()
{
    QString log;
    std::vector<std::vector<uint8_t>> decoded;
    auto *assembler = new AccessUnitAssembler(
        [&](const uint8_t *data, size_t size, int64_t) {
            log += QStringLiteral(" d%1").arg(size);
            decoded.emplace_back(data, data + size);
        },
        [&log](AccessUnitAssembler::AccessUnit &&unit) {
            log += QStringLiteral(" r%1@%2").arg(unit.data.size()).arg(unit.pts);
        });
    run(assembler, kLearning, &log);
    QVERIFY(assembler->predicting());
    log.clear();
    decoded.clear();
    QCOMPARE(run(assembler, "3:S6 S1391 C1000 C1386 C200 4:S6 S1391 C1386 C337 5:S6", &log),
             QStringLiteral("S6 r6172@2 d6 S1391 C1000 d2391 C1386 C200 S6 r3983@3 "
                            "S1391 d6 C1386 C337 S6 d3114 r3120@4"));
    QCOMPARE(assembler->mispredictions(), 1);
    QVERIFY(!assembler->predicting());
    // What the decoder got of the cut unit starts with its start code.
    QCOMPARE(decoded.at(1).size(), size_t(2391));
    QCOMPARE(decoded.at(1).at(3), uint8_t(1));
    delete assembler;
}

void TestAccessUnitAssembler::decodingTimes_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QList<int>>("pts");
    QTest::addColumn<QList<int>>("dts");  // -1: none yet
    QTest::newRow("no reordering") << 0 << QList<int>{0, 3600, 7200} << QList<int>{0, 3600, 7200};
    QTest::newRow("one B-frame between references")
        << 1 << QList<int>{0, 3, 1, 2, 6, 4, 5} << QList<int>{-1, 0, 1, 2, 3, 4, 5};
    QTest::newRow("two frames of reordering")
        << 2 << QList<int>{0, 6, 2, 1, 4, 3, 5, 9, 7, 8} << QList<int>{-1, -1, 0, 1, 2, 3, 4, 5, 6, 7};
}

void TestAccessUnitAssembler::decodingTimes()
{
    QFETCH(int, depth);
    QFETCH(QList<int>, pts);
    QFETCH(QList<int>, dts);
    QList<int> got;
    AccessUnitAssembler assembler([](const uint8_t *, size_t, int64_t) {},
                                  [&got](AccessUnitAssembler::AccessUnit &&unit) {
                                      got << (unit.dts == AccessUnitAssembler::noTime ? -1 : int(unit.dts));
                                  });
    assembler.setReorderDepth(depth);
    const std::vector<uint8_t> bytes = piece('S', 20);
    for (int t : pts)
        assembler.push(bytes.data(), bytes.size(), t);
    assembler.flush();
    QCOMPARE(got, dts);
}

QTEST_GUILESS_MAIN(TestAccessUnitAssembler)
#include "tst_accessunitassembler.moc"
