#include "base64decoder.h"

#include <QRandomGenerator>
#include <QtTest>

class TestBase64Decoder : public QObject
{
    Q_OBJECT
private slots:
    void knownTexts_data();
    void knownTexts();
    void roundTripsEveryLength();
    void refusedTexts_data();
    void refusedTexts();
};

void TestBase64Decoder::knownTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // RFC 4648's vectors, padded and not.
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("f") << "Zg==" << QByteArray("f");
    QTest::newRow("fo") << "Zm8=" << QByteArray("fo");
    QTest::newRow("foo") << "Zm9v" << QByteArray("foo");
    QTest::newRow("foob") << "Zm9vYg==" << QByteArray("foob");
    QTest::newRow("fooba") << "Zm9vYmE=" << QByteArray("fooba");
    QTest::newRow("foobar") << "Zm9vYmFy" << QByteArray("foobar");
    QTest::newRow("f unpadded") << "Zg" << QByteArray("f");
    QTest::newRow("fooba unpadded") << "Zm9vYmE" << QByteArray("fooba");
    QTest::newRow("the last two letters") << "+/+/" << QByteArray::fromHex("fbffbf");
    QTest::newRow("all ones and zeros") << "////AAAA" << QByteArray::fromHex("ffffff000000");
    QTest::newRow("leftover bits ignored") << "Zh==" << QByteArray("f");
}

void TestBase64Decoder::knownTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QByteArray decoded("stale");
    QVERIFY(decodeBase64(text, &decoded));
    QCOMPARE(decoded, bytes);
}

void TestBase64Decoder::roundTripsEveryLength()
{
    QRandomGenerator random(42);
    QVector<int> lengths;
    for (int n = 0; n <= 70; ++n)
        lengths << n;
    lengths << 1000 << 65537 << 1600000;
    for (int n : lengths) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        for (QByteArray::Base64Options options :
             {QByteArray::Base64Options(QByteArray::Base64Encoding), QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals}) {
            QByteArray decoded;
            QVERIFY(decodeBase64(QString::fromLatin1(bytes.toBase64(options)), &decoded));
            QVERIFY2(decoded == bytes, qPrintable(QStringLiteral("length %1").arg(n)));
        }
    }
}

void TestBase64Decoder::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("punctuation") << "Zm9v!A==";
    QTest::newRow("space inside") << "Zm 9v";
    QTest::newRow("line break at the end") << "Zm9v\n";
    QTest::newRow("url-safe minus") << "Zm-v";
    QTest::newRow("url-safe underscore") << "Zm_v";
    QTest::newRow("NUL") << QString(QStringLiteral("Zm9v")) + QChar(0) + QStringLiteral("AAA");
    QTest::newRow("latin-1 letter") << QStringLiteral("Zm9\u00e9");
    QTest::newRow("wide letter with the low byte of 'A'") << QStringLiteral("Zm9\u0141");
    QTest::newRow("wide letter with the low byte of '+'") << QStringLiteral("\u042bm9v");
    QTest::newRow("padding short of four") << "Zg=";
    QTest::newRow("three padding signs") << "Z===";
    QTest::newRow("padding only") << "====";
    QTest::newRow("padding in the middle") << "Zg==Zg==";
    QTest::newRow("padding first") << "=Zg=";
    QTest::newRow("one letter") << "Z";
    QTest::newRow("one letter after whole groups") << "Zm9vY";
    QTest::newRow("bad letter in the last group") << "Zm9vY!";
}

void TestBase64Decoder::refusedTexts()
{
    QFETCH(QString, text);
    QByteArray decoded("stale");
    QVERIFY(!decodeBase64(text, &decoded));
    QVERIFY(decoded.isEmpty());
}

QTEST_APPLESS_MAIN(TestBase64Decoder)
#include "tst_base64decoder.moc"
