/*
 * Checks decodeBase64 on text in three ways: fixed vectors, random data of many lengths encoded by
 * Qt with and without padding, and text mixed with characters outside the alphabet. For the mixed
 * text, the result must equal QByteArray::fromBase64 applied to the same text as UTF-8.
 */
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
    void foreignCharactersAreSkipped_data();
    void foreignCharactersAreSkipped();
    void readsAsQtsDecoderOnNoisyText();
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
    // '+' and '/' are the alphabet's last two letters, with values 62 and 63.
    QTest::newRow("the last two letters") << "+/+/" << QByteArray::fromHex("fbffbf");
    QTest::newRow("all ones and zeros") << "////AAAA" << QByteArray::fromHex("ffffff000000");
    // 'h' carries bits beyond the single byte the padding allows; they are dropped, not rejected.
    QTest::newRow("leftover bits ignored") << "Zh==" << QByteArray("f");
}

void TestBase64Decoder::knownTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(decodeBase64(text), bytes);
}

void TestBase64Decoder::roundTripsEveryLength()
{
    // A fixed seed makes any failing length reproducible.
    QRandomGenerator random(42);
    QVector<int> lengths;
    // Lengths 0 to 70 hit every remainder modulo 3, and so every padding form, many times over.
    for (int n = 0; n <= 70; ++n)
        lengths << n;
    lengths << 1000 << 65537 << 1600000;
    for (int n : lengths) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        for (QByteArray::Base64Options options :
             {QByteArray::Base64Options(QByteArray::Base64Encoding), QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals}) {
            const QByteArray decoded = decodeBase64(QString::fromLatin1(bytes.toBase64(options)));
            QVERIFY2(decoded == bytes, qPrintable(QStringLiteral("length %1").arg(n)));
        }
    }
}

// Characters outside the alphabet are skipped and the letters left read as
// one stream, as Qt's own decoder reads them.
void TestBase64Decoder::foreignCharactersAreSkipped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("punctuation") << "Zm9v!YmFy" << QByteArray("foobar");
    QTest::newRow("line breaks") << "Zm9v\nYmFy\r\n" << QByteArray("foobar");
    QTest::newRow("spaces and tabs") << " Zm 9v\tYg== " << QByteArray("foob");
    QTest::newRow("url-safe letters") << "Zm-9_v" << QByteArray("foo");
    QTest::newRow("NUL") << QString(QStringLiteral("Zm9v")) + QChar(0) + QStringLiteral("YmFy") << QByteArray("foobar");
    QTest::newRow("latin-1 letter") << QStringLiteral("Zm\u00e99v") << QByteArray("foo");
    // The low byte of U+0141 is 0x41, the code of 'A', so a decoder that looked only at low bytes
    // would read a letter here.
    QTest::newRow("wide letter with the low byte of 'A'") << QStringLiteral("Zm9\u0141v") << QByteArray("foo");
    QTest::newRow("wide letter with the low byte of '+'") << QStringLiteral("\u042bZm9v") << QByteArray("foo");
    // Padding does not end decoding. The letters read as ZgZg, and those 24 bits give 0x66 0x06
    // 0x60.
    QTest::newRow("padding in the middle: one stream") << "Zg==Zg==" << QByteArray::fromHex("660660");
    QTest::newRow("padding first") << "=Zg=" << QByteArray("f");
    QTest::newRow("padding only") << "====" << QByteArray();
    // Six bits make no whole byte, so nothing comes out; the lone Y in the next row is dropped the
    // same way.
    QTest::newRow("one letter") << "Z" << QByteArray();
    QTest::newRow("one letter after whole groups") << "Zm9vY" << QByteArray("foo");
    QTest::newRow("nothing of the alphabet") << "!!!!" << QByteArray();
}

void TestBase64Decoder::foreignCharactersAreSkipped()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(decodeBase64(text), bytes);
    // In UTF-8 each non-ASCII character becomes bytes of 0x80 or above, none of them in the
    // alphabet. Qt therefore skips them, and the decoder under test must skip them too.
    QCOMPARE(decodeBase64(text), QByteArray::fromBase64(text.toUtf8()));
}

void TestBase64Decoder::readsAsQtsDecoderOnNoisyText()
{
    QRandomGenerator random(7);
    // The noise is whitespace, '=', the URL-safe letters, punctuation and three non-ASCII
    // characters.
    const QString noise = QStringLiteral(" \n\r\t=-_!.\u00e9\u0141\u042b");
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes(int(random.bounded(200)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        QString text = QString::fromLatin1(bytes.toBase64());
        // Inserts zero to five noise characters. Using size() + 1 lets one land after the last
        // letter.
        for (int k = int(random.bounded(6)); k > 0; --k)
            text.insert(int(random.bounded(text.size() + 1)), noise[int(random.bounded(noise.size()))]);
        QVERIFY2(decodeBase64(text) == QByteArray::fromBase64(text.toUtf8()), qPrintable(text));
    }
}

// No application object is needed, since the decoder works on plain strings.
QTEST_APPLESS_MAIN(TestBase64Decoder)
#include "tst_base64decoder.moc"
