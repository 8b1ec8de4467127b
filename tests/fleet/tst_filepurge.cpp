/*
 * Qt Test cases for FilePurge. They check which file names each data folder counts as its own
 * through ownFilePatterns, where the age cutoff of isOld lies for a seven-day purge, and how purge
 * behaves on real temporary folders. purge takes the folder, the data root, the patterns and the
 * current time, and returns how many files it deleted. An optional time callback given to the
 * constructor replaces the file's own time, so ages don't depend on the file system clock. The
 * cases expect purge to leave alone unmatched names, young files, subfolders, symbolic links and
 * folders that resolve outside the data root.
 */
#include "filepurge.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Seconds in one day; every age in the rows below is built from it, e.g. 7 * kDay = 604800.
constexpr qint64 kDay = 24 * 3600;

// Creates the file, or truncates it, and writes one byte so it exists with content; a failed open
// fails the running test.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

class TestFilePurge : public QObject
{
    Q_OBJECT
private slots:
    void patterns_data();
    void patterns();
    void age_data();
    void age();
    void purgeKeepsWhatIsNotOursOrYoung();
    void birthTimeBeforeModificationTime();
    void missingFolder();
    void onlyInsideTheDataFolder_data();
    void onlyInsideTheDataFolder();
};

void TestFilePurge::patterns_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    // A name counts as ours only when it fits a pattern for that folder: a "_1" suffix is
    // accepted, while a short stamp or text after ".txt" is not.
    QTest::newRow("state log") << "log" << "Robot1_State_2024-05-01-10-00-00.txt" << true;
    QTest::newRow("UGV text log") << "log" << "Robot-2_Text_Info_2024-05-01-10-00-00.txt" << true;
    QTest::newRow("second log of a second") << "log" << "Robot3_State_2024-05-01-10-00-00_1.txt" << true;
    QTest::newRow("state data") << "log" << "UAV1_state_data_2024-05-01-10-00-00.txt" << true;
    QTest::newRow("command data") << "log" << "UAV12_command_data_2024-05-01-10-00-00.txt" << true;
    QTest::newRow("vehicle export") << "log" << "UAV1.xlsx" << false;
    QTest::newRow("swarm export") << "log" << "swarm_control_3UAV.xlsx" << false;
    QTest::newRow("operator's text") << "log" << "notes.txt" << false;
    QTest::newRow("log name with more after it") << "log" << "Robot1_State_2024-05-01-10-00-00.txt.bak" << false;
    QTest::newRow("short stamp") << "log" << "Robot1_State_2024-05-01.txt" << false;
    // The folder decides the patterns, so an .mp4 matches only under "video", a .png only under
    // "image", and "config" matches nothing.
    QTest::newRow("recording") << "video" << "2024-05-01-10-00-00.mp4" << true;
    QTest::newRow("recording in log") << "log" << "2024-05-01-10-00-00.mp4" << false;
    QTest::newRow("other video") << "video" << "holiday.mp4" << false;
    QTest::newRow("screenshot") << "image" << "2024-05-01-10-00-00.png" << true;
    QTest::newRow("screenshot as jpg") << "image" << "2024-05-01-10-00-00.jpg" << false;
    QTest::newRow("other folder") << "config" << "2024-05-01-10-00-00.png" << false;
}

void TestFilePurge::patterns()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, ours);
    const auto list = FilePurge::ownFilePatterns(folder);
    // hasMatch on an unanchored match would accept "….txt.bak", so the "false" row for it expects
    // the anchoring inside the patterns themselves.
    const bool matched =
        std::any_of(list.begin(), list.end(), [&](const QRegularExpression &re) { return re.match(name).hasMatch(); });
    QCOMPARE(matched, ours);
}

void TestFilePurge::age_data()
{
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("old");
    // The limit is strict: 604800 seconds is not old but 604801 is; a time in the future is not
    // old either.
    QTest::newRow("7 days and 1 second") << 7 * kDay + 1 << true << true;
    QTest::newRow("exactly 7 days") << 7 * kDay << true << false;
    QTest::newRow("6 days") << 6 * kDay << true << false;
    QTest::newRow("from the future") << -kDay << true << false;
    // An invalid QDateTime stands for an unknown time, which the row expects never to count as
    // old.
    QTest::newRow("unknown time") << 0ll << false << false;
}

