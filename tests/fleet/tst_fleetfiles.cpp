// The per-vehicle text logs and the UAV data files: their line formats, the
// removal of logs that hold nothing worth keeping, the refusal to overwrite an
// earlier file, the report of a file that cannot be created or written, and
// that no file holds a descriptor between its writes.

#include "fleettestenv.h"
#include "fileerrornotifier.h"
#include "logmanagement.h"
#include "matlabdataformat.h"
#include "openfilelimit.h"
#include "uav.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// A line expected to equal kTime is not compared as text. fileFormats checks it against the
// time-line pattern and a wall-clock window instead, because the log prints the current time there
// rather than any stamp from the record.
const QString kTime = QStringLiteral("<time line>");
const qint32 kMay1 = 1714557600;  // 2024-05-01 10:00:00 UTC

// Fixed values are chosen so that every formatted field can be checked by eye. A pitch of
// -1.5707964 rad prints as -90.00 [deg] in the text log, and 123456789 ns becomes the 123 ms that
// ends the data file's stamp 1714557600123. The source and gps arguments pick the labels of the
// Location line.
UAVState uavState(uint8_t id, const char *mode, uint8_t source, uint8_t gps)
{
    UAVState s;
    s.stamp_sec = kMay1;
    s.stamp_nsec = 123456789;
    s.uav_id = id;
    s.mode = mode;
    s.location_source = source;
    s.gps_status = gps;
    s.connected = true;
    s.armed = true;
    s.odom_valid = true;
    s.latitude = 30.5f;
    s.longitude = 114.25f;
    s.altitude = 20.0f;
    s.position = {1.0f, -2.5f, 0.3f};
    s.velocity = {0.0f, 0.5f, -0.05f};
    s.attitude = {0.0f, -1.5707964f, 1.5707964f};
    s.battery_state = 12.3f;
    s.battery_percetage = 0.85f;
    return s;
}

// Only the id, the control state and the controller are set. The log uses the last two to pick
// labels from its tables.
UAVControlState controlState(uint8_t id, uint8_t state, uint8_t controller)
{
    UAVControlState c;
    c.uav_id = id;
    c.control_state = state;
    c.pos_controller = controller;
    return c;
}

// The log prints this record's own timestamp inside the brackets of the text line, so text lines
// can be compared exactly, unlike the time lines.
TextInfo text(uint8_t level, const char *message)
{
    TextInfo t;
    t.timestamp = kMay1;
    t.level = level;
    t.message = message;
    return t;
}

// Feeds a fresh log and returns its lines while the log still exists (the
// destructor may remove the file).
QStringList logLines(int mode, const std::function<void(LogManagement &)> &feed)
{
    LogManagement log;
    log.open("format.txt");
    if (mode == 1) log.setMode(1);
    feed(log);
    if (mode == 0) QMetaObject::invokeMethod(&log, "saveData", Qt::DirectConnection);
    return FleetTestEnv::lines(log.fileName());
}

QStringList dataLines(const char *header, const QStringList &lines)
{
    // The header is written on open and each setLine adds one line. The lines are read back while
    // the writer still exists.
    MatlabDataFormat writer;
    writer.open("data.txt", header);
    for (const QString &line : lines) writer.setLine(line);
    return FleetTestEnv::lines(writer.fileName());
}

// This is the block written for uavState(1, "POSCTL", 4, 3). Source 4 gives the GPS label plus a
// lat/lon/alt line, and gps status 3 gives the 3D-fix label. Like every block in the log, it ends
// in an empty line.
const QStringList kGpsStateBlock = {
    kTime,
    ">>>>>>>>>>>>>>>>>>>> UAV1 State  <<<<<<<<<<<<<<<<<<<<",
    "PX4 State: [ Connected ] [ Armed ] [ POSCTL ]",
    "Location: [ GPS ]  [GPS_FIX_TYPE_3D_FIX] ",
    "GPS [lat lon alt] : 30.50 [ deg ] 114.25 [ deg ] 20.00 [ m ] ",
    "Odom State: [ Valid ]",
    "Position [X Y Z] : 1.00 [ m ] -2.50 [ m ] 0.30 [ m ]",
    "Velocity [X Y Z] : 0.00 [m/s] 0.50 [m/s] -0.05 [m/s]",
    "Attitude [R P Y] : 0.00 [deg] -90.00 [deg] 90.00 [deg]",
    "Battery Voltage : 12.30 [V]   Battery Percent : 0.85",
    "",
};

}  // namespace

