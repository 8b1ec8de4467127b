/*
 * Checks how StationConfig writes and reads its INI file, using only files made in a temporary
 * directory. load returns a configuration, a list of problem texts and the set of unreadKeys. A
 * damaged value falls back to its default and is reported once, while the valid values around it
 * still load. needsRepair, saveOverDamaged and save with an Unread record cover rewriting a
 * damaged file so that keys the station did not write or could not read stay in it. Each test
 * builds its own file, so the tests can run in any order.
 */
#include "stationconfig.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Most fields are set away from their defaults, so a round trip shows each one was really written:
// a negative (UGV) id, an empty URL on the second robot and a non-ASCII button name.
StationConfig sample()
{
    StationConfig c;
    // Robot fields in order: id, ip, type, name, url, as roundTrip compares them.
    c.robots = {{-2, "127.0.0.2", "UGV", "UGV2", "rtsp://127.0.0.2/live"}, {1, "127.0.0.1", "UAV", "UAV1", ""}};
    c.autoConnect = true;
    c.maxTcpConnections = 64;
    c.swarmSimulation = true;
    c.swarmNum = "2";
    c.swarmName = "UAV1-UAV2-";
    c.swarmSize = "1.5";
    c.swarmLocationSource = 2;
    c.rvizUrl = "/opt/rviz/view.rviz";
    // The limits are kept as text; savedFileLayout expects two decimals, so 1.5 is stored as
    // "1.50" and 2 as "2.00".
    c.maxVx = StationConfig::limitText(1.5);
    c.maxVy = StationConfig::limitText(2);
    c.maxVz = StationConfig::limitText(0.5);
    c.maxYaw = StationConfig::limitText(1.57);
    // Autoload fields in order: isGenerateBtn, name, cmd, sendMode. The file numbers these entries
    // from 1, so this list gives autoload_isGenerateBtn_1=true and autoload_send_mode_2=1.
    c.autoload = {{true, "启动", "roslaunch demo start.launch", 0}, {false, "all", "ls -l", 1}};
    c.style = "Light";
    return c;
}

// Writes raw bytes so a test controls the exact text, including a BOM, CRLF endings and damaged
// lines that QSettings itself would never write. QVERIFY returns from this helper, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}  // namespace

class TestStationConfig : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void savedFileLayout();
    void loadsHandWrittenFile();
    void firstStartWithoutFile();
    void malformedFileLoadsWhatIsValid();
    void unreadPartsAreNamed_data();
    void unreadPartsAreNamed();
    void keysQtWritesAreReadBack();
    void saveOverDamagedKeepsWhatWasRead();
    void valueThatRunsOnIsDropped();
    void unreadKeysStayUntilSet();
    void countsBoundedByEntriesPresent();
    void saveFailureIsReported();
};

// Saving and loading again must give no problems and the same values; the error or problem text is
// printed if either step fails.
void TestStationConfig::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    const StationConfig saved = sample();
    QString error;
    QVERIFY2(saved.save(path, &error), qPrintable(error));
    const auto loaded = StationConfig::load(path);
    QVERIFY2(loaded.problems.isEmpty(), qPrintable(loaded.problems.join('\n')));
    const StationConfig &c = loaded.config;
    QCOMPARE(c.robots.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(c.robots[i].id, saved.robots[i].id);
        QCOMPARE(c.robots[i].ip, saved.robots[i].ip);
        QCOMPARE(c.robots[i].type, saved.robots[i].type);
        QCOMPARE(c.robots[i].name, saved.robots[i].name);
        QCOMPARE(c.robots[i].url, saved.robots[i].url);
    }
    QCOMPARE(c.autoConnect, true);
    QCOMPARE(c.swarmSimulation, true);
    QCOMPARE(c.swarmName, saved.swarmName);
    QCOMPARE(c.swarmLocationSource, 2);
    QCOMPARE(c.rvizUrl, saved.rvizUrl);
    // maxYaw holds text, so 1.57 comes back as the string "1.57", not as a float to compare within
    // a tolerance.
    QCOMPARE(*c.maxYaw, QStringLiteral("1.57"));
    QCOMPARE(c.autoload.size(), 2);
    QCOMPARE(c.autoload[0].name, QStringLiteral("启动"));
    QCOMPARE(c.autoload[0].isGenerateBtn, true);
    QCOMPARE(c.autoload[1].sendMode, 1);
    QCOMPARE(c.style, QStringLiteral("Light"));
    QCOMPARE(c.maxTcpConnections, 64);
}

