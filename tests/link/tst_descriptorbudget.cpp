// How the open-file limit is shared out: the window's reserve first, then the
// vehicles' links, and what is left for TCP connections.
#include "descriptorbudget.h"
#include "openfilelimit.h"

#include <QtTest>

// Checks DescriptorBudget's arithmetic with fixed numbers, then its process-wide link count
// against a lowered open-file limit.
class TestDescriptorBudget : public QObject
{
    Q_OBJECT
private slots:
    void tcpSlots_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("expected");
        // Reserve 256, one file in use, two descriptors per link.
        QTest::newRow("no fleet, the configured bound") << 1024 << 0 << 256 << 256;
        QTest::newRow("255 links leave room for every vehicle to connect") << 1024 << 255 << 256 << 256;
        // Each expected value is the configured bound cut to what the limit leaves after 257 and
        // two per link: here 1024 - 257 - 510 = 257, still enough for all 255 vehicles.
        QTest::newRow("255 links, a larger bound is cut") << 1024 << 255 << 1024 << 1024 - 257 - 510;
        QTest::newRow("200 links") << 1024 << 200 << 1024 << 1024 - 257 - 400;
        QTest::newRow("a low limit leaves no slot") << 256 << 0 << 256 << 0;
        // 300 - 257 - 200 is -157, which the expected value clamps to zero.
        QTest::newRow("never below none") << 300 << 100 << 256 << 0;
        QTest::newRow("a high limit, the configured bound") << 524288 << 255 << 1024 << 1024;
    }
    void tcpSlots()
    {
        QFETCH(int, limit);
        QFETCH(int, links);
        QFETCH(int, configured);
        QFETCH(int, expected);
        QCOMPARE(DescriptorBudget::tcpSlots(limit, links, configured), expected);
    }

    void linksFitBesideTheReserve()
    {
        // Each link with its vehicle's connection takes three.
        QCOMPARE(DescriptorBudget::limitNeeded(255), 256 + 1 + 255 * 3);
        // 255 links need 256 + 1 + 765 = 1022, within 1024.
        QVERIFY(DescriptorBudget::linkFits(1024, 254));   // the 255th
        // A 256th link would need 1025.
        QVERIFY(!DescriptorBudget::linkFits(1024, 255));  // no 256th
        // Even one link needs 260 against a limit of 256.
        QVERIFY(!DescriptorBudget::linkFits(256, 0));
        // Where every link fits, every linked vehicle can also connect.
        for (int links = 0; DescriptorBudget::linkFits(1024, links); ++links)
            QVERIFY(DescriptorBudget::tcpSlots(1024, links + 1, 1024) >= links + 1);
    }

    void claimsStopAtTheLimit()
    {
        // Lowers this process's open-file limit to room for 10 links, 256 + 1 + 30 = 287, as the
        // next check expects.
        const LowOpenFileLimit limit(10);
        QVERIFY(limit.lowered);
        QCOMPARE(DescriptorBudget::limit(), DescriptorBudget::limitNeeded(10));

        int claimed = 0;
        while (claimed < 20 && DescriptorBudget::claimLink()) ++claimed;
        // Claims stop at 10 even though the loop allows 20.
        QCOMPARE(claimed, 10);
        QCOMPARE(DescriptorBudget::links(), 10);
        // The one-argument form uses the current limit and link count: 287 - 257 - 20 leaves 10,
        // below the bound of 256.
        QCOMPARE(DescriptorBudget::tcpSlots(256), 10);
        DescriptorBudget::releaseLink();
        QVERIFY(DescriptorBudget::claimLink());
        // Ten releases match the ten links now held, leaving the count at zero.
        for (int i = 0; i < 10; ++i) DescriptorBudget::releaseLink();
        QCOMPARE(DescriptorBudget::links(), 0);
    }

    void shortageTellsTheLimit()
    {
        // EMFILE and ENFILE both count as a descriptor shortage; EACCES does not.
        QVERIFY(DescriptorBudget::isShortage(EMFILE));
        QVERIFY(DescriptorBudget::isShortage(ENFILE));
        QVERIFY(!DescriptorBudget::isShortage(EACCES));
        QVERIFY(DescriptorBudget::shortageText().contains(QString::number(DescriptorBudget::limit())));
        QVERIFY(DescriptorBudget::shortageText().contains(QStringLiteral("ulimit -n")));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDescriptorBudget)
#include "tst_descriptorbudget.moc"