class TestFleetFiles : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function, so each one starts from a renewed FleetTestEnv.
    void init() { env.renew(); }
    void fileFormats();
    void timeStamps_data();
    void timeStamps();
    void removalAtDestruction_data();
    void removalAtDestruction();
    void earlierFilesAreNeverTruncated();
    void unopenableFilesAreReported_data();
    void unopenableFilesAreReported();
    void filesHoldNoDescriptorBetweenWrites();
    void aWriteWithoutDescriptorsIsReportedOnce();

private:
    FleetTestEnv env;
};

void TestFleetFiles::fileFormats()
{
    // Each case writes through a fresh log or data file. It yields the lines read back, or a slice
    // of them when only one line matters, as in the RTK case.
    struct Case {
        const char *name;
        std::function<QStringList()> write;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"state block with GPS, immediate", [] { return logLines(1, [](LogManagement &l) { l.setUAVState(uavState(1, "POSCTL", 4, 3)); }); },
         kGpsStateBlock},
        {"periodic state log keeps only the newest state",
         [] {
             // Mode 0 keeps only the newest state. The older MANUAL state with position 9, 9, 9 is
             // replaced before saveData runs, so the file equals the GPS block exactly.
             return logLines(0, [](LogManagement &l) {
                 UAVState older = uavState(1, "MANUAL", 0, 0);
                 older.position = {9.0f, 9.0f, 9.0f};
                 l.setUAVState(older);
                 l.setUAVState(uavState(1, "POSCTL", 4, 3));
             });
         },
         kGpsStateBlock},
        {"state block without GPS, unknown source, all flags off",
         [] {
             return logLines(1, [](LogManagement &l) {
                 // Source 12 is outside the known sources. The Location line then shows no fix
                 // label and no GPS line follows, so this block is one line shorter than the GPS
                 // block even though gps status is 3.
                 UAVState s = uavState(7, "NULL", 12, 3);
                 s.connected = s.armed = s.odom_valid = false;
                 s.position = {-0.5f, 0.5f, 0.0f};
                 l.setUAVState(s);
             });
         },
         {kTime, ">>>>>>>>>>>>>>>>>>>> UAV7 State  <<<<<<<<<<<<<<<<<<<<",
          "PX4 State: [ UnConnected ] [ DisArmed ] [ NULL ]", "Location: [ UNKNOW ] ", "Odom State: [ Invalid ]",
          "Position [X Y Z] : -0.50 [ m ] 0.50 [ m ] 0.00 [ m ]",
          "Velocity [X Y Z] : 0.00 [m/s] 0.50 [m/s] -0.05 [m/s]",
          "Attitude [R P Y] : 0.00 [deg] -90.00 [deg] 90.00 [deg]",
          "Battery Voltage : 12.30 [V]   Battery Percent : 0.85", ""}},
        {"RTK source with a fix type past the table",
         [] { return logLines(1, [](LogManagement &l) { l.setUAVState(uavState(2, "OFFBOARD", 5, 200)); }).mid(3, 1); },
         {"Location: [ RTK ]  [GPS_FIX_TYPE_UNKNOWN] "}},
        {"state of UAV id 0 is dropped", [] { return logLines(1, [](LogManagement &l) { l.setUAVState(uavState(0, "POSCTL", 0, 0)); }); },
         {}},
        {"controller blocks, known and past the tables",
         [] {
             // Control state 2 and controller 1 are known labels. Control state 9 and controller 7
             // fall past both tables and print UNKNOWN. Control state 4 prints an empty line where
             // CONTROL_STATE would be. Key 0 is dropped, so three blocks remain.
             return logLines(1, [](LogManagement &l) {
                 l.setUAVControlState(controlState(3, 2, 1));
                 l.setUAVControlState(controlState(3, 9, 7));
                 l.setUAVControlState(controlState(3, 4, 3));
                 l.setUAVControlState(controlState(0, 1, 1));
             });
         },
         {kTime, ">>>>>>>>>>>>>>>>>> UAV3 Controller  <<<<<<<<<<<<<<<<<<", "CONTROL_STATE: [ COMMAND_CONTROL ] ",
          "Controller: [ PID ] ", "", kTime, ">>>>>>>>>>>>>>>>>> UAV3 Controller  <<<<<<<<<<<<<<<<<<",
          "CONTROL_STATE: [ UNKNOWN ] ", "Controller: [ UNKNOWN ] ", "", kTime,
          ">>>>>>>>>>>>>>>>>> UAV3 Controller  <<<<<<<<<<<<<<<<<<", "", "Controller: [ NE ] ", ""}},
        {"periodic write order: state, controller, UGV, text",
         [] {
             // Records are fed in the reverse of the written order. The expected lines show that
             // saveData orders them by kind, not by arrival, and a UGV state adds only a time line
             // and an empty line.
             return logLines(0, [](LogManagement &l) {
                 l.setTextInfo(text(0, "t"));
                 l.setUGVState(UGVState());
                 l.setUAVControlState(controlState(1, 0, 0));
                 l.setUAVState(uavState(1, "POSCTL", 4, 3));
             });
         },
         kGpsStateBlock + QStringList{kTime, ">>>>>>>>>>>>>>>>>> UAV1 Controller  <<<<<<<<<<<<<<<<<<",
                                      "CONTROL_STATE: [ INIT ] ", "Controller: [ PX4_ORIGIN ] ", "", kTime, "",
                                      "[INFO 2024.05.01 10:00:00] t", ""}},
        {"UGV state writes the time line only", [] { return logLines(1, [](LogManagement &l) { l.setUGVState(UGVState()); }); },
         {kTime, ""}},
        {"text levels in the protocol's order, and past the table",
         [] {
             // Levels 0 to 3 map to INFO, WARN, ERROR and FATAL, and 250 prints UNKNOWN. The
             // non-ASCII message is written unchanged.
             return logLines(1, [](LogManagement &l) {
                 l.setTextInfo(text(0, "起飞"));
                 l.setTextInfo(text(1, "battery low"));
                 l.setTextInfo(text(2, "no odom"));
                 l.setTextInfo(text(3, "crash"));
                 l.setTextInfo(text(250, "odd"));
             });
         },
         {"[INFO 2024.05.01 10:00:00] 起飞", "", "[WARN 2024.05.01 10:00:00] battery low", "",
          "[ERROR 2024.05.01 10:00:00] no odom", "", "[FATAL 2024.05.01 10:00:00] crash", "",
          "[UNKNOWN 2024.05.01 10:00:00] odd", ""}},
        {"state data file",
         [] {
             // The data file prints attitude as the raw value, so yaw 1.57 stays 1.57. The text
             // log converts the same field to degrees. Columns are two-decimal fields, six
             // characters wide, after the 13-digit stamp.
             UAVState s = uavState(1, "POSCTL", 0, 0);
             s.velocity = {0.0f, 0.0f, 0.0f};
             s.attitude = {0.0f, 0.0f, 1.57f};
             return dataLines(UAV::kStateHeader, {UAV::stateDataLine(s)});
         },
         {" time_stamp     x     y     z     vx    vy    vz   roll pitch yaw",
          "1714557600123  1.00 -2.50  0.30  0.00  0.00  0.00  0.00  0.00  1.57"}},
        {"command data file",
         [] {
             // A stamp of 12 s and 5000000 ns gives 5 ms, padded to 0000000012005. The velocity
             // -0.001 rounds to -0.00 and keeps its sign.
             UAVCommand c;
             c.stamp_sec = 12;
             c.stamp_nsec = 5000000;
             c.position_ref = {1.0f, 2.0f, 3.0f};
             c.velocity_ref = {-0.5f, 0.5f, -0.001f};
             c.acceleration_ref = {0.0f, 0.0f, -9.81f};
             c.yaw_ref = 3.14159f;
             return dataLines(UAV::kCommandHeader, {UAV::commandDataLine(c)});
         },
         {" time_stamp    r_x   r_y   r_z   r_vx  r_vy  r_vz  r_ax  r_ay  r_az  r_yaw",
          "0000000012005  1.00  2.00  3.00 -0.50  0.50 -0.00  0.00  0.00 -9.81  3.14"}},
    };

    // The offset 9 in mid(9, 19) skips the prefix "[ time : ", and 19 is the length of the
    // date-time that follows it.
    const QRegularExpression timeLine(R"(^\[ time : \d{4}-\d\d-\d\d \d\d:\d\d:\d\d \]$)");
    for (const Case &c : cases) {
        // The window is widened by a second on each side. The logged time has whole-second
        // resolution and can fall on either side of a second boundary.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QStringList actual = c.write();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        // Sizes are checked first so the loop below can index both lists, and the message dumps
        // the whole output when they differ.
        QVERIFY2(actual.size() == c.expected.size(),
                 qPrintable(QString("%1: %2 lines, expected %3:\n%4")
                                .arg(c.name).arg(actual.size()).arg(c.expected.size()).arg(actual.join('\n'))));
        for (int i = 0; i < actual.size(); ++i) {
            if (c.expected.at(i) != kTime) {
                QVERIFY2(actual.at(i) == c.expected.at(i),
                         qPrintable(QString("%1, line %2:\n  got      [%3]\n  expected [%4]")
                                        .arg(c.name).arg(i + 1).arg(actual.at(i), c.expected.at(i))));
                continue;
            }
            QVERIFY2(timeLine.match(actual.at(i)).hasMatch(), qPrintable(QString("%1: %2").arg(c.name, actual.at(i))));
            const QDateTime stamp = QDateTime::fromString(actual.at(i).mid(9, 19), "yyyy-MM-dd hh:mm:ss");
            QVERIFY2(stamp >= before && stamp <= after, qPrintable(QString("%1: %2").arg(c.name, actual.at(i))));
        }
    }
}