void TestFilePurge::age()
{
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, valid);
    QFETCH(bool, old);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    FilePurge purge(7);
    QCOMPARE(purge.isOld(valid ? now.addSecs(-ageSeconds) : QDateTime(), now), old);
}

void TestFilePurge::purgeKeepsWhatIsNotOursOrYoung()
{
    QTemporaryDir root;
    const QString log = root.filePath("log");
    QDir().mkpath(log + "/sub");
    QDir().mkpath(root.filePath("elsewhere"));
    const QDateTime now = QDateTime::currentDateTimeUtc();

    // Ages by file name, so the case does not depend on the file system's clock.
    QHash<QString, qint64> ages{
        {"Robot1_State_2024-05-01-10-00-00.txt", 7 * kDay + 1},
        {"UAV1_state_data_2024-05-01-10-00-00.txt", 30 * kDay},
        {"Robot1_Text_Info_2024-05-08-10-00-00.txt", 6 * kDay},
        {"UAV1.xlsx", 30 * kDay},
        {"notes.txt", 30 * kDay},
        {"Robot2_State_2024-05-01-10-00-00.txt", 30 * kDay},  // the symbolic link
    };
    // The link's name is skipped here because it is made as a symbolic link below, not as a plain
    // file.
    for (const QString &name : ages.keys())
        if (name != "Robot2_State_2024-05-01-10-00-00.txt") touch(log + "/" + name);
    touch(log + "/sub/Robot1_State_2024-05-01-10-00-00.txt");
    const QString target = root.filePath("elsewhere/Robot2_State_2024-05-01-10-00-00.txt");
    touch(target);
    // Makes log/Robot2… a link to the file in "elsewhere", which must survive the purge.
    QVERIFY(QFile::link(target, log + "/Robot2_State_2024-05-01-10-00-00.txt"));

    QStringList asked;
    // Records each name whose time is asked for; names missing from the table read as "now", so
    // they are zero days old.
    FilePurge purge(7, [&](const QFileInfo &info) {
        asked << info.fileName();
        return ages.contains(info.fileName()) ? now.addSecs(-ages.value(info.fileName())) : now;
    });
    // Two deletions are expected: Robot1_State at 7 days and 1 second, and UAV1_state_data at 30
    // days; Text_Info at 6 days is young, and the xlsx and notes are not ours.
    QCOMPARE(purge.purge(log, root.path(), FilePurge::ownFilePatterns("log"), now), 2);

    QStringList left = QDir(log).entryList(QDir::Files | QDir::System);
    left.sort();
    QCOMPARE(left, (QStringList{"Robot1_Text_Info_2024-05-08-10-00-00.txt", "Robot2_State_2024-05-01-10-00-00.txt",
                                "UAV1.xlsx", "notes.txt"}));
    QVERIFY(QFileInfo(log + "/Robot2_State_2024-05-01-10-00-00.txt").isSymLink());
    QVERIFY(QFile::exists(target));
    // The same old name inside "sub" survives, so purge does not go down into subfolders.
    QVERIFY(QFile::exists(log + "/sub/Robot1_State_2024-05-01-10-00-00.txt"));
    // The callback never saw the link, so links are passed over before their time is asked for.
    QVERIFY(!asked.contains("Robot2_State_2024-05-01-10-00-00.txt"));
}

