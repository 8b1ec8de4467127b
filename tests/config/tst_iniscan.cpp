// The scan of an INI file's text against Qt's own reader: names read as Qt
// reads them, lines split where Qt splits them, and a sound text that Qt
// reads line by line and can write again.
#include "iniscan.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct QtReading {
    QSet<QString> keys;
    bool writable = false;  // a write merged into the file reports no error
};

enum class Write { No, Try };

QtReading readByQt(const QTemporaryDir &dir, const QByteArray &text, Write write = Write::No)
{
    static int files = 0;
    // A new name each time: QSettings caches what it read of a file.
    const QString path = dir.filePath(QStringLiteral("scan%1.ini").arg(files++));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    if (write == Write::Try) {
        settings.setValue(QStringLiteral("written/by"), 1);
        settings.sync();
    }
    return {QSet<QString>(keys.cbegin(), keys.cend()), settings.status() == QSettings::NoError};
}

QSet<QString> keysOf(const IniScan &scan)
{
    QSet<QString> keys;
    for (const IniScan::Group &group : scan.groups)
        for (const QString &key : group.keys)
            keys.insert(group.prefix + key);
    return keys;
}

} // namespace

class TestIniScan : public QObject
{
    Q_OBJECT
private slots:
    void namesAsQtReadsThem_data();
    void namesAsQtReadsThem();
    void valuesThatRunOn_data();
    void valuesThatRunOn();
    void linesAsQtReadsThem();
};

void TestIniScan::namesAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QByteArray("Robot0Ip") << QStringLiteral("Robot0Ip");
    QTest::newRow("backslash is a slash") << QByteArray("a\\b") << QStringLiteral("a/b");
    QTest::newRow("raw UTF-8 bytes are Latin-1 characters") << QByteArray("\xe4\xb8\xad") << QStringLiteral("\u00e4\u00b8\u00ad");
    QTest::newRow("raw high byte") << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9");
    QTest::newRow("%XX") << QByteArray("%41%e4%20b") << QStringLiteral("A\u00e4 b");
    QTest::newRow("%UXXXX") << QByteArray("%U4E2D%U6587") << QStringLiteral("\u4e2d\u6587");
    QTest::newRow("% at the end") << QByteArray("100%") << QStringLiteral("100%");
    QTest::newRow("%U short of four digits") << QByteArray("x%U12") << QStringLiteral("x%U12");
    QTest::newRow("% without hex digits") << QByteArray("%ZZ%4") << QStringLiteral("%ZZ%4");
    QTest::newRow("escaped percent, then digits") << QByteArray("%2541") << QStringLiteral("%41");
}

// Each name under a header and as a header, read back by QSettings.
void TestIniScan::namesAsQtReadsThem()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, name);
    QCOMPARE(IniScan::unescapedName(raw), name);
    QTemporaryDir dir;
    const QtReading asKey = readByQt(dir, "[g]\n" + raw + "=1\n");
    QVERIFY2(asKey.keys.contains(QStringLiteral("g/") + name), qPrintable(asKey.keys.values().join(QLatin1Char(' '))));
    const QtReading asGroup = readByQt(dir, "[" + raw + "]\nk=1\n");
    QVERIFY2(asGroup.keys.contains(name + QStringLiteral("/k")), qPrintable(asGroup.keys.values().join(QLatin1Char(' '))));
    const IniScan scan = IniScan::of("[" + raw + "]\nk=1\n");
    QCOMPARE(scan.groups.last().prefix, name + QLatin1Char('/'));
}