void TestFleetFiles::timeStamps_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("nanoseconds");
    QTest::addColumn<QString>("expected");
    // Milliseconds are the nanoseconds divided by a million and truncated, so 123456789 gives 123.
    // They are appended to the seconds.
    QTest::newRow("present day") << 1714557600 << 123456789 << "1714557600123";
    QTest::newRow("whole second") << 1714557600 << 0 << "1714557600000";
    // The result is zero-padded to 13 digits: 12 s and 5 ms give 0000000012005.
    QTest::newRow("padded to 13") << 12 << 5000000 << "0000000012005";
    // Seconds are read as unsigned 32-bit, so -1 becomes 4294967295, and 999999999 ns gives 999.
    QTest::newRow("read unsigned") << -1 << 999999999 << "4294967295999";
}

void TestFleetFiles::timeStamps()
{
    QFETCH(int, seconds);
    QFETCH(int, nanoseconds);
    QFETCH(QString, expected);
    QCOMPARE(UAV::formatTimeStamp(seconds, nanoseconds), expected);
}

using LogFeed = std::function<void(LogManagement &)>;
// Registering the metatype lets a std::function serve as a data column.
Q_DECLARE_METATYPE(LogFeed)

void TestFleetFiles::removalAtDestruction_data()
{
    QTest::addColumn<LogFeed>("feed");
    QTest::addColumn<bool>("kept");
    // The helper returns a feed that writes one UAV1 state per given mode, in order.
    const auto states = [](QList<const char *> modes) {
        return LogFeed([modes](LogManagement &l) {
            for (const char *mode : modes) l.setUAVState(uavState(1, mode, 0, 0));
        });
    };
    // The file survives destruction only if it holds something worth keeping. A state in a mode
    // other than NULL, a UGV time line or a text message keeps it. NULL-mode states, controller
    // blocks or an empty log do not.
    QTest::newRow("nothing written") << LogFeed([](LogManagement &) {}) << false;
    QTest::newRow("only NULL states") << states({"NULL", "NULL"}) << false;
    QTest::newRow("a flight that ended in NULL") << states({"POSCTL", "NULL"}) << true;
    QTest::newRow("NULL then a flight") << states({"NULL", "POSCTL"}) << true;
    QTest::newRow("NULL states beside controller blocks")
        << LogFeed([states](LogManagement &l) {
               states({"NULL"})(l);
               l.setUAVControlState(controlState(1, 0, 0));
           })
        << false;
    QTest::newRow("UGV time lines") << LogFeed([](LogManagement &l) { l.setUGVState(UGVState()); }) << true;
    QTest::newRow("a text message") << LogFeed([](LogManagement &l) { l.setTextInfo(text(0, "hello")); }) << true;
}