void TestFilePurge::birthTimeBeforeModificationTime()
{
    QTemporaryDir root;
    const QString image = root.filePath("image");
    QVERIFY(QDir().mkpath(image));
    const QString path = image + "/2024-05-01-10-00-00.png";
    touch(path);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Only the modification time goes back ten days; where the file system keeps a birth time,
        // that time stays at now.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
    }
    const QFileInfo info(path);
    const bool hasBirth = info.birthTime().isValid();
    // fileTime prefers the birth time and falls back to lastModified when there is none.
    QCOMPARE(FilePurge::fileTime(info), hasBirth ? info.birthTime() : info.lastModified());

    // Made just now but last modified ten days back: old only where the file
    // system keeps no birth time.
    FilePurge purge(7);
    const auto patterns = FilePurge::ownFilePatterns("image");
    // Without a callback purge uses fileTime, so the file is 0 days old with a birth time and 10
    // days old without one.
    QCOMPARE(purge.purge(image, root.path(), patterns, QDateTime::currentDateTime()), hasBirth ? 0 : 1);
    QCOMPARE(QFile::exists(path), hasBirth);
    // Eight days on, the birth time is past the seven-day limit, so the file goes.
    if (hasBirth) QCOMPARE(purge.purge(image, root.path(), patterns, QDateTime::currentDateTime().addDays(8)), 1);
}

void TestFilePurge::missingFolder()
{
    QTemporaryDir root;
    FilePurge purge(7);
    // A folder that doesn't exist is not an error; it just yields no deletions.
    QCOMPARE(purge.purge(root.filePath("nothing"), root.path(), FilePurge::ownFilePatterns("log"), QDateTime::currentDateTime()), 0);
}

// The data folder's "log" folder is set up as each row says, and an old
// station log lies in the folder it leads to. The purge deletes it only when
// that folder lies inside the data folder.
void TestFilePurge::onlyInsideTheDataFolder_data()
{
    QTest::addColumn<QString>("log");      // what "log" in the data folder is
    QTest::addColumn<QString>("target");   // the folder it leads to, from the temporary root
    QTest::addColumn<bool>("dataLinked");  // the data folder itself is a link
    QTest::addColumn<bool>("deleted");
    QTest::newRow("plain folder") << "folder" << "data/log" << false << true;
    QTest::newRow("link out of the data folder") << "link" << "elsewhere" << false << false;
    // "data-old" begins with the text "data", so this row expects the inside test to compare whole
    // path parts, not string prefixes.
    QTest::newRow("link to a folder beside the data folder") << "link" << "data-old" << false << false;
    // A log link that resolves to the data root itself is not inside it, so nothing is deleted.
    QTest::newRow("link to the data folder itself") << "link" << "data" << false << false;
    QTest::newRow("link within the data folder") << "link" << "data/archive/log" << false << true;
    // The data root is itself a link to "store", and "store/log" still counts as inside, so both
    // sides must be compared after resolving links.
    QTest::newRow("data folder on another disk") << "folder" << "store/log" << true << true;
    QTest::newRow("link out of a linked data folder") << "link" << "elsewhere" << true << false;
}

void TestFilePurge::onlyInsideTheDataFolder()
{
    QFETCH(QString, log);
    QFETCH(QString, target);
    QFETCH(bool, dataLinked);
    QFETCH(bool, deleted);
    QTemporaryDir root;
    const QString data = root.filePath("data");
    if (dataLinked) {
        QVERIFY(QDir().mkpath(root.filePath("store")));
        QVERIFY(QFile::link(root.filePath("store"), data));
    } else {
        QVERIFY(QDir().mkpath(data));
    }
    const QString targetPath = root.filePath(target);
    QVERIFY(QDir().mkpath(targetPath));
    // For "folder" rows, targetPath already is data/log, either directly or through the linked
    // data root.
    if (log == QLatin1String("link")) QVERIFY(QFile::link(targetPath, data + "/log"));

    const QString old = targetPath + "/Robot1_State_2024-05-01-10-00-00.txt";
    touch(old);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Every file reads as 30 days old, so only where the folder resolves decides the outcome.
    FilePurge purge(7, [&](const QFileInfo &) { return now.addDays(-30); });
    QCOMPARE(purge.purge(data + "/log", data, FilePurge::ownFilePatterns("log"), now), deleted ? 1 : 0);
    QCOMPARE(QFile::exists(old), !deleted);
}

// Runs the cases without creating a QApplication.
QTEST_APPLESS_MAIN(TestFilePurge)
#include "tst_filepurge.moc"