void TestIniScan::valuesThatRunOn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("runOnLines");
    QTest::addColumn<QStringList>("runOnKeys");
    QTest::addColumn<QByteArray>("sound");

    QTest::newRow("unclosed quote") << QByteArray("[a]\nx=\"oops\n[b]\ny=1\n") << QList<int>{2}
                                    << QStringList{"a/x"} << QByteArray("[a]\n[b]\ny=1\n");
    QTest::newRow("backslash at the end of the line") << QByteArray("[a]\nx=/opt/a\\\n[b]\ny=1\n") << QList<int>{2}
                                                      << QStringList{"a/x"} << QByteArray("[a]\n[b]\ny=1\n");
    QTest::newRow("backslash before CRLF") << QByteArray("[a]\r\nx=1\\\r\ny=2\r\n") << QList<int>{2}
                                           << QStringList{"a/x"} << QByteArray("[a]\r\ny=2\r\n");
    // Qt closes x's quote at z's and reads y and z into x; each line on its
    // own, z's quote runs on to the end.
    QTest::newRow("quote closed lines later") << QByteArray("[a]\nx=\"one\ny=2\nz=\"three\n") << QList<int>{2, 4}
                                              << QStringList{"a/x"} << QByteArray("[a]\ny=2\n");
    QTest::newRow("a later line of the key") << QByteArray("[a]\nx=1\\\ny=2\nx=3\n") << QList<int>{2} << QStringList()
                                             << QByteArray("[a]\ny=2\nx=3\n");
    QTest::newRow("quote in a comment") << QByteArray("[a]\n; it's \"quoted\nx=1 ; say \"hi\ny=2\n") << QList<int>()
                                        << QStringList() << QByteArray("[a]\n; it's \"quoted\nx=1 ; say \"hi\ny=2\n");
    QTest::newRow("quoted value on its own line") << QByteArray("[a]\nx=\"a;b\"\ny=2\n") << QList<int>() << QStringList()
                                                  << QByteArray("[a]\nx=\"a;b\"\ny=2\n");
    QTest::newRow("quote open at the end of the file") << QByteArray("[a]\nx=\"end") << QList<int>() << QStringList()
                                                       << QByteArray("[a]\nx=\"end");
    QTest::newRow("header without its bracket") << QByteArray("[a\nx=1\n") << QList<int>() << QStringList()
                                                << QByteArray("[a]\nx=1\n");
    QTest::newRow("comment Qt does not know") << QByteArray("# note\n[a]\nx=1\n") << QList<int>() << QStringList()
                                              << QByteArray("[a]\nx=1\n");
}

void TestIniScan::valuesThatRunOn()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, runOnLines);
    QFETCH(QStringList, runOnKeys);
    QFETCH(QByteArray, sound);
    const IniScan scan = IniScan::of(text);
    QList<int> lines;
    for (const IniScan::RunOn &runOn : scan.runOns)
        lines << runOn.line;
    QCOMPARE(lines, runOnLines);
    QCOMPARE(scan.runOnKeys, runOnKeys);
    QCOMPARE(scan.soundText, sound);
    QCOMPARE(IniScan::of(sound).soundText, sound);
    QVERIFY(!IniScan::of(sound).damaged());
}

// Texts of the bytes that matter to Qt's reader, in every order: where no
// value runs on, the scan finds exactly the keys Qt reads; the sound text
// holds every key the scan found, Qt reads it line by line, and Qt can write
// to it.
void TestIniScan::linesAsQtReadsThem()
{
    QTemporaryDir dir;
    const QByteArray alphabets[] = {QByteArray("[]=\"\\;#%\n\r \tabU41F\xe4"), QByteArray("aaaa===\n\n\n[]\"\\ "),
                                    QByteArray("ab=\n[]\"\\\r;") + '\0'};
    QRandomGenerator random(30);
    int withRunOns = 0;
    for (int i = 0; i < 1500; ++i) {
        const QByteArray &alphabet = alphabets[i % 3];
        QByteArray text;
        const int length = random.bounded(1, 160);
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(alphabet.size())];
        const IniScan scan = IniScan::of(text);
        if (scan.runOns.isEmpty()) {
            QCOMPARE(readByQt(dir, text).keys, keysOf(scan));
            QVERIFY(scan.runOnKeys.isEmpty());
        } else {
            ++withRunOns;
        }
        const IniScan repaired = IniScan::of(scan.soundText);
        QVERIFY2(repaired.soundText == scan.soundText && !repaired.damaged(),
                 scan.soundText.toPercentEncoding().constData());
        QCOMPARE(keysOf(repaired), keysOf(scan));
        // A write costs a flush to the disk: every fifth text is written.
        const QtReading reading = readByQt(dir, scan.soundText, i % 5 == 0 ? Write::Try : Write::No);
        QCOMPARE(reading.keys, keysOf(scan));
        QVERIFY2(reading.writable, scan.soundText.toPercentEncoding().constData());
    }
    // Both kinds of text came up often.
    QVERIFY2(withRunOns > 150 && withRunOns < 1350, qPrintable(QString::number(withRunOns)));
}

QTEST_GUILESS_MAIN(TestIniScan)
#include "tst_iniscan.moc"