// Checks the literal text so the file keeps its key names and layout. Group names with spaces
// appear %20-escaped. Robot keys count from 0, autoload keys from 1. gimbal_send_tcpudp_checked is
// written although sample() never sets it.
void TestStationConfig::savedFileLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QVERIFY(sample().save(path, nullptr));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // Each line must be followed by a newline, so a value is matched whole: "RobotCount=2" does
    // not match "RobotCount=20".
    for (const char *line : {"[AllRobot]", "RobotCount=2", "Robot0Id=-2", "Robot0Type=UGV", "Robot0Name=UGV2",
                             "Robot1Id=1", "auto_connect=true", "[Swarm%20Control]", "is_simulation=true",
                             "swarm_name=UAV1-UAV2-", "swarm_location_source=2", "[Gimbal%20Config]",
                             "gimbal_send_tcpudp_checked=false", "[rviz%20url]", "[joystick%20Config]", "max_vx=1.50",
                             "max_vy=2.00", "max_vz=0.50", "max_yaw=1.57", "[autoload%20Config]", "autoload_count=2",
                             "autoload_send_mode_2=1", "autoload_isGenerateBtn_1=true", "[style]", "style=Light"})
        QVERIFY2(text.contains(QLatin1String(line) + QLatin1Char('\n')), line);
}

void TestStationConfig::loadsHandWrittenFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeFile(path, "[AllRobot]\nRobotCount=1\nRobot0Id=3\nRobot0Ip=127.0.0.3\nRobot0Type=UAV\nRobot0Name=UAV3\n"
                    "Robot0URL=rtsp://127.0.0.3:8554/cam\nRobot1Name=UAV9\nauto_connect=false\n"
                    "[Swarm%20Control]\nswarm_name=UAV3-\nswarm_location_source=4\n"
                    "[joystick%20Config]\nmax_vx=0.80\n[style]\nstyle=Dark\n");
    const auto loaded = StationConfig::load(path);
    QVERIFY(loaded.problems.isEmpty());
    // Robot1Name lies past RobotCount=1; it is skipped without a problem being reported.
    QCOMPARE(loaded.config.robots.size(), 1);  // keys beyond the count are ignored
    QCOMPARE(loaded.config.robots[0].url, QStringLiteral("rtsp://127.0.0.3:8554/cam"));
    QCOMPARE(loaded.config.swarmLocationSource, 4);
    QCOMPARE(*loaded.config.maxVx, QStringLiteral("0.80"));
    // A limit missing from the file stays unset rather than reading as 0.
    QVERIFY(!loaded.config.maxVy);
}

void TestStationConfig::firstStartWithoutFile()
{
    QTemporaryDir dir;
    // The folder does not exist either. A first start without a file is not a problem, and every
    // field keeps its default.
    const auto loaded = StationConfig::load(dir.filePath("missing/config.ini"));
    QVERIFY(loaded.problems.isEmpty());
    QVERIFY(loaded.config.robots.isEmpty());
    QVERIFY(!loaded.config.maxVx && !loaded.config.maxVy && !loaded.config.maxVz && !loaded.config.maxYaw);
    QCOMPARE(loaded.config.style, QStringLiteral("Dark"));
    QCOMPARE(loaded.config.swarmSimulation, false);
    QCOMPARE(loaded.config.maxTcpConnections, StationConfig::kDefaultTcpConnections);
}

