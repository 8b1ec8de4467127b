// The settings file as the main window applies and writes it: a configured
// station survives a save and a load, a first start shows the limits in use, a
// damaged file never keeps the station from receiving and is reported in one
// box, a file that cannot be written is reported to the operator, and a fleet
// beyond the open-file limit is kept whole and said to lack links.
#include "autoload1.h"
#include "frameselectionlabel.h"
#include "frmmain.h"
#include "groundstation.h"
#include "joystick.h"
#include "openfilelimit.h"
#include "boxrecorder.h"
#include "mapdownload.h"
#include "feedbacklines.h"
#include "robot.h"
#include "stationconfig.h"
#include "vehiclepeer.h"
#include "widgetbyname.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

Joystick *mainJoystick(const frmMain &window)
{
    return window.findChild<FrameSelectionLabel *>()->findChild<Joystick *>();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Waits, without running the event loop, for the station's receive thread to
// bind its port (UDP 55555).
bool receiverBinds()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000) {
        QFile udp(QStringLiteral("/proc/net/udp"));
        if (udp.open(QIODevice::ReadOnly) && udp.readAll().contains(":D903 "))
            return true;
        QThread::msleep(1);
    }
    return false;
}

// 4 KB of random bytes after which Qt's reader takes the map service's group
// into a value: the first seed whose bytes end inside a quote. Each seed is
// tried in a file of its own: QSettings keeps what it read of a file while its
// size and time stamp stay the same, and these files are all of one size,
// written within the same millisecond.
QByteArray noiseThatRunsOn(const QByteArray &after)
{
    QTemporaryDir dir;
    for (quint32 seed = 1;; ++seed) {
        const QString probe = dir.filePath(QStringLiteral("probe-%1.ini").arg(seed));
        QRandomGenerator random(seed);
        QByteArray noise(4096, '\0');
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / int(sizeof(quint32)));
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(noise + after);
        file.close();
        if (!QSettings(probe, QSettings::IniFormat).contains(QStringLiteral("MapService/TileServer")))
            return noise;
    }
}

QStringList swarmTicks(const frmMain &window)
{
    QStringList ticked;
    for (QCheckBox *box : widgetByName(window, "page_swarm")->findChildren<QCheckBox *>())
        if (box->isChecked())
            ticked << box->text();
    return ticked;
}

} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT

    BoxRecorder recorder;
    QString path;
    // The user's own groups behind the damage: one the map reads, one the
    // station does not know.
    const QByteArray mapService = "[MapService]\nApiKey=k-123\nTileServer=http://192.168.1.20:8080\nTileToken=t0k\n";
    const QByteArray unknown = "[Zeta%20Extra]\nanswer=42\nnote=kept as written\n";

    std::unique_ptr<frmMain> start()
    {
        auto window = std::make_unique<frmMain>();
        window->show();
        static char name[] = "tst_configfile";
        static char *argv[] = {name, nullptr};
        window->setupCommunication(1, argv);
        return window;
    }