void TestFleetFiles::removalAtDestruction()
{
    QFETCH(LogFeed, feed);
    QFETCH(bool, kept);
    QString path;
    {
        // The inner scope ends the log's life before the last check. The file must already exist
        // while the log lives, even when nothing was written.
        LogManagement log;
        log.open("removal.txt");
        log.setMode(1);
        feed(log);
        path = log.fileName();
        QVERIFY(QFileInfo::exists(path));
    }
    QCOMPARE(QFileInfo::exists(path), kept);
}

void TestFleetFiles::earlierFilesAreNeverTruncated()
{
    // The earlier file is made by hand under exactly the name both logs will ask for.
    QVERIFY(QDir().mkpath(env.logFolder()));
    QFile earlier(env.logFolder() + "/Robot1_State_2024-05-01-10-00-00.txt");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier flight\n");
    earlier.close();

    LogManagement first;
    first.open("Robot1_State_2024-05-01-10-00-00.txt");
    first.setMode(1);
    first.setTextInfo(text(0, "first"));
    LogManagement second;
    second.open("Robot1_State_2024-05-01-10-00-00.txt");
    MatlabDataFormat data1;
    data1.open("UAV1_state_data", UAV::kStateHeader);
    MatlabDataFormat data2;
    data2.open("UAV1_state_data", UAV::kStateHeader);

    // A taken name gets the next free suffix before the extension, _1 and then _2. The data file
    // name has no extension, so _1 is appended to it.
    QCOMPARE(QFileInfo(first.fileName()).fileName(), QString("Robot1_State_2024-05-01-10-00-00_1.txt"));
    QCOMPARE(QFileInfo(second.fileName()).fileName(), QString("Robot1_State_2024-05-01-10-00-00_2.txt"));
    QCOMPARE(QFileInfo(data2.fileName()).fileName(), QString("UAV1_state_data_1"));
    // The earlier file keeps its content, and each new file holds only what its own writer wrote.
    QCOMPARE(FleetTestEnv::lines(earlier.fileName()), QStringList{"earlier flight"});
    QCOMPARE(FleetTestEnv::lines(first.fileName()), (QStringList{"[INFO 2024.05.01 10:00:00] first", ""}));
    // Right after open, the data file already holds its header line.
    QCOMPARE(FleetTestEnv::lines(data1.fileName()), QStringList{UAV::kStateHeader});
    QVERIFY(data1.isRecording() && data2.isRecording());
}