void TestStationConfig::malformedFileLoadsWhatIsValid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // Every value here is damaged except max_vy and style, and those two must still load.
    writeFile(path, "[AllRobot]\nRobotCount=-3\nauto_connect=maybe\n"
                    "[Swarm%20Control]\nis_simulation=1x\nswarm_location_source=-1\n"
                    "[joystick%20Config]\nmax_vx=fast\nmax_vy=1.00\n"
                    "[autoload%20Config]\nautoload_count=99999\nautoload_send_mode_1=7\nautoload_name_1=x\n"
                    "[style]\nstyle=Light\n[Network]\nmax_tcp_connections=100000\n");
    const auto loaded = StationConfig::load(path);
    const StationConfig &c = loaded.config;
    // 100000 connections is refused, and the default is kept rather than a clamped value.
    QCOMPARE(c.maxTcpConnections, StationConfig::kDefaultTcpConnections);
    QVERIFY(loaded.problems.join('\n').contains(QStringLiteral("Network/max_tcp_connections")));
    QVERIFY(c.robots.isEmpty());
    QCOMPARE(c.autoConnect, false);
    QCOMPARE(c.swarmLocationSource, 0);
    QVERIFY(!c.maxVx);
    QCOMPARE(*c.maxVy, QStringLiteral("1.00"));
    // The count is bounded, and only the one form the file holds is read.
    QCOMPARE(c.autoload.size(), 1);
    // Send mode 7 is out of range, so the entry falls back to mode 0 while its name is kept.
    QCOMPARE(c.autoload[0].sendMode, 0);
    QCOMPARE(c.style, QStringLiteral("Light"));
    // One report per damaged value: count, bool, bool, index, limit, count, send
    // mode, connection limit, and the forms the count claims but the file does
    // not hold.
    QCOMPARE(loaded.problems.size(), 9);
}

void TestStationConfig::unreadPartsAreNamed_data()
{
    // Columns: the raw file text, the substrings the problem list must contain, and the number of
    // robots that must load.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<int>("robots");

    const QByteArray fleet = "[AllRobot]\nRobotCount=1\nRobot0Id=1\nRobot0Ip=127.0.0.2\nRobot0Name=UAV1\n";
    QTest::newRow("sound file") << fleet + "[style]\nstyle=Light\n" << QStringList() << 1;
    // Comment lines starting with ';' or '#' and blank lines are read without any report.
    QTest::newRow("comments and blanks") << "; written by hand\n\n# fleet\n" + fleet << QStringList() << 1;
    // A UTF-8 BOM and CRLF line endings are taken as plain text.
    QTest::newRow("CRLF and BOM") << QByteArray("\xEF\xBB\xBF[AllRobot]\r\nRobotCount=0\r\n") << QStringList() << 0;
    // An unmatched quote swallows every line after it.
    QTest::newRow("stray quote") << "x=\"abc\n" + fleet + "[style]\nstyle=Light\n"
                                 << QStringList({"第 2 行的组 [AllRobot]", "[style]"}) << 0;
    // A trailing backslash joins the next line, here a group's header, to its value.
    QTest::newRow("trailing backslash") << "[rviz%20url]\nurl=/opt/a\\\n" + fleet
                                        << QStringList({"[AllRobot]"}) << 0;
    // A line that is neither a group nor a key is reported by its line number, and the fleet after
    // it still loads one robot.
    QTest::newRow("garbage line") << "@@@\n" + fleet << QStringList({"无法识别的行：1"}) << 1;
    // The name that runs on is dropped, and the entry has nothing left.
    QTest::newRow("quote inside a group") << QByteArray("[AllRobot]\nRobotCount=1\nRobot0Name=\"UAV1\nRobot0Ip=127.0.0.2\n")
                                          << QStringList({"第 3 行 AllRobot/Robot0Name 的值没有结束",
                                                          "组 [AllRobot] 中有 1 项无法读取：Robot0Ip",
                                                          "1 个车辆条目不存在"})
                                          << 0;
}

// What the reader silently drops is named for the operator, group by group.
void TestStationConfig::unreadPartsAreNamed()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, named);
    QFETCH(int, robots);
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeFile(path, text);
    const auto loaded = StationConfig::load(path);
    const QString all = loaded.problems.join('\n');
    // Each expected part is looked for as a substring anywhere in the joined reports, so the same
    // text can match more than one report.
    for (const QString &part : named)
        QVERIFY2(all.contains(part), qPrintable(part + " not in: " + all));
    // An empty list means the file must load with no report at all, not merely with no named
    // parts.
    if (named.isEmpty())
        QVERIFY2(loaded.problems.isEmpty(), qPrintable(all));
    QCOMPARE(loaded.config.robots.size(), robots);
}