private slots:
    void initTestCase()
    {
        path = StationConfig::defaultPath();
        QVERIFY(path.startsWith(QDir::homePath()));
    }

    void init()
    {
        recorder.boxes.clear();
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
    }

    void firstStartKeepsDefaults()
    {
        {
            auto window = start();
            QVERIFY(recorder.boxes.isEmpty());
            QVERIFY(window->fleetHub()->robots.isEmpty());
            Joystick *joystick = mainJoystick(*window);
            QCOMPARE(joystick->maxVx, 5.0);
            QCOMPARE(joystick->maxYawRate, 1.5707963267948966);
            // The labels show the limits in force, not the form's 0.00.
            for (const char *label : {"Current_Vx", "Current_Vy", "Current_Vz"})
                QCOMPARE(widgetByName<QLabel>(*window, label)->text(), QStringLiteral("当前速度: 5.00 m/s  "));
            QCOMPARE(widgetByName<QLabel>(*window, "Current_Vyaw")->text(), QStringLiteral("当前速度: 1.57 rad/s  "));
            QVERIFY(widgetByName<QAbstractButton>(*window, "swarm_mode2_btn")->isChecked());
            QVERIFY(widgetByName<QAbstractButton>(*window, "gimbal_send_rosmsg")->isChecked());
            QVERIFY(!widgetByName<QAbstractButton>(*window, "gimbal_send_tcpudp")->isEnabled());
            QVERIFY(widgetByName<QAbstractButton>(*window, "radioButton_dark_style")->isChecked());
            QCOMPARE(widgetByName<QComboBox>(*window, "swarm_location_source_comboBox")->currentIndex(), 0);
        }
        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("joystick Config/max_vx")).toString(), QStringLiteral("5.00"));
        QCOMPARE(file.value(QStringLiteral("joystick Config/max_yaw")).toString(), QStringLiteral("1.57"));
        QCOMPARE(file.value(QStringLiteral("AllRobot/RobotCount")).toInt(), 0);
        QCOMPARE(file.value(QStringLiteral("style/style")).toString(), QStringLiteral("Dark"));
        QVERIFY(recorder.boxes.isEmpty());
    }

    // One fixture writes through the form, the other reads it back: both the
    // file and the form after loading must show the same station.
    void roundTrip()
    {
        {
            auto window = start();
            const std::pair<const char *, const char *> vehicles[] = {
                {"UAV1", "127.0.0.11"}, {"UGV2", "127.0.0.12"}, {"UAV2", "127.0.0.13"}};
            for (const auto &[name, ip] : vehicles) {
                widgetByName<QLineEdit>(*window, "lineEdit_ip")->setText(QString::fromLatin1(ip));
                widgetByName<QLineEdit>(*window, "lineEdit_name")->setText(QString::fromLatin1(name));
                emit widgetByName<QAbstractButton>(*window, "btnAddRobot")->clicked();
            }
            QCOMPARE(window->fleetHub()->robots.size(), 3);
            window->fleetHub()->robots.value(1)->setUrl(QStringLiteral("rtsp://127.0.0.11/cam"));
            widgetByName<QAbstractButton>(*window, "auto_connect_checkBox")->click();
            widgetByName<QAbstractButton>(*window, "select_all_id_checkbox")->click();
            widgetByName<QAbstractButton>(*window, "btnReconnect")->click();
            widgetByName<QAbstractButton>(*window, "swarm_mode1_btn")->click();
            widgetByName<QLineEdit>(*window, "swarm_num_lineEdit")->setText(QStringLiteral("2"));
            widgetByName<QAbstractButton>(*window, "tbtnConfig3")->click();
            for (QCheckBox *box : widgetByName(*window, "page_swarm")->findChildren<QCheckBox *>())
                box->setChecked(box->text().startsWith(QLatin1String("UAV")));
            widgetByName<QAbstractButton>(*window, "tbtnConfig1")->click();
            widgetByName<QLineEdit>(*window, "swarm_size_text")->setText(QStringLiteral("1.5"));
            widgetByName<QComboBox>(*window, "swarm_location_source_comboBox")->setCurrentIndex(2);
            widgetByName<QLineEdit>(*window, "rviz_file_url")->setText(QStringLiteral("/opt/station/view.rviz"));
            const std::pair<const char *, const char *> limits[] = {
                {"Max_Vx_Text", "1.5"}, {"Max_Vy_Text", "2"}, {"Max_Vz_Text", "0.5"}, {"Max_Vyaw_Text", "1.57"}};
            for (const auto &[field, text] : limits)
                widgetByName<QLineEdit>(*window, field)->setText(QString::fromLatin1(text));
            for (const char *button : {"Max_Vx_Ok_Btn", "Max_Vy_Ok_Btn", "Max_Vz_Ok_Btn", "Max_Vyaw_Ok_Btn"})
                emit widgetByName<QAbstractButton>(*window, button)->clicked();
            auto *forms = widgetByName<QVBoxLayout>(*window, "verticalLayout_34");
            const std::tuple<const char *, const char *, bool, int> commands[] = {
                {"启动", "roslaunch demo.launch", true, 1}, {"脚本", "/home/a b/run.sh", false, 0}};
            for (const auto &[name, cmd, generate, mode] : commands) {
                auto *form = new AutoLoad1;
                forms->insertWidget(forms->count() - 1, form);
                form->setConfig(QString::fromUtf8(name), QString::fromUtf8(cmd), generate, mode);
            }
            widgetByName<QAbstractButton>(*window, "radioButton_light_style")->click();
        }
        QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.all().join(QLatin1Char('\n'))));
        const QByteArray written = readAll(path);

        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.childGroups(), QStringList({QStringLiteral("AllRobot"), QStringLiteral("Gimbal Config"),
                                                  QStringLiteral("Swarm Control"), QStringLiteral("autoload Config"),
                                                  QStringLiteral("joystick Config"), QStringLiteral("rviz url"),
                                                  QStringLiteral("style")}));
        const std::pair<const char *, const char *> expected[] = {
            {"AllRobot/RobotCount", "3"},
            {"AllRobot/Robot0Id", "-2"}, {"AllRobot/Robot0Type", "UGV"}, {"AllRobot/Robot0Name", "UGV2"},
            {"AllRobot/Robot0Ip", "127.0.0.12"}, {"AllRobot/Robot0URL", "rtsp://127.0.0.12"},
            {"AllRobot/Robot1Id", "1"}, {"AllRobot/Robot1Type", "UAV"}, {"AllRobot/Robot1URL", "rtsp://127.0.0.11/cam"},
            {"AllRobot/Robot2Id", "2"}, {"AllRobot/Robot2Name", "UAV2"}, {"AllRobot/auto_connect", "true"},
            {"Swarm Control/is_simulation", "true"}, {"Swarm Control/swarm_num", "2"},
            {"Swarm Control/swarm_name", "UAV1-UAV2-"}, {"Swarm Control/swarm_size", "1.5"},
            {"Swarm Control/swarm_location_source", "2"}, {"Gimbal Config/gimbal_send_tcpudp_checked", "false"},
            {"rviz url/url", "/opt/station/view.rviz"},
            {"joystick Config/max_vx", "1.50"}, {"joystick Config/max_vy", "2.00"},
            {"joystick Config/max_vz", "0.50"}, {"joystick Config/max_yaw", "1.57"},
            {"autoload Config/autoload_count", "2"}, {"autoload Config/autoload_isGenerateBtn_1", "true"},
            {"autoload Config/autoload_name_1", "启动"}, {"autoload Config/autoload_cmd_1", "roslaunch demo.launch"},
            {"autoload Config/autoload_send_mode_1", "1"}, {"autoload Config/autoload_isGenerateBtn_2", "false"},
            {"autoload Config/autoload_cmd_2", "/home/a b/run.sh"}, {"autoload Config/autoload_send_mode_2", "0"},
            {"style/style", "Light"}};
        for (const auto &[key, value] : expected)
            QCOMPARE(file.value(QString::fromLatin1(key)).toString(), QString::fromUtf8(value));
        // The section of a group with a blank is written escaped.
        QVERIFY(written.contains("[Swarm%20Control]"));

        {
            auto window = start();
            QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.all().join(QLatin1Char('\n'))));
            GroundStation *hub = window->fleetHub();
            QCOMPARE(hub->robots.keys(), QList<int>({-2, 1, 2}));
            QCOMPARE(hub->robots.value(-2)->getIp(), QStringLiteral("127.0.0.12"));
            QCOMPARE(hub->robots.value(1)->getUrl(), QStringLiteral("rtsp://127.0.0.11/cam"));
            QCOMPARE(widgetByName<QLineEdit>(*window, "video_url_lineEdit")->text(), QStringLiteral("rtsp://127.0.0.12"));
            QVERIFY(widgetByName<QAbstractButton>(*window, "auto_connect_checkBox")->isChecked());
            QVERIFY(widgetByName<QAbstractButton>(*window, "swarm_mode1_btn")->isChecked());
            QCOMPARE(swarmTicks(*window), QStringList({QStringLiteral("UAV1"), QStringLiteral("UAV2")}));
            QCOMPARE(widgetByName<QComboBox>(*window, "swarm_location_source_comboBox")->currentIndex(), 2);
            Joystick *joystick = mainJoystick(*window);
            QCOMPARE(joystick->maxVx, 1.5);
            QCOMPARE(joystick->maxVz, 0.5);
            QCOMPARE(widgetByName<QLabel>(*window, "Current_Vx")->text(), QStringLiteral("当前速度: 1.50 m/s  "));
            QCOMPARE(widgetByName<QLabel>(*window, "Current_Vyaw")->text(), QStringLiteral("当前速度: 1.57 rad/s  "));
            const QList<AutoLoad1 *> forms = widgetByName(*window, "scrollAreaWidgetContents_2")->findChildren<AutoLoad1 *>();
            QCOMPARE(forms.size(), 2);
            QVERIFY(forms[0]->isGenerateBtn());
            QCOMPARE(forms[0]->getName(), QStringLiteral("启动"));
            QVERIFY(!forms[1]->isGenerateBtn());
            QCOMPARE(forms[1]->getSendMode(), 0);
            QVERIFY(widgetByName<QAbstractButton>(*window, "radioButton_light_style")->isChecked());
            QVERIFY(widgetByName<QAbstractButton>(*window, "gimbal_send_rosmsg")->isChecked());
            // The forms are the script page's list, kept above its spacer.
            auto *list = widgetByName<QVBoxLayout>(*window, "verticalLayout_34");
            QVERIFY(list->itemAt(list->count() - 1)->spacerItem());
        }
        QCOMPARE(readAll(path), written);
    }

    // The file's vehicles are registered with the receiver already listening:
    // a fleet in the file never keeps the station deaf while it is applied.
    void receiverListensWhileTheFileIsApplied()
    {
        writeFile(path, "[AllRobot]\nRobotCount=2\nRobot0Id=1\nRobot0Ip=127.0.0.21\nRobot0Name=UAV1\n"
                        "Robot1Id=-1\nRobot1Ip=127.0.0.22\nRobot1Name=UGV1\n");
        auto window = std::make_unique<frmMain>();
        window->show();
        QList<bool> listening;
        connect(widgetByName<QAbstractButton>(*window, "btnAddRobot"), &QAbstractButton::clicked, this,
                [&] { listening << receiverBinds(); });
        static char name[] = "tst_configfile";
        static char *argv[] = {name, nullptr};
        window->setupCommunication(1, argv);
        QCOMPARE(listening, QList<bool>({true, true}));
        QCOMPARE(window->fleetHub()->robots.size(), 2);
        QVERIFY(recorder.boxes.isEmpty());
    }

    // Receiving begins before the file's vehicles are registered: from the
    // first datagram on, a vehicle of the file is accepted only from its own
    // address, never from one that got in before its registration.
    void fileVehiclesAreCheckedFromTheFirstDatagram()
    {
        writeFile(path, "[AllRobot]\nRobotCount=2\nRobot0Id=1\nRobot0Ip=127.0.0.21\nRobot0Name=UAV1\n"
                        "Robot1Id=-1\nRobot1Ip=127.0.0.22\nRobot1Name=UGV1\n");
        VehiclePeer peer;
        UGVState spoofed{};
        spoofed.ugv_id = 1;
        spoofed.position = {66, 66, 0};
        auto window = std::make_unique<frmMain>();
        bool sent = false;
        bool clicked = false;
        connect(widgetByName<QAbstractButton>(*window, "btnAddRobot"), &QAbstractButton::clicked, this, [&] {
            if (clicked)
                return;
            clicked = true;
            sent = receiverBinds();
            // UGV1 is not registered yet; the receive thread takes the frame now.
            peer.sendUnicastBytes(VehiclePeer::frame(spoofed, -1), QHostAddress::LocalHost);
            QThread::msleep(100);
        });
        static char name[] = "tst_configfile";
        static char *argv[] = {name, nullptr};
        window->setupCommunication(1, argv);
        QVERIFY(sent);
        Robot *ugv = window->fleetHub()->robots.value(-1);
        QVERIFY(ugv);
        QTest::qWait(300);
        QCOMPARE(ugv->getUGVState().position[0], 0.0f);

        UGVState genuine = spoofed;
        genuine.position = {5, 5, 0};
        QTRY_VERIFY((peer.sendUnicastBytes(VehiclePeer::frame(genuine, -1), QHostAddress(QStringLiteral("127.0.0.22"))),
                     ugv->getUGVState().position[0] == 5.0f));
    }

    void changesAreSavedAtOnce()
    {
        auto window = start();
        widgetByName<QLineEdit>(*window, "rviz_file_url")->setText(QStringLiteral("/tmp/changed.rviz"));
        QTRY_COMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("rviz url/url")).toString(),
                     QStringLiteral("/tmp/changed.rviz"));
        widgetByName<QAbstractButton>(*window, "radioButton_light_style")->click();
        QTRY_COMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("style/style")).toString(),
                     QStringLiteral("Light"));
        QVERIFY(recorder.boxes.isEmpty());
    }

    void damagedFileLoadsWhatIsValid_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("vehicles");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<int>("forms");
        // Vehicles the file holds once written again: those applied, or those
        // of a group the station could not read, kept for the next start.
        QTest::addColumn<int>("savedRobots");

        QTest::newRow("bad entries") << QByteArray("[AllRobot]\nRobotCount=4\n"
                                                   "Robot0Id=1\nRobot0Ip=127.0.0.21\nRobot0Name=UAV1\nRobot0Type=UAV\nRobot0URL=rtsp://a\n"
                                                   "Robot1Id=9\nRobot1Ip=127.0.0.22\nRobot1Name=XYZ9\n"
                                                   "Robot2Id=3\nRobot2Ip=300.1.1.1\nRobot2Name=UAV3\n"
                                                   "Robot3Id=1\nRobot3Ip=127.0.0.24\nRobot3Name=UGV4\nRobot3URL=rtsp://stolen\n"
                                                   "auto_connect=maybe\n"
                                                   "[Swarm%20Control]\nswarm_location_source=9\n"
                                                   "[joystick%20Config]\nmax_vx=fast\nmax_vy=2.5\n"
                                                   "[autoload%20Config]\nautoload_count=-1\n"
                                                   "[style]\nstyle=Purple\n")
                                     << QStringList({QStringLiteral("UAV1"), QStringLiteral("UGV4")})
                                     << QStringList({QStringLiteral("300.1.1.1"), QStringLiteral("名字不符合要求"),
                                                     QStringLiteral("auto_connect"), QStringLiteral("swarm_location_source"),
                                                     QStringLiteral("max_vx"), QStringLiteral("autoload_count")})
                                     << 0 << 2;
        QTest::newRow("huge count") << QByteArray("[AllRobot]\nRobotCount=2147483647\nRobot0Ip=127.0.0.21\nRobot0Name=UAV1\n")
                                    << QStringList({QStringLiteral("UAV1")})
                                    << QStringList({QStringLiteral("RobotCount"), QStringLiteral("254")}) << 0 << 1;
        // Every limit refused, each in its own way: one box names all four.
        QTest::newRow("bad joystick limits") << QByteArray("[joystick%20Config]\nmax_vx=fast\nmax_vy=-1\nmax_vz=1e9\nmax_yaw=5000\n")
                                             << QStringList()
                                             << QStringList({QStringLiteral("max_vx"), QStringLiteral("max_vy"),
                                                             QStringLiteral("z 轴最大速度"), QStringLiteral("yaw最大角速度")})
                                             << 0 << 0;
        QTest::newRow("oversized autoload_count") << QByteArray("[autoload%20Config]\nautoload_count=1000\n"
                                                                "autoload_name_1=a\nautoload_cmd_1=ls\n"
                                                                "autoload_name_2=b\nautoload_cmd_2=pwd\n")
                                                  << QStringList() << QStringList({QStringLiteral("autoload_count")}) << 2 << 0;
        // A stray quote swallows every line after it: the groups it hid are
        // named, and kept in the file for the next start.
        QTest::newRow("garbage before a valid group") << QByteArray("x=\"oops\n[AllRobot]\nRobotCount=1\nRobot0Id=1\n"
                                                                    "Robot0Ip=127.0.0.21\nRobot0Name=UAV1\n[style]\nstyle=Light\n")
                                                      << QStringList()
                                                      << QStringList({QStringLiteral("[AllRobot]"), QStringLiteral("[style]")})
                                                      << 0 << 1;
        // A trailing backslash carries the next line, the group's header, away.
        QTest::newRow("header swallowed") << QByteArray("[rviz%20url]\nurl=/opt/a\\\n[AllRobot]\nRobotCount=1\nRobot0Id=1\n"
                                                        "Robot0Ip=127.0.0.21\nRobot0Name=UAV1\n")
                                          << QStringList() << QStringList({QStringLiteral("[AllRobot]")}) << 0 << 1;
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 131 + 7) % 256);
        QTest::newRow("binary noise") << noise << QStringList() << QStringList({QStringLiteral("无法识别")}) << 0 << 0;
    }

    // Whatever the file holds, the station receives from the start: a text
    // message reaches the feedback list while the one box about the file is
    // still open, and nothing beyond what the file holds is built.
    void damagedFileLoadsWhatIsValid()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, vehicles);
        QFETCH(QStringList, reported);
        QFETCH(int, forms);
        QFETCH(int, savedRobots);
        writeFile(path, content);

        VehiclePeer peer;
        QStringList boxes;
        bool receivedWhileOpen = false;
        std::unique_ptr<frmMain> window;
        const MessageBoxHook previous = setMessageBoxHook([&](MessageBoxKind, const QString &text) {
            boxes << text;
            TextInfo info{};
            info.message = "still listening";
            for (int i = 0; i < 100 && !receivedWhileOpen; ++i) {
                peer.sendMulticast(info, 9);
                QTest::qWait(20);
                receivedWhileOpen = !feedbackLines(*window, {QStringLiteral("still listening")}).isEmpty();
            }
            return QMessageBox::Yes;
        });
        window = start();
        // The box waits for the event loop, after the file has been applied.
        QVERIFY(boxes.isEmpty());
        QTest::qWait(300);
        setMessageBoxHook(previous);

        QCOMPARE(boxes.size(), 1);
        QVERIFY(receivedWhileOpen);
        const QString box = boxes.first();
        for (const QString &word : reported)
            QVERIFY2(box.contains(word), qPrintable(word + QLatin1String(" not reported in: ") + box));
        QVERIFY(box.contains(path));
        // What was read aside is kept for the operator.
        QVERIFY(box.contains(StationConfig::damagedCopyPath(path)));
        QCOMPARE(readAll(StationConfig::damagedCopyPath(path)), content);

        QStringList names;
        for (Robot *robot : window->fleetHub()->robots)
            names << robot->getName();
        names.sort();
        QCOMPARE(names, vehicles);
        if (vehicles.contains(QStringLiteral("UGV4")))
            QCOMPARE(window->fleetHub()->robots.value(1)->getUrl(), QStringLiteral("rtsp://a"));
        // A limit refused keeps the joystick's own, and the label says so.
        QCOMPARE(mainJoystick(*window)->maxVx, 5.0);
        QCOMPARE(widgetByName<QLabel>(*window, "Current_Vx")->text(), QStringLiteral("当前速度: 5.00 m/s  "));
        QCOMPARE(widgetByName(*window, "scrollAreaWidgetContents_2")->findChildren<AutoLoad1 *>().size(), forms);
        QVERIFY(widgetByName<QAbstractButton>(*window, "radioButton_dark_style")->isChecked());

        // A sound file is written at once: what the form holds replaces what
        // was damaged, and the next start finds nothing to report.
        const auto check = [&] {
            QSettings file(path, QSettings::IniFormat);
            QCOMPARE(file.status(), QSettings::NoError);
            QCOMPARE(file.value(QStringLiteral("AllRobot/RobotCount")).toInt(), savedRobots);
            QCOMPARE(file.value(QStringLiteral("autoload Config/autoload_count")).toInt(), forms);
            const QStringList problems = StationConfig::load(path).problems;
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        };
        check();
        window.reset();
        check();
        QVERIFY(recorder.boxes.isEmpty());
    }

    // The user's own groups and keys outlive a damaged file: only what was
    // damaged is replaced, as an ordinary save keeps what it does not write.
    void damagedFileKeepsTheUsersSettings_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray vehicle = "Robot0Id=1\nRobot0Ip=127.0.0.21\nRobot0Name=UAV1\nRobot0Type=UAV\nRobot0URL=rtsp://a\n";
        QTest::newRow("damaged count") << QByteArray("[AllRobot]\nRobotCount=abc\n" + vehicle) << vehicle;
        QTest::newRow("damaged joystick limit")
            << QByteArray("[AllRobot]\nRobotCount=0\nRobot3Ip=127.0.0.24\nRobot3Name=UAV4\n[joystick%20Config]\nmax_vx=fast\n")
            << QByteArray("Robot3Ip=127.0.0.24\nRobot3Name=UAV4\n");
        QTest::newRow("garbage line before a valid group")
            << QByteArray("[autoload%20Config]\nautoload_count=0\nautoload_cmd_4=ls -l\nthis is no setting\n[style]\nstyle=Dark\n")
            << QByteArray("autoload_cmd_4=ls -l\n");
        QTest::newRow("NUL bytes") << QByteArray("[AllRobot]\nRobotCount=0\nRobot2Name=UGV3\n") + QByteArray(5, '\0')
                                          + QByteArray("\n[style]\nstyle=Dark\0\n", 21)
                                   << QByteArray("Robot2Name=UGV3\n");
        // Values that run on: Qt's reader takes every line after them into
        // the value, the user's groups included.
        QTest::newRow("stray quote before the user's groups")
            << QByteArray("[AllRobot]\nRobotCount=1\nRobot0Id=1\nRobot0Ip=127.0.0.21\nRobot0Name=\"UAV1\n[style]\nstyle=Light\n")
            << QByteArray("[style]\nstyle=Light\n");
        QTest::newRow("trailing backslash") << QByteArray("[autoload%20Config]\nautoload_count=1\nautoload_name_1=list\n"
                                                          "autoload_cmd_1=ls -l \\")
                                            << QByteArray("autoload_name_1=list\n");
        QTest::newRow("4 KB of random bytes") << noiseThatRunsOn("\n" + mapService) << QByteArray();
    }

    void damagedFileKeepsTheUsersSettings()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QByteArray, kept);
        const QByteArray content = damaged + "\n" + mapService + "\n" + unknown;
        writeFile(path, content);
        QStringList boxes;
        const MessageBoxHook previous = setMessageBoxHook([&](MessageBoxKind, const QString &text) {
            boxes << text;
            return QMessageBox::Yes;
        });
        auto window = start();
        QTest::qWait(100);
        setMessageBoxHook(previous);
        QCOMPARE(boxes.size(), 1);
        window.reset();

        const QByteArray written = readAll(path);
        QVERIFY2(written.contains(mapService), written.constData());
        QVERIFY2(written.contains(unknown), written.constData());
        QVERIFY2(written.contains(kept), written.constData());
        QCOMPARE(readAll(StationConfig::damagedCopyPath(path)), content);
        const QStringList problems = StationConfig::load(path).problems;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The next start finds nothing to report and takes its tiles from the
        // user's server; no command holds the rest of the file.
        window = start();
        QTest::qWait(100);
        QVERIFY2(recorder.boxes.isEmpty(), qPrintable(recorder.all().join(QLatin1Char('\n'))));
        auto *tiles = window->findChild<MapDownload *>();
        QVERIFY(tiles);
        const QStringList templates = tiles->tileUrlTemplates(0, 0);
        QVERIFY(!templates.isEmpty());
        for (const QString &url : templates)
            QVERIFY2(url.startsWith(QLatin1String("http://192.168.1.20:8080/")), qPrintable(url));
        for (AutoLoad1 *form : widgetByName(*window, "scrollAreaWidgetContents_2")->findChildren<AutoLoad1 *>())
            QVERIFY2(!form->getCmd().contains(QLatin1String("MapService")), qPrintable(form->getCmd()));
        if (kept.contains("style=Light"))
            QVERIFY(widgetByName<QAbstractButton>(*window, "radioButton_light_style")->isChecked());
    }

    void fleetBeyondTheOpenFileLimit()
    {
        // Twelve vehicles, connected at start; the limit holds links for nine.
        StationConfig config;
        for (int n = 1; n <= 12; ++n)
            config.robots << StationConfig::Robot{n, QStringLiteral("127.0.0.1"), QStringLiteral("UAV"),
                                                  QStringLiteral("UAV%1").arg(n), QString()};
        config.autoConnect = true;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QString error;
        QVERIFY2(config.save(path, &error), qPrintable(error));
        VehiclePeer vehicles;
        QVERIFY(vehicles.listen());

        const LowOpenFileLimit limit(9);
        QVERIFY(limit.lowered);
        auto window = start();
        QCOMPARE(window->fleetHub()->robots.size(), 12);
        // An ERROR line names the three without a link and the limit to raise to.
        const QString needed = QString::number(DescriptorBudget::limitNeeded(12));
        QTRY_COMPARE(feedbackLines(*window, {QStringLiteral("UAV10–UAV12"), QStringLiteral("ulimit -n"), needed}).size(), 1);
        // Their connect selections fold into one failure line; the others' go out.
        QTRY_COMPARE(receivedOf<ModeSelection>(vehicles).size(), 9);
        QTRY_COMPARE(feedbackLines(*window, {QStringLiteral("（另有 2 次同样未发送）")}).size(), 1);
        QCOMPARE(feedbackLines(*window, {QStringLiteral("未发送")}).size(), 2);
        // And a box that stays until the operator closes it.
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].first, MessageBoxKind::Error);
        QVERIFY(recorder.boxes[0].second.contains(QStringLiteral("UAV10–UAV12")));
        // The file keeps every vehicle.
        window.reset();
        QCOMPARE(StationConfig::load(path).config.robots.size(), 12);
    }

    void saveFailureIsReportedOnce()
    {
        auto window = start();
        // A folder where the file should be: every write fails.
        QVERIFY(QDir().mkpath(path));
        widgetByName<QLineEdit>(*window, "rviz_file_url")->setText(QStringLiteral("/tmp/lost.rviz"));
        QTRY_COMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].first, MessageBoxKind::Error);
        QVERIFY(recorder.boxes[0].second.contains(path));
        window.reset();
        QCOMPARE(recorder.boxes.size(), 1);
        QVERIFY(QDir().rmdir(path));
    }
};

QTEST_MAIN(TestConfigFile)
#include "tst_configfile.moc"