void TestFleetFiles::unopenableFilesAreReported_data()
{
    // In the first row a plain file takes the place of the data folder, the parent of the log
    // folder, so no log folder can be made. In the second row a 300-character name exceeds the
    // 255-byte name limit of common file systems.
    QTest::addColumn<bool>("blockFolder");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("data folder is a file") << true << "ok.txt";
    QTest::newRow("name too long") << false << QString(300, 'a');
}

void TestFleetFiles::unopenableFilesAreReported()
{
    QFETCH(bool, blockFolder);
    QFETCH(QString, fileName);
    const QString dataFolder = QFileInfo(env.logFolder()).path();
    if (blockFolder) {
        QVERIFY(QDir().mkpath(QFileInfo(dataFolder).path()));
        // Opening the QFile for writing creates an empty file at the data folder's path; the QFile
        // closes when the block ends.
        QFile blocker(dataFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Both writers report through the one FileErrorNotifier instance. Exactly two signals are
    // expected, one per writer, even though the log also gets a write attempt.
    QSignalSpy reported(FileErrorNotifier::instance(), &FileErrorNotifier::fileError);

    // ignoreMessage also makes the test fail if this debug line never appears.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^log management creater fail "));
    LogManagement log;
    log.open(fileName);
    log.setMode(1);
    log.setTextInfo(text(0, "lost"));
    QVERIFY(!log.isOpen());

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^creater fail "));
    MatlabDataFormat data;
    data.open(fileName, UAV::kStateHeader);
    data.setLine("1714557600123  1.00");
    QVERIFY(!data.isRecording());
    // The writer keeps the last line it was given even though it records nothing.
    QCOMPARE(data.currentLine(), QString("1714557600123  1.00"));

    QCOMPARE(reported.size(), 2);
    for (const QList<QVariant> &signal : reported) {
        QVERIFY(signal.at(0).toString().endsWith(fileName));
        QVERIFY(!signal.at(1).toString().isEmpty());
    }
    // No file at all may appear in the log folder after the failed opens.
    QCOMPARE(env.logFiles(), QStringList());
}

void TestFleetFiles::filesHoldNoDescriptorBetweenWrites()
{
    // The files of a hundred vehicles: state and text logs, and a recording.
    const int before = openDescriptors();
    std::vector<std::unique_ptr<LogManagement>> logs;
    std::vector<std::unique_ptr<MatlabDataFormat>> recordings;
    for (int i = 0; i < 100; ++i) {
        logs.push_back(std::make_unique<LogManagement>());
        logs.back()->open(QStringLiteral("Robot%1_State.txt").arg(i));
        logs.back()->setMode(0);
        // The state log runs in mode 0, so its state is written only by the periodic write awaited
        // below. The text log and the recording are written at once.
        logs.back()->setUAVState(uavState(1, "OFFBOARD", 0, 0));
        logs.push_back(std::make_unique<LogManagement>());
        logs.back()->open(QStringLiteral("Robot%1_Text_Info.txt").arg(i));
        logs.back()->setMode(1);
        logs.back()->setTextInfo(text(0, "written"));
        recordings.push_back(std::make_unique<MatlabDataFormat>());
        recordings.back()->open(QStringLiteral("UAV%1_state_data.txt").arg(i), UAV::kStateHeader);
        recordings.back()->setLine(QStringLiteral("1714557600123  1.00"));
    }
    QTest::qWait(1100);  // the state logs' periodic write
    QCOMPARE(openDescriptors(), before);
    // The 300 files are 200 logs and 100 recordings. Each one exists, and together they hold no
    // descriptor, so each write opens and closes its file.
    QCOMPARE(env.logFiles().size(), 300);
    // value(1) is the second line of the first state log: the header of the state block after the
    // time line.
    QCOMPARE(FleetTestEnv::lines(logs[0]->fileName()).value(1), QStringLiteral(">>>>>>>>>>>>>>>>>>>> UAV1 State  <<<<<<<<<<<<<<<<<<<<"));
    QCOMPARE(FleetTestEnv::lines(logs[1]->fileName()), (QStringList{"[INFO 2024.05.01 10:00:00] written", ""}));
    QCOMPARE(FleetTestEnv::lines(recordings[0]->fileName()), (QStringList{UAV::kStateHeader, "1714557600123  1.00"}));
}

void TestFleetFiles::aWriteWithoutDescriptorsIsReportedOnce()
{
    LogManagement log;
    log.open("Robot1_Text_Info.txt");
    log.setMode(1);
    QSignalSpy reported(FileErrorNotifier::instance(), &FileErrorNotifier::fileError);
    // The debug line for the failed write must appear, as with the opening failures above.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^log write failed "));
    {
        // Every descriptor this process may have is taken.
        std::vector<int> filler;
        // /dev/null is opened until open fails, which happens once the process limit on
        // descriptors is reached. The log's own open inside setTextInfo then fails too.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
        log.setTextInfo(text(0, "lost 1"));
        log.setTextInfo(text(0, "lost 2"));
        for (int fd : filler) ::close(fd);
    }
    // Told once, with what to raise.
    QCOMPARE(reported.size(), 1);
    // The first argument is the log's file name. The second is the message, which must name ulimit
    // -n.
    QCOMPARE(reported[0][0].toString(), log.fileName());
    QVERIFY2(reported[0][1].toString().contains(QStringLiteral("ulimit -n")), qPrintable(reported[0][1].toString()));
    // With descriptors again the log goes on.
    log.setTextInfo(text(0, "kept"));
    // Neither lost line reached the file, and the successful write after recovery raises no second
    // report.
    QCOMPARE(FleetTestEnv::lines(log.fileName()), (QStringList{"[INFO 2024.05.01 10:00:00] kept", ""}));
    QCOMPARE(reported.size(), 1);
}

// A QCoreApplication with an event loop is needed by qWait and by the state logs' periodic write.
QTEST_GUILESS_MAIN(TestFleetFiles)
#include "tst_fleetfiles.moc"