// Names with characters Qt writes as %XX (Latin-1) or %UXXXX are the names
// Qt reads back: none is taken for lost.
void TestStationConfig::keysQtWritesAreReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    {
        // QSettings writes these names itself, escaping the umlaut, the CJK characters, the '%'
        // and the NUL. The station's reader has to unescape them the same way, or the keys would
        // be reported as unread.
        QSettings s(path, QSettings::IniFormat);
        for (const QString &key : {QStringLiteral("caf\u00e9 au lait"), QStringLiteral("\u00ff%41"), QStringLiteral("\u4e2d\u6587"),
                                   QStringLiteral("100% sure"), QString(QChar(0)) + QStringLiteral("x")})
            s.setValue(QStringLiteral("H\u00e4user/") + key, 1);
    }
    const auto loaded = StationConfig::load(path);
    QVERIFY2(loaded.problems.isEmpty(), qPrintable(loaded.problems.join('\n')));
}

// A file with lines the reader cannot take in is written again with every key
// it did read; the lines it could not read are gone, and the configuration's
// own keys replace the damaged ones.
void TestStationConfig::saveOverDamagedKeepsWhatWasRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // The damaged file mixes a bad count, an entry past that count, a garbage line, a bad
    // connection limit and a group the station does not use.
    writeFile(path, "[AllRobot]\nRobotCount=abc\nRobot7Name=UAV8\n@@@ garbage\n[Network]\nmax_tcp_connections=many\n"
                    "[MapService]\nTileServer=http://192.168.1.20:8080\n");
    // Only the garbage line is unreadable; the other damaged values are readable keys.
    QVERIFY(StationConfig::needsRepair(path));
    QString error;
    StationConfig config;
    config.robots = sample().robots;
    QVERIFY2(config.saveOverDamaged(path, &error), qPrintable(error));
    QVERIFY(!StationConfig::needsRepair(path));
    const QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.value("MapService/TileServer").toString(), QStringLiteral("http://192.168.1.20:8080"));
    // Robot7Name lies outside any count, but it was a key that was read, so the rewrite keeps it.
    QCOMPARE(file.value("AllRobot/Robot7Name").toString(), QStringLiteral("UAV8"));
    // The configuration's own RobotCount, 2, replaces the damaged "abc".
    QCOMPARE(file.value("AllRobot/RobotCount").toInt(), 2);
    // The damaged connection limit is not copied over, and this configuration does not write the
    // key either.
    QVERIFY(!file.contains("Network/max_tcp_connections"));
    const auto loaded = StationConfig::load(path);
    QVERIFY2(loaded.problems.isEmpty(), qPrintable(loaded.problems.join('\n')));
    QCOMPARE(loaded.config.robots.size(), 2);
    // A save into a sound file keeps the keys it does not write as well.
    QVERIFY(sample().save(path, &error));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("MapService/TileServer").toString(),
             QStringLiteral("http://192.168.1.20:8080"));
}

// A command whose quote never closes is not the rest of the file: it is
// dropped, and the groups after it are named as unread.
void TestStationConfig::valueThatRunsOnIsDropped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeFile(path, "[autoload%20Config]\nautoload_count=1\nautoload_name_1=list\nautoload_cmd_1=\"ls -l\n"
                    "[style]\nstyle=Light\n[MapService]\nTileServer=http://192.168.1.20:8080\n");
    const auto loaded = StationConfig::load(path);
    QCOMPARE(loaded.config.autoload.size(), 1);
    QCOMPARE(loaded.config.autoload[0].name, QStringLiteral("list"));
    QCOMPARE(loaded.config.autoload[0].cmd, QString());
    // style=Light comes after the dropped value, so it goes unread and the style stays at the
    // default Dark.
    QCOMPARE(loaded.config.style, QStringLiteral("Dark"));
    // The unread keys are recorded as group/key with the %20 decoded, the same form QSettings
    // uses.
    QCOMPARE(loaded.unreadKeys, QSet<QString>({"style/style", "MapService/TileServer"}));
    const QString all = loaded.problems.join('\n');
    for (const char *part : {"第 4 行 autoload Config/autoload_cmd_1 的值没有结束", "第 5 行的组 [style]", "第 7 行的组 [MapService]"})
        QVERIFY2(all.contains(QString::fromUtf8(part)), qPrintable(QString::fromUtf8(part) + " not in: " + all));
    QVERIFY(StationConfig::needsRepair(path));
}

// What the station could not read stays in the file as it stood, through
// every save, until the operator sets it; a setting set wins.
void TestStationConfig::unreadKeysStayUntilSet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // The unclosed quote on auto_connect leaves every group after it unread: style, rviz url and
    // joystick Config.
    writeFile(path, "[AllRobot]\nRobotCount=0\nauto_connect=\"false\n[style]\nstyle=Light\n[rviz%20url]\nurl=/opt/a.rviz\n"
                    "[joystick%20Config]\nmax_vx=1.50\n");
    const auto loaded = StationConfig::load(path);
    // The Unread record pairs the unread key names with the configuration as it was loaded.
    const StationConfig::Unread unread{loaded.unreadKeys, loaded.config};
    QString error;
    // Given that record, the rewrite keeps the file's values for the unread keys instead of
    // writing this configuration's defaults, such as style Dark.
    QVERIFY2(loaded.config.saveOverDamaged(path, &error, &unread), qPrintable(error));
    QVERIFY(!StationConfig::needsRepair(path));
    {
        const QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.value("style/style").toString(), QStringLiteral("Light"));
        QCOMPARE(file.value("rviz url/url").toString(), QStringLiteral("/opt/a.rviz"));
        QCOMPARE(file.value("joystick Config/max_vx").toString(), QStringLiteral("1.50"));
        // The damaged quoted value is replaced by the configuration's own false, so it now reads
        // as plain text.
        QCOMPARE(file.value("AllRobot/auto_connect").toString(), QStringLiteral("false"));
    }
    StationConfig changed = loaded.config;
    changed.rvizUrl = QStringLiteral("/opt/b.rviz");
    changed.maxVx = StationConfig::limitText(2);
    // rvizUrl and maxVx were changed, so the file takes the new values; style was not changed and
    // keeps the file's Light.
    QVERIFY2(changed.save(path, &error, &unread), qPrintable(error));
    const QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.value("style/style").toString(), QStringLiteral("Light"));
    QCOMPARE(file.value("rviz url/url").toString(), QStringLiteral("/opt/b.rviz"));
    QCOMPARE(file.value("joystick Config/max_vx").toString(), QStringLiteral("2.00"));
    const auto again = StationConfig::load(path);
    QVERIFY2(again.problems.isEmpty(), qPrintable(again.problems.join('\n')));
    // Once the file is sound, style is read directly and Light is what loads.
    QCOMPARE(again.config.style, QStringLiteral("Light"));
}

void TestStationConfig::countsBoundedByEntriesPresent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // Only Robot5 and autoload entry 3 exist; the counts claim far more entries than that.
    writeFile(path, "[AllRobot]\nRobotCount=300\nRobot5Name=UAV6\nRobot5Ip=127.0.0.6\n"
                    "[autoload%20Config]\nautoload_count=1000\nautoload_cmd_3=ls\nautoload_name_101=late\n");
    const auto loaded = StationConfig::load(path);
    // Counts are clamped to what the form holds; entries the file lacks are not made up.
    QCOMPARE(loaded.config.robots.size(), 1);
    // The robots list keeps only the entries that exist, so robots[0] is Robot5, whatever its
    // index in the file.
    QCOMPARE(loaded.config.robots[0].name, QStringLiteral("UAV6"));
    QCOMPARE(loaded.config.autoload.size(), 1);
    QCOMPARE(loaded.config.autoload[0].cmd, QStringLiteral("ls"));
    const QString all = loaded.problems.join('\n');
    // One entry present and 254 reported missing puts the robot count's bound at 255. One present
    // and 99 missing puts the button count's bound at 100, so autoload_name_101 lies past it and
    // is never read.
    for (const char *part : {"RobotCount", "254 个车辆条目不存在", "autoload_count", "99 个命令按钮条目不存在"})
        QVERIFY2(all.contains(QString::fromUtf8(part)), qPrintable(QString::fromUtf8(part) + " not in: " + all));
}

void TestStationConfig::saveFailureIsReported()
{
    QTemporaryDir dir;
    // A regular file where the folder should be makes the save fail.
    writeFile(dir.filePath("blocker"), "a file where a folder should be");
    const QString path = dir.filePath("blocker/config.ini");
    QString error;
    QVERIFY(!sample().save(path, &error));
    // The error text must name the blocking path, so the operator can find it.
    QVERIFY2(error.contains(dir.filePath("blocker")), qPrintable(error));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestStationConfig)
#include "tst_stationconfig.moc"
