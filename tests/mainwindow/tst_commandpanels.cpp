// The command panels of the main window, end to end: fields typed and a
// button pressed on the real window, the records decoded by a vehicle peer
// listening on 127.0.0.1, the target packets read on 127.0.0.1:12346.
#include "frmmain.h"

#include "autoload1.h"
#include "frmmainform.h"
#include "frmmapbaidu.h"
#include "groundstation.h"
#include "ffmpegwidget.h"
#include "frameselectionlabel.h"
#include "frmlinestyle.h"
#include "imagewidget.h"
#include "joystick.h"
#include "boxrecorder.h"
#include "datafolder.h"
#include "feedbacklines.h"
#include "matlabdataformat.h"
#include "robot.h"
#include "stationconfig.h"
#include "uavparamui.h"
#include "uav.h"
#include "vehiclepeer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <functional>
#include <variant>

namespace {

using AnyRecord = std::variant<UAVCommand, UGVCommand, ParamSettings, ModeSelection, GimbalService, GimbalParamSet,
                               SwarmCommand, WindowPosition, GimbalControl>;
using Sent = QPair<int, AnyRecord>;  // vehicle key, record
using Setup = std::function<void(frmMainForm *ui, frmMain &window)>;

// Vehicle keys as the hub stores them: UAVs by their number, the ground robot by a negative key.
constexpr int kUAV1 = 1;
constexpr int kUGV1 = -1;
constexpr int kUAV2 = 2;
// A mode none of the expected records here use; settle sends it last to mark where each vehicle's
// frames end.
constexpr uint8_t kMarkerMode = 99;

bool isMarker(const ReceivedFrame &frame)
{
    ModeSelection selection;
    return frame.as(selection) && selection.mode == kMarkerMode;
}

// Tries each record type in turn and returns the first that the frame parses as; a frame none
// accept yields a default-constructed first alternative.
AnyRecord decode(const ReceivedFrame &frame)
{
    UAVCommand uav;
    UGVCommand ugv;
    ParamSettings params;
    ModeSelection selection;
    GimbalService service;
    GimbalParamSet param;
    SwarmCommand swarm;
    WindowPosition position;
    GimbalControl gimbal;
    if (frame.as(uav)) return uav;
    if (frame.as(ugv)) return ugv;
    if (frame.as(params)) return params;
    if (frame.as(selection)) return selection;
    if (frame.as(service)) return service;
    if (frame.as(param)) return param;
    if (frame.as(swarm)) return swarm;
    if (frame.as(position)) return position;
    if (frame.as(gimbal)) return gimbal;
    return AnyRecord{};
}

// Agent_CMD 4 with a move mode, every other field zero; the move cases fill in only what the panel
// sets.
UAVCommand move(int mode)
{
    UAVCommand c{};
    c.Agent_CMD = 4;
    c.Move_mode = static_cast<uint8_t>(mode);
    return c;
}

ModeSelection selection(uint8_t mode, std::vector<uint8_t> ids, uint8_t flag, std::string command = {})
{
    ModeSelection s{};
    s.mode = mode;
    s.robot_ids = std::move(ids);
    s.flag = flag;
    s.shell_command = std::move(command);
    return s;
}

void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
}

// Little-endian, written out here rather than taken from the station's sender.
QByteArray targetPacket(quint8 kind, quint32 first, const QVector<float> &values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << quint8(0xFB) << quint8(0xFD) << kind << quint8(0xFF) << first << quint32(values.size() * 4);
    for (float v : values)
        out << v;
    return bytes;
}

// Command_ID of the first numbered command among sent; 0 when there is none.
uint32_t firstCommandId(const QList<Sent> &sent)
{
    // Only the first UAV or UGV command counts; a list without any gives 0, so expectations are
    // then compared as written.
    for (const Sent &s : sent) {
        if (const auto *uav = std::get_if<UAVCommand>(&s.second)) return uav->Command_ID;
        if (const auto *ugv = std::get_if<UGVCommand>(&s.second)) return ugv->Command_ID;
    }
    return 0;
}

// A command as sent when its vehicle's counter stood at base.
AnyRecord numberedFrom(AnyRecord record, uint32_t base)
{
    // Records other than numbered commands pass through unchanged.
    if (auto *uav = std::get_if<UAVCommand>(&record)) uav->Command_ID += base;
    if (auto *ugv = std::get_if<UGVCommand>(&record)) ugv->Command_ID += base;
    return record;
}

// Frames of different vehicles travel on different connections: order them
// by vehicle, keeping each vehicle's own order.
QList<Sent> byKey(QList<Sent> sent)
{
    // UGV key -1 sorts before UAV keys 1 and 2, so callers can index the result by vehicle.
    std::stable_sort(sent.begin(), sent.end(), [](const Sent &a, const Sent &b) { return a.first < b.first; });
    return sent;
}

} // namespace

class TestCommandPanels : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void panelButtons();
    void commandIdContinuesAfterTheEcho();
    void targetPackets();
    void swarmSwitchOnAndFormation_data();
    void swarmSwitchOnAndFormation();
    void swarmMismatchLeavesSwarmOff();
    void recordingStopsWhereItStarted();
    void recordingStaysIdleWhenItsFilesCannotBeMade();
    void mapPointFillsLatLonMode();
    void selectionModeDecidesWhetherTheWindowMoves();
    void joystickLimitsReachBothJoysticks();
    void arrivalSettingsReachTheChart();
    void keysReachTheJoystickOnlyWhenShown();
    void startStateOfTheFields();
    void videoRouteRunsTheOverlayTimer();
    void pressesReachTheOverlayOnlyInsideTheVideo();
    void trackRecordingLocksItsFields();
    void parameterPagesReachTheCurrentOrEveryVehicle();
    void parameterEditForEveryVehicleAsksFirst_data();
    void parameterEditForEveryVehicleAsksFirst();
    void threeDViewOpensForTheCurrentVehicle();

private:
    Robot *robot(int key) { return window->groundStation->robots.value(key); }
    // Chooses the current vehicle as the operator does, in the vehicle combo box.
    void setCurrent(int key)
    {
        QComboBox *combo = window->ui->comboBox_robot;
        // Index -1 empties the combo box. The check after it makes sure the combo change reached
        // the window's current robot.
        combo->setCurrentIndex(key ? combo->findText(robot(key)->getName()) : -1);
        QCOMPARE(window->currentRobot, key ? robot(key) : nullptr);
    }
    void click(const QString &name)
    {
        auto *button = window->findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
    // Everything sent so far has arrived once a marker sent after it to
    // every vehicle has; returns what arrived, markers left out.
    QList<Sent> settle();
    void registerVehicles(const QStringList &names);
    QStringList errorLines(const QString &text) const
    {
        return feedbackLines(*window, {QStringLiteral(" ERROR "), text});
    }

    // Both are made fresh in init and deleted in cleanup, so every test function starts with its
    // own window and peer.
    VehiclePeer *peer = nullptr;
    frmMain *window = nullptr;
};

void TestCommandPanels::init()
{
    peer = new VehiclePeer;
    // The peer is already listening before setupCommunication runs.
    QVERIFY(peer->listen());
    window = new frmMain;
    static char name[] = "tst_commandpanels";
    static char *argv[] = {name, nullptr};
    // Each case starts as a first start, not with the vehicles the last one saved.
    QFile::remove(StationConfig::defaultPath());
    window->setupCommunication(1, argv);
    window->groundStation->signalTimer->stop();
}

void TestCommandPanels::cleanup()
{
    // The window goes first, while the peer it talks to still exists.
    delete window;
    window = nullptr;
    delete peer;
    peer = nullptr;
}

void TestCommandPanels::registerVehicles(const QStringList &names)
{
    for (const QString &name : names) {
        QVERIFY(window->groundStation->addRobot(name, QStringLiteral("127.0.0.1"), 0));
        // A connected vehicle is listed in the vehicle combo box.
        window->ui->comboBox_robot->addItem(name);
    }
}

QList<Sent> TestCommandPanels::settle()
{
    ModeSelection marker{};
    marker.mode = kMarkerMode;
    const QList<int> keys = window->groundStation->robots.keys();
    // One marker per registered vehicle, sent after everything the panel queued for that vehicle.
    for (int key : keys)
        window->groundStation->sendModeSelection(marker, key);
    const auto markers = [this] {
        int n = 0;
        for (const ReceivedFrame &f : qAsConst(peer->received))
            n += isMarker(f);
        return n;
    };
    // qWaitFor keeps the event loop running for up to 10 s. Missing markers only warn, so the
    // comparisons that follow fail instead of the run hanging.
    if (!QTest::qWaitFor([&] { return markers() == keys.size(); }, 10000))
        qWarning() << "markers missing";
    QList<Sent> out;
    // Every frame except the markers is kept, with the key of the vehicle that sent it.
    for (const ReceivedFrame &f : qAsConst(peer->received))
        if (!isMarker(f))
            out.append({f.key, decode(f)});
    // Cleared so the next settle counts only its own markers and frames.
    peer->received.clear();
    return out;
}

void TestCommandPanels::panelButtons()
{
    registerVehicles({"UAV1", "UAV2", "UGV1"});
    // Builds the UGV command each UGV case expects; the mode comes last.
    const auto ugvFields = [](float x, float y, float yaw, float vx, float vy, float w, uint8_t mode) {
        UGVCommand c{};
        c.mode = mode;
        c.position_ref = {x, y};
        c.yaw_ref = yaw;
        c.linear_vel = {vx, vy};
        c.angular_vel = w;
        return c;
    };
    // Yaw typed in degrees is sent in radians: 90 / 57.2958 ≈ 1.5708.
    const float ninetyDegrees = float(90 / 57.29577951308232);

    // One panel action: which vehicle is current (0 for none), what is typed, which button is
    // clicked, and what each vehicle must receive. refused means an information box is expected;
    // asks lists the names one warning box must carry; answer is given to every box.
    struct Case {
        const char *name;
        int current;
        Setup typed;
        QString button;
        QList<Sent> expected;
        bool refused = false;  // an information box explains why nothing went out
        QStringList asks = {};  // names the question before the send must carry; empty: no question
        QMessageBox::StandardButton answer = QMessageBox::Yes;
    };
    QList<Case> cases;

    // Single-vehicle UAV panel.
    {
        // Fields 1 to 3 become the position and field 5 the yaw: 1, 2, 3 and 90° give position_ref
        // {1, 2, 3} and a yaw of 1.5708.
        UAVCommand c = move(0);
        c.position_ref = {1, 2, 3};
        c.yaw_ref = ninetyDegrees;
        cases.append({"XYZ_POS", kUAV1, [](frmMainForm *ui, frmMain &) {
                          type(ui->lineEdit_value1, "1"), type(ui->lineEdit_value2, "2"), type(ui->lineEdit_value3, "3");
                          type(ui->lineEdit_value5, "90");
                      }, "pushButton_send", {{kUAV1, c}}});
    }
    {
        UAVCommand c = move(1);
        c.velocity_ref = {0.5f, -0.5f, 0};
        c.position_ref = {0, 0, 2};
        // The combo index matches Move_mode in these rows (1, 7 and 8). Here the third field lands
        // in the position's z while the first two are velocities.
        cases.append({"XY_VEL_Z_POS", kUAV1, [](frmMainForm *ui, frmMain &) {
                          ui->comboBox_mode->setCurrentIndex(1);
                          type(ui->lineEdit_value1, "0.5"), type(ui->lineEdit_value2, "-0.5"), type(ui->lineEdit_value3, "2");
                          type(ui->lineEdit_value5, "0");
                      }, "pushButton_send", {{kUAV1, c}}});
    }
    {
        UAVCommand c = move(7);
        c.att_ref = {0.1f, 0.2f, 0.3f, 0.9f};
        // Index 7 shows a fourth field, so the four values fill the attitude quaternion.
        cases.append({"XYZ_ATT", kUAV1, [](frmMainForm *ui, frmMain &) {
                          ui->comboBox_mode->setCurrentIndex(7);
                          type(ui->lineEdit_value1, "0.1"), type(ui->lineEdit_value2, "0.2"), type(ui->lineEdit_value3, "0.3");
                          type(ui->lineEdit_value4, "0.9"), type(ui->lineEdit_value5, "0");
                      }, "pushButton_send", {{kUAV1, c}}});
    }
    {
        UAVCommand c = move(8);
        c.latitude = 30.1234567;  // kept as a double, not narrowed to float
        c.longitude = 113.5;
        c.altitude = 20;
        cases.append({"LAT_LON_ALT", kUAV1, [](frmMainForm *ui, frmMain &) {
                          ui->comboBox_mode->setCurrentIndex(8);
                          type(ui->lineEdit_value1, "30.1234567"), type(ui->lineEdit_value2, "113.5");
                          type(ui->lineEdit_value3, "20"), type(ui->lineEdit_value5, "0");
                      }, "pushButton_send", {{kUAV1, c}}});
    }
    {
        ParamSettings p{};
        p.module = 1;
        p.params = {{1, "/communication_bridge/trajectory_mode", "1"},
                    {1, "/communication_bridge/trajectory_time", "20"},
                    {6, "/communication_bridge/trajectory_flag", "true"}};
        // Index 6 sends no UAVCommand but a parameter group: the trajectory choice, the time from
        // field 1, and a flag of type 6.
        cases.append({"TRAJECTORY", kUAV1, [](frmMainForm *ui, frmMain &) {
                          ui->comboBox_mode->setCurrentIndex(6);
                          ui->trajectory_com->setCurrentIndex(1);
                          type(ui->lineEdit_value1, "20"), type(ui->lineEdit_value5, "0");
                      }, "pushButton_send", {{kUAV1, p}}});
    }
    // A shown field left empty stops the send with an information box.
    cases.append({"empty shown field is refused", kUAV1, [](frmMainForm *ui, frmMain &) {
                      type(ui->lineEdit_value1, "1"), type(ui->lineEdit_value2, ""), type(ui->lineEdit_value3, "3");
                      type(ui->lineEdit_value5, "0");
                  }, "pushButton_send", {}, true});
    cases.append({"move to a UGV is refused", kUGV1, [](frmMainForm *ui, frmMain &) {
                      type(ui->lineEdit_value1, "1"), type(ui->lineEdit_value2, "2"), type(ui->lineEdit_value3, "3");
                      type(ui->lineEdit_value5, "0");
                  }, "pushButton_send", {}, true});
    const struct {
        const char *name;
        const char *button;
        uint8_t agent;
    } agents[] = {{"hover here", "uav_control_Btn1", 2}, {"hover at start", "uav_control_Btn2", 1}, {"land", "uav_control_Btn3", 3}};
    for (const auto &a : agents) {
        UAVCommand c{};
        c.Agent_CMD = a.agent;
        cases.append({a.name, kUAV1, {}, a.button, {{kUAV1, c}}});
    }
    cases.append({"agent to a UGV is refused", kUGV1, {}, "uav_control_Btn3", {}, true});
    for (uint8_t hold : {1, 2}) {
        QList<Sent> copies;
        // The hold buttons send ten copies numbered 0 to 9 relative to the vehicle's counter, with
        // Hold_Mode 1 to hold and 2 to leave it.
        for (uint32_t id = 0; id < 10; ++id) {
            UAVCommand c{};
            c.Agent_CMD = 2;
            c.Hold_Mode = hold;
            c.Command_ID = id;
            copies.append({kUAV1, c});
        }
        cases.append({hold == 1 ? "absolute hold, ten numbered copies" : "leave hold, ten numbered copies", kUAV1, {},
                      hold == 1 ? "abs_hold_toolBtn" : "exit_abs_hold_toolButton", copies});
    }
    cases.append({"hold to a UGV is refused", kUGV1, {}, "abs_hold_toolBtn", {}, true});

    // Single-vehicle UGV panel.
    cases.append({"UGV Direct_Control_BODY", kUGV1, [](frmMainForm *ui, frmMain &) {
                      ui->comboBox_ugv_mode->setCurrentText("Direct_Control_BODY");
                      type(ui->lineEdit_ugv_linear_vel_vx, "1"), type(ui->lineEdit_ugv_linear_vel_vy, "-2");
                      type(ui->lineEdit_ugv_angular_vel, "0.5");
                  }, "pushButton_ugv_send", {{kUGV1, ugvFields(0, 0, 0, 1, -2, 0.5f, 1)}}});
    cases.append({"UGV Point_Control", kUGV1, [](frmMainForm *ui, frmMain &) {
                      ui->comboBox_ugv_mode->setCurrentText("Point_Control");
                      type(ui->lineEdit_ugv_position_ref_x, "4"), type(ui->lineEdit_ugv_position_ref_y, "5");
                      type(ui->lineEdit_ugv_yaw_ref, "90");
                  }, "pushButton_ugv_send", {{kUGV1, ugvFields(4, 5, ninetyDegrees, 0, 0, 0, 3)}}});
    // The y position is left empty, so the send is refused.
    cases.append({"UGV missing field is refused", kUGV1, [](frmMainForm *ui, frmMain &) {
                      ui->comboBox_ugv_mode->setCurrentText("Point_Control");
                      type(ui->lineEdit_ugv_position_ref_x, "4"), type(ui->lineEdit_ugv_yaw_ref, "0");
                  }, "pushButton_ugv_send", {}, true});
    // Stop and test drive send mode 0 and mode 5 with all other fields zero.
    cases.append({"UGV stop", kUGV1, {}, "ugv_control_hold", {{kUGV1, ugvFields(0, 0, 0, 0, 0, 0, 0)}}});
    cases.append({"UGV test drive", kUGV1, {}, "ugv_control_test", {{kUGV1, ugvFields(0, 0, 0, 0, 0, 0, 5)}}});
    cases.append({"UGV stop to a UAV is refused", kUAV1, {}, "ugv_control_hold", {}, true});

    // Mode panels.
    cases.append({"landing on", kUAV1, {}, "autonomous_landing_ok_btn", {{kUAV1, selection(4, {1}, 0)}}});
    cases.append({"landing off", kUAV1, {}, "autonomous_landing_close_btn", {{kUAV1, selection(4, {1}, 1)}}});
    cases.append({"tracking on", kUAV1, {}, "object_tracking_ok_btn", {{kUAV1, selection(5, {1}, 0)}}});
    cases.append({"tracking off", kUAV1, {}, "object_tracking_close_btn", {{kUAV1, selection(5, {1}, 1)}}});
    cases.append({"landing to a UGV is refused", kUGV1, {}, "autonomous_landing_ok_btn", {}, true});
    // With no current vehicle, reboot goes to every vehicle after one question naming all three.
    // The UGV is addressed with robot id 255 and the UAVs by their own numbers.
    cases.append({"reboot all", 0, {}, "btnRebootNX",
                  {{kUGV1, selection(9, {255}, 1)}, {kUAV1, selection(9, {1}, 1)}, {kUAV2, selection(9, {2}, 1)}},
                  false, {"UGV1", "UAV1", "UAV2"}});
    cases.append({"shutdown all", kUAV1, {}, "btnExitNX",
                  {{kUGV1, selection(10, {255}, 1)}, {kUAV1, selection(10, {1}, 1)}, {kUAV2, selection(10, {2}, 1)}},
                  false, {"UGV1", "UAV1", "UAV2"}});
    // Answering No sends nothing; the question must still name the vehicles.
    cases.append({"shutdown declined", kUAV1, {}, "btnExitNX", {}, false, {"UGV1", "UAV1"}, QMessageBox::No});
    // The clicked row selects UGV1, so only it is rebooted and the question has to mention it.
    cases.append({"reboot the selected row only", kUAV1, [](frmMainForm *ui, frmMain &) {
                      // A click on the vehicle's row of the table selects it.
                      ui->tableWidget_robot->setRowCount(2);
                      ui->tableWidget_robot->setItem(1, 1, new QTableWidgetItem("UGV1"));
                      ui->tableWidget_robot->setItem(1, 2, new QTableWidgetItem("127.0.0.1"));
                      emit ui->tableWidget_robot->cellClicked(1, 1);
                  }, "btnRebootNX", {{kUGV1, selection(9, {255}, 1)}}, false, {"UGV1"}});
    const struct {
        const char *button;
        const char *launch;
    } demos[] = {{"takeoff_land_btn", "takeoff_land"},
                 {"enu_xyz_pos_control_btn", "enu_xyz_pos_control"},
                 {"body_xyz_pos_control_btn", "body_xyz_pos_control"},
                 {"global_pos_control_btn", "global_pos_control"},
                 {"circular_trajectory_control_btn", "circular_trajectory_control"}};
    // Each demo button sends mode 8 with a shell command built from its launch file name.
    for (const auto &d : demos)
        cases.append({d.button, kUAV1, {}, d.button,
                      {{kUAV1, selection(8, {1}, 0,
                                         std::string("gnome-terminal -- roslaunch corvanthel_demo ") + d.launch + ".launch")}}});
    cases.append({"stop-all demo", kUAV1, {}, "close_btn",
                  {{kUAV1, selection(8, {1}, 0,
                                     "gnome-terminal -- rosnode kill `rosnode list | grep -v /communication_bridge | grep -v "
                                     "/rosout | grep -v /uav_control_main_1 | grep -v /joy_node | grep -v /uav1/mavros | grep "
                                     "-v /gazebo |  grep -v /gazebo_gui`")}}});
    // The node names kept alive carry the current vehicle's number, so UAV2 gets its own list.
    cases.append({"stop-all demo names UAV2's own nodes", kUAV2, {}, "close_btn",
                  {{kUAV2, selection(8, {2}, 0,
                                     "gnome-terminal -- rosnode kill `rosnode list | grep -v /communication_bridge | grep -v "
                                     "/rosout | grep -v /uav_control_main_2 | grep -v /joy_node | grep -v /uav2/mavros | grep "
                                     "-v /gazebo |  grep -v /gazebo_gui`")}}});

    // Gimbal panel: ticking sends enable true.
    const struct {
        const char *box;
        uint8_t service;
    } services[] = {{"search_checkBox", 1}, {"record_video_checkBox", 2}, {"track_mode_checkBox", 3}};
    // Clicking an unticked box ticks it and sends its service number with enable true.
    for (const auto &s : services)
        cases.append({s.box, kUAV1, {}, s.box, {{kUAV1, GimbalService{s.service, true}}}});
    cases.append({"gimbal parameter", kUAV1, [](frmMainForm *ui, frmMain &) {
                      ui->comboBox_3->setCurrentText("my_param");
                      // The value is parsed as a number, so 1e2 arrives as 100.
                      type(ui->param_set_text, "1e2");
                  }, "param_set_button", {{kUAV1, GimbalParamSet{"my_param", 100}}}});
    cases.append({"gimbal service to a UGV is refused", kUGV1, {}, "track_mode_checkBox", {}, true});

    // User command buttons.
    const auto userButton = [](const QString &command, int mode) {
        return [command, mode](frmMainForm *ui, frmMain &window) {
            ui->add_btn->click();
            auto *form = window.findChildren<AutoLoad1 *>().last();
            form->setConfig(QStringLiteral("userbtn"), command, true, mode);
            form->button()->setObjectName(QStringLiteral("userbtn"));
        };
    };
    // A current-vehicle command is expected in single quotes.
    cases.append({"user command to the current vehicle", kUAV1, userButton("bash start.sh", 0), "userbtn",
                  {{kUAV1, selection(8, {1}, 0, "'bash start.sh'")}}});
    // For every vehicle, this roslaunch command is expected inside a terminal launch, while plain
    // ls in the next row goes out as typed.
    cases.append({"user command to every vehicle", kUAV1, userButton("roslaunch pkg demo.launch", 1), "userbtn",
                  {{kUGV1, selection(8, {255}, 0, "gnome-terminal -- roslaunch pkg demo.launch")},
                   {kUAV1, selection(8, {1}, 0, "gnome-terminal -- roslaunch pkg demo.launch")},
                   {kUAV2, selection(8, {2}, 0, "gnome-terminal -- roslaunch pkg demo.launch")}},
                  false, {"UGV1", "UAV1", "UAV2", "userbtn"}});
    cases.append({"user command to every vehicle, none current", 0, userButton("ls", 1), "userbtn",
                  {{kUGV1, selection(8, {255}, 0, "ls")}, {kUAV1, selection(8, {1}, 0, "ls")},
                   {kUAV2, selection(8, {2}, 0, "ls")}},
                  false, {"UGV1", "UAV1", "UAV2"}});
    // Mode 0 with no current vehicle sends nothing, and no information box is expected either.
    cases.append({"user command to the current vehicle, none current", 0, userButton("ls", 0), "userbtn", {}});
    cases.append({"user command to every vehicle declined", kUAV1, userButton("ls", 1), "userbtn", {}, false,
                  {"UGV1", "UAV1"}, QMessageBox::No});

    // Each case starts from the same panel state: its own current vehicle, move mode 0 and five
    // empty value fields.
    for (const Case &c : qAsConst(cases)) {
        qInfo() << "case:" << c.name;
        BoxRecorder boxes;
        boxes.answer = c.answer;
        setCurrent(c.current);
        window->ui->comboBox_mode->setCurrentIndex(0);
        for (QLineEdit *edit : {window->ui->lineEdit_value1, window->ui->lineEdit_value2, window->ui->lineEdit_value3,
                                window->ui->lineEdit_value4, window->ui->lineEdit_value5})
            edit->clear();
        if (c.typed)
            c.typed(window->ui, *window);
        click(c.button);
        const QList<Sent> sent = settle();
        // An information box appears exactly when the case expects a refusal.
        QCOMPARE(boxes.texts(MessageBoxKind::Information).isEmpty(), !c.refused);
        const QStringList questions = boxes.texts(MessageBoxKind::Warning);
        // At most one question; every name in asks must appear in it.
        QCOMPARE(questions.size(), c.asks.isEmpty() ? 0 : 1);
        for (const QString &name : c.asks)
            QVERIFY2(questions.first().contains(name), qPrintable(questions.first()));
        // Compared per vehicle, since frames of different vehicles may arrive in any order.
        for (int key : {kUGV1, kUAV1, kUAV2}) {
            QList<Sent> got, want;
            for (const Sent &s : sent)
                if (s.first == key) got << s;
            for (const Sent &s : c.expected)
                if (s.first == key) want << s;
            QCOMPARE(got.size(), want.size());
            // Numbers run on from wherever the vehicle's counter stood; the cases
            // count from 0 (the numbering has its own tests).
            const uint32_t base = firstCommandId(got);
            for (int i = 0; i < got.size(); ++i)
                QVERIFY2(got[i].second == numberedFrom(want[i].second, base), c.name);
        }
        // The gimbal boxes keep their state; clear them for the next case.
        for (const auto &s : services) {
            auto *box = window->findChild<QCheckBox *>(s.box);
            // Signals are blocked, so unticking sends no service record into the next case.
            const QSignalBlocker block(box);
            box->setChecked(false);
        }
        // The user button is deleted, so the next case's findChild finds only the button that case
        // creates.
        delete window->findChild<QAbstractButton *>(QStringLiteral("userbtn"));
        window->ui->btnConfigRobot->setEnabled(false);
    }
}

void TestCommandPanels::commandIdContinuesAfterTheEcho()
{
    registerVehicles({"UAV1"});
    setCurrent(kUAV1);
    auto ids = [this] {
        QList<uint32_t> out;
        for (const Sent &s : settle())
            out << std::get<UAVCommand>(s.second).Command_ID;
        return out;
    };
    // An echoed command with Command_ID 500 moves the vehicle's counter up, so the next sends are
    // numbered 501 and 502.
    UAVCommand echo{};
    echo.Agent_CMD = 4;
    echo.Command_ID = 500;
    robot(kUAV1)->setUAVCommand(echo);
    click("uav_control_Btn1");
    click("uav_control_Btn1");
    QCOMPARE(ids(), (QList<uint32_t>{501, 502}));

    // An older echo changes nothing.
    echo.Command_ID = 7;
    robot(kUAV1)->setUAVCommand(echo);
    click("uav_control_Btn1");
    QCOMPARE(ids(), (QList<uint32_t>{503}));
}

void TestCommandPanels::targetPackets()
{
    registerVehicles({"UAV1"});
    setCurrent(kUAV1);
    QUdpSocket vehicle;
    // The station sends target packets to this port on 127.0.0.1.
    QVERIFY(vehicle.bind(QHostAddress::LocalHost, 12346));
    // Returns an empty array when nothing arrives within 5 s, so a missing packet fails the
    // comparison instead of blocking.
    const auto nextDatagram = [&vehicle]() -> QByteArray {
        if (!vehicle.hasPendingDatagrams() && !vehicle.waitForReadyRead(5000))
            return {};
        return vehicle.receiveDatagram().data();
    };

    // A point pick at 320, 240 in a 640 × 480 picture becomes kind 1 with the normalised point
    // 0.5, 0.5.
    WindowPosition point{};
    point.mode = 2;
    point.x = 320;
    point.y = 240;
    point.point_x = 640;
    point.point_y = 480;
    point.track_id = -1;
    point.extra_text_a = "dropped";
    emit window->imageWidget->sendWindowPosition(point);
    QCOMPARE(nextDatagram(), targetPacket(1, 1, {0.5f, 0.5f}));

    // The cancel is sent as the point -1, -1.
    point.track_id = -2;  // cancels the target
    emit window->imageWidget->sendWindowPosition(point);
    QCOMPARE(nextDatagram(), targetPacket(1, 1, {-1.f, -1.f}));

    // A box pick becomes kind 2 with its corners: 100, 50 and 100 + 40, 50 + 20 = 120, 60.
    WindowPosition box{};
    box.mode = 1;
    box.x = 100;
    box.y = 50;
    box.width = 40;
    box.height = 20;
    emit window->imageWidget->sendWindowPosition(box);
    QCOMPARE(nextDatagram(), targetPacket(2, 0, {100.f, 50.f, 120.f, 60.f}));

    // A detection pick sends no target packet; the last check shows nothing is pending.
    WindowPosition detection{};
    detection.mode = 3;
    detection.track_id = 4;
    emit window->imageWidget->sendWindowPosition(detection);

    // Every pick also goes out as the record, without its private text.
    const QList<Sent> sent = settle();
    QCOMPARE(sent.size(), 4);
    // The first pick was sent with track_id -1 and without its text, while the local point has
    // since been changed to -2.
    WindowPosition first = point;
    first.track_id = -1;
    first.extra_text_a.clear();
    QVERIFY(std::get<WindowPosition>(sent[0].second) == first);
    QVERIFY(std::get<WindowPosition>(sent[3].second) == detection);
    QVERIFY(!vehicle.hasPendingDatagrams());
}

void TestCommandPanels::swarmSwitchOnAndFormation_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("allocation accepted") << true;
    QTest::newRow("allocation declined") << false;
}

void TestCommandPanels::swarmSwitchOnAndFormation()
{
    QFETCH(bool, accept);
    registerVehicles({"UAV1", "UAV2", "UAV3"});
    // Placed in reverse, so the allocation proposes a new assignment and asks.
    for (int k = 1; k <= 3; ++k) {
        UAVState s{};
        s.uav_id = uint8_t(k);
        s.position = {0, float(3 - k), 1.5f};
        window->groundStation->slotUavState(s);
    }
    setCurrent(0);  // swarm sends address the members whoever is current
    click("tbtnConfig3");
    // The swarm page lists one box per registered UAV.
    const QList<QCheckBox *> members = window->ui->page_swarm->findChildren<QCheckBox *>();
    QCOMPARE(members.size(), 3);
    for (QCheckBox *box : members)
        box->setChecked(true);
    window->ui->swarm_num_lineEdit->setText("3");
    click("swarm_mode2_btn");

    BoxRecorder boxes;
    click("swarm_settings_ok_btn");
    QList<Sent> sent = byKey(settle());
    QCOMPARE(sent.size(), 3);
    // Switching the swarm on sends mode 3 with all three members and the swarm size to each
    // member.
    ModeSelection on = selection(3, {1, 2, 3}, 0);
    on.swarm_num = 3;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sent[i].first, i + 1);
        QVERIFY(std::get<ModeSelection>(sent[i].second) == on);
    }
    QVERIFY(!window->ui->swarm_settings_ok_btn->isEnabled());
    QVERIFY(window->ui->swarm_settings_close_btn->isEnabled());
    // After the switch-on, the command combo offers seven commands and starts on init; the members
    // are recorded in swarmRobots.
    QCOMPARE(window->ui->swarm_cmd_comboBox->count(), 7);
    QCOMPARE(window->ui->swarm_cmd_comboBox->currentText(), QStringLiteral("init"));
    QCOMPARE(window->groundStation->swarmRobots, (QList<int>{1, 2, 3}));

    boxes.answer = accept ? QMessageBox::Yes : QMessageBox::No;
    window->ui->swarm_cmd_comboBox->setCurrentText("formation");
    window->ui->swarm_location_source_comboBox->setCurrentIndex(0);
    window->ui->swarm_shape_comboBox->setCurrentIndex(0);
    window->ui->swarm_size_text->setText("1");
    window->ui->x_text->setText("0"), window->ui->y_text->setText("0"), window->ui->z_text->setText("1");
    window->ui->dynamic_allocation_check->setChecked(true);
    click("send_swarm_command_btn");
    // The dynamic allocation asks exactly one question before sending.
    QCOMPARE(boxes.texts(MessageBoxKind::Question).size(), 1);
    sent = byKey(settle());
    // Declining sends nothing and leaves dynamic allocation ticked.
    if (!accept) {
        QVERIFY(sent.isEmpty());
        QVERIFY(window->ui->dynamic_allocation_check->isChecked());
        return;
    }
    QCOMPARE(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto &cmd = std::get<SwarmCommand>(sent[i].second);
        QCOMPARE(sent[i].first, i + 1);
        // A formation goes to each member as command 5, with one formation point per member.
        QCOMPARE(int(cmd.swarm_cmd), 5);
        QCOMPARE(int(cmd.swarm_num), 3);
        QCOMPARE(cmd.formation_points.size(), size_t(3));
        QCOMPARE(cmd.source, std::string("CorvanthelGroundStation"));
    }
    // The accepted assignment is kept for the next formation.
    QVERIFY(!window->ui->dynamic_allocation_check->isChecked());

    // Land-all goes to every member whatever the command combo shows.
    click("stop_swarm_command_btn");
    sent = settle();
    QCOMPARE(sent.size(), 3);
    for (const Sent &s : sent)
        QCOMPARE(int(std::get<SwarmCommand>(s.second).swarm_cmd), 4);
}

void TestCommandPanels::swarmMismatchLeavesSwarmOff()
{
    registerVehicles({"UAV1", "UAV2"});
    click("tbtnConfig3");
    for (QCheckBox *box : window->ui->page_swarm->findChildren<QCheckBox *>())
        box->setChecked(true);
    window->ui->swarm_num_lineEdit->setText("3");
    BoxRecorder boxes;
    click("swarm_settings_ok_btn");
    // Two boxes ticked against a swarm size of 3: refused, with this exact text.
    QCOMPARE(boxes.texts(MessageBoxKind::Information), QStringList{QStringLiteral("集群数量与选择的飞机数量不匹配")});
    QVERIFY(window->ui->swarm_settings_ok_btn->isEnabled());
    QVERIFY(window->ui->swarm_num_lineEdit->isEnabled());
    QVERIFY(window->groundStation->swarmRobots.isEmpty());
    QVERIFY(settle().isEmpty());

    // A swarm command without a swarm says so instead of vanishing.
    click("stop_swarm_command_btn");
    // With no swarm on, the stop button adds a second information box rather than sending.
    QCOMPARE(boxes.texts(MessageBoxKind::Information).size(), 2);
}

void TestCommandPanels::recordingStopsWhereItStarted()
{
    registerVehicles({"UAV1", "UAV2", "UGV1"});
    // The recorder of a UAV is reached through its UAV type; only UAV keys are passed here.
    const auto recording = [this](int key) { return static_cast<UAV *>(robot(key))->stateDataWriter->isRecording(); };
    BoxRecorder boxes;
    setCurrent(kUGV1);
    click("matlab_format_start_btn");
    // Recording on the UGV is refused with a box, and the start button stays enabled.
    QCOMPARE(boxes.texts(MessageBoxKind::Information).size(), 1);
    QVERIFY(window->ui->matlab_format_start_btn->isEnabled());

    setCurrent(1);
    click("matlab_format_start_btn");
    QVERIFY(recording(1));
    QVERIFY(!window->ui->matlab_format_start_btn->isEnabled());
    QVERIFY(window->ui->matlab_format_stop_btn->isEnabled());
    setCurrent(2);
    // Stopping while UAV2 is current still ends UAV1's recording, the one that was started.
    click("matlab_format_stop_btn");
    QVERIFY(!recording(1));
    QVERIFY(!recording(2));
    QVERIFY(window->ui->matlab_format_start_btn->isEnabled());
    QVERIFY(!window->ui->matlab_format_stop_btn->isEnabled());
}

void TestCommandPanels::recordingStaysIdleWhenItsFilesCannotBeMade()
{
    registerVehicles({"UAV1"});
    setCurrent(kUAV1);
    const auto recording = [this] { return robot(kUAV1)->isDataRecording(); };
    // A file where the log folder should be: no data file can be made.
    const QString log = DataFolder::logPath();
    QVERIFY(QDir(log).removeRecursively());
    // An ordinary file with the log folder's name means no data file can be created beneath it.
    QFile blocker(log);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const bool stopEnabled = window->ui->matlab_format_stop_btn->isEnabled();
    click("matlab_format_start_btn");
    QVERIFY(!recording());
    QVERIFY(window->ui->matlab_format_start_btn->isEnabled());
    QCOMPARE(window->ui->matlab_format_stop_btn->isEnabled(), stopEnabled);
    // The refusal is reported as one error line naming the vehicle, and as one line naming the
    // state data file.
    QCOMPARE(errorLines(QStringLiteral("UAV1 数据记录未开始：数据文件无法创建")).size(), 1);
    QCOMPARE(errorLines(QStringLiteral("_state_data_")).size(), 1);

    // With the folder back the same button starts the recording.
    QVERIFY(blocker.remove());
    click("matlab_format_start_btn");
    QVERIFY(recording());
    QVERIFY(!window->ui->matlab_format_start_btn->isEnabled());
    QVERIFY(window->ui->matlab_format_stop_btn->isEnabled());
    click("matlab_format_stop_btn");
    QVERIFY(!recording());
}

void TestCommandPanels::mapPointFillsLatLonMode()
{
    window->ui->comboBox_mode->setCurrentIndex(0);
    // In move mode 0 a map click fills nothing.
    emit window->webMap->mapLonAndLat(QPointF(113.5, 22.25));
    QVERIFY(window->ui->lineEdit_value1->text().isEmpty());
    window->ui->comboBox_mode->setCurrentIndex(8);
    // In mode 8 the map's y (latitude) goes to field 1 and x (longitude) to field 2, both with
    // eight decimals.
    emit window->webMap->mapLonAndLat(QPointF(113.5, 22.25));
    QCOMPARE(window->ui->lineEdit_value1->text(), QStringLiteral("22.25000000"));
    QCOMPARE(window->ui->lineEdit_value2->text(), QStringLiteral("113.50000000"));
}

void TestCommandPanels::selectionModeDecidesWhetherTheWindowMoves()
{
    window->imageWidget->pushButtonBoxSelection()->click();
    // Box selection and manual mode stop the window moving; the null mode lets it move.
    QCOMPARE(window->property("canMove").toBool(), false);
    window->imageWidget->pushButtonNull()->click();
    QCOMPARE(window->property("canMove").toBool(), true);
    window->imageWidget->pushButtonManual()->click();
    QCOMPARE(window->property("canMove").toBool(), false);
}

void TestCommandPanels::joystickLimitsReachBothJoysticks()
{
    window->ui->Max_Vx_Text->setText("2");
    click("Max_Vx_Ok_Btn");
    // One limit is applied to both the panel joystick and the one over the video, and the label
    // shows it with two decimals.
    QCOMPARE(window->joystick->maxVx, 2.0);
    QCOMPARE(window->imageWidget->joystickWidget()->maxVx, 2.0);
    QCOMPARE(window->ui->Current_Vx->text(), QStringLiteral("当前速度: 2.00 m/s  "));

    window->ui->Max_Vyaw_Text->setText("0.5");
    click("Max_Vyaw_Ok_Btn");
    QCOMPARE(window->joystick->maxYawRate, 0.5);
    QCOMPARE(window->imageWidget->joystickWidget()->maxYawRate, 0.5);
    QCOMPARE(window->ui->Current_Vyaw->text(), QStringLiteral("当前速度: 0.50 rad/s  "));

    // An empty limit is refused; the joysticks keep theirs.
    BoxRecorder boxes;
    window->ui->Max_Vy_Text->clear();
    click("Max_Vy_Ok_Btn");
    QCOMPARE(boxes.texts(MessageBoxKind::Information).size(), 1);
    // The empty Vy limit is refused, and the joystick keeps its 5.0.
    QCOMPARE(window->joystick->maxVy, 5.0);
}

void TestCommandPanels::arrivalSettingsReachTheChart()
{
    window->ui->arrival_secs_value->setText("5");
    click("arrival_secs_save_btn");
    QCOMPARE(window->planeMap->arrivalTime, 5.f);
    // Saving the time leaves the distance at 0.5 until its own button is clicked.
    QCOMPARE(window->planeMap->arrivalDistance, 0.5f);
    window->ui->arrival_distance_value->setText("1.25");
    click("arrival_distance_save_btn");
    QCOMPARE(window->planeMap->arrivalDistance, 1.25f);
}

void TestCommandPanels::keysReachTheJoystickOnlyWhenShown()
{
    window->ui->checkBox_isShowJoystick->setChecked(false);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &up);
    // With the joystick hidden, key presses are ignored.
    QCOMPARE(window->joystick->keyState, 0);

    window->ui->checkBox_isShowJoystick->setChecked(true);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(window, &repeated);
    // An auto-repeated press is ignored even when shown; only a real press and its release change
    // the key state.
    QCOMPARE(window->joystick->keyState, 0);
    QCoreApplication::sendEvent(window, &up);
    QVERIFY(window->joystick->keyState != 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    QCOMPARE(window->joystick->keyState, 0);
}

void TestCommandPanels::startStateOfTheFields()
{
    const frmMainForm *ui = window->ui;
    QCOMPARE(ui->lineEdit_value1->placeholderText(), QStringLiteral("x [m]"));
    QCOMPARE(ui->lineEdit_value3->placeholderText(), QStringLiteral("z [m]"));
    QVERIFY(ui->lineEdit_value4->isHidden());
    QVERIFY(ui->trajectory_com->isHidden());
    QVERIFY(!ui->lineEdit_ugv_linear_vel_vx->isHidden());
    QVERIFY(!ui->lineEdit_ugv_angular_vel->isHidden());
    QVERIFY(ui->lineEdit_ugv_yaw_ref->isHidden());
    QVERIFY(ui->lineEdit_ugv_position_ref_x->isHidden());
    QCOMPARE(ui->x_text->placeholderText(), QStringLiteral("x [m]"));
    QCOMPARE(ui->z_text->placeholderText(), QStringLiteral("z [m]"));

    // Mode 7 reveals the fourth field for the quaternion's w; mode 6 shows the trajectory choice
    // and hides field 2.
    ui->comboBox_mode->setCurrentIndex(7);
    QVERIFY(!ui->lineEdit_value4->isHidden());
    QCOMPARE(ui->lineEdit_value4->placeholderText(), QStringLiteral("w"));
    ui->comboBox_mode->setCurrentIndex(6);
    QVERIFY(!ui->trajectory_com->isHidden());
    QVERIFY(ui->lineEdit_value2->isHidden());
}

void TestCommandPanels::videoRouteRunsTheOverlayTimer()
{
    click("radioButton_gsteramer");
    QVERIFY(window->videoOverlayTimer->isActive());
    // The gstreamer route runs the overlay timer every 10 ms; the ffmpeg route stops it and hides
    // the selection label.
    QCOMPARE(window->videoOverlayTimer->interval(), 10);
    click("radioButton_ffmpeg");
    QVERIFY(!window->videoOverlayTimer->isActive());
    QVERIFY(window->frameSelectionLabel->isHidden());
}

void TestCommandPanels::pressesReachTheOverlayOnlyInsideTheVideo()
{
    registerVehicles({"UAV1"});
    setCurrent(kUAV1);
    // Shown and exposed, so the video area has real geometry for the clicks to land on.
    window->resize(1600, 1000);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->imageWidget->pushButtonClick()->click();
    QWidget *player = window->imageWidget->playWidget();
    // Straight to the window's handlers, as events the video area passes up.
    const auto rightClick = [this](const QPoint &at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, Qt::RightButton, type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(window, &event);
        }
    };
    QVERIFY(player->width() > 0 && player->height() > 0);

    // A right click on the video in click mode cancels the target.
    const QPoint inside = player->mapTo(window, player->rect().center());
    // Inside the video, in click mode, a right click sends an all-default WindowPosition, the
    // cancel.
    rightClick(inside);
    QList<Sent> sent = settle();
    QCOMPARE(sent.size(), 1);
    QVERIFY(std::get<WindowPosition>(sent[0].second) == WindowPosition{});

    // Outside the video neither the press nor its release reaches the overlay.
    const QPoint outside = player->mapTo(window, QPoint(-5, -5));
    // Outside the video nothing is forwarded.
    rightClick(outside);
    QVERIFY(settle().isEmpty());

    // With no selection mode the window moves and nothing is forwarded.
    window->imageWidget->pushButtonNull()->click();
    const QList<Sent> leaving = settle();  // leaving a selection mode ends manual gimbal control
    QCOMPARE(leaving.size(), 1);
    QVERIFY(std::holds_alternative<GimbalControl>(leaving[0].second));
    // In the null mode the same inside click moves the window and sends nothing.
    rightClick(inside);
    QVERIFY(settle().isEmpty());
}

void TestCommandPanels::parameterPagesReachTheCurrentOrEveryVehicle()
{
    ParamSettings group{};
    group.module = 2;
    group.params = {{1, "/uav_control/max_vel", "1.5"}};
    BoxRecorder boxes;
    // No vehicle registered: a send to all says so.
    window->ui->radioButton_setting_all_uav->click();
    emit window->ui->page_uavcommunicationparam->sendParamSettings(group);
    QCOMPARE(boxes.texts(MessageBoxKind::Information).size(), 1);

    registerVehicles({"UAV2", "UGV1", "UAV1"});
    setCurrent(0);
    emit window->ui->page_uavcommunicationparam->sendParamSettings(group);
    // Every UAV, and nothing to the ground robot: these are UAV parameters.
    const QList<Sent> all = byKey(settle());
    // Only the two UAVs receive the group; byKey puts them in the order 1, 2. No further box is
    // added.
    QCOMPARE(all.size(), 2);
    QCOMPARE((QList<int>{all[0].first, all[1].first}), (QList<int>{kUAV1, kUAV2}));
    for (const Sent &s : all)
        QVERIFY(std::get<ParamSettings>(s.second) == group);
    QCOMPARE(boxes.texts(MessageBoxKind::Information).size(), 1);

    window->ui->radioButton_setting_current_uav->click();
    emit window->ui->page_uavcommunicationparam->sendParamSettings(group);
    // Current-vehicle mode with nothing current sends nothing; with UAV2 current, UAV2 alone
    // receives it.
    QVERIFY(settle().isEmpty());
    setCurrent(kUAV2);
    emit window->ui->page_uavcommunicationparam->sendParamSettings(group);
    const QList<Sent> one = settle();
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].first, kUAV2);
}

void TestCommandPanels::parameterEditForEveryVehicleAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes: every vehicle") << true;
    QTest::newRow("no: nothing sent") << false;
}

void TestCommandPanels::parameterEditForEveryVehicleAsksFirst()
{
    QFETCH(bool, yes);
    registerVehicles({"UAV1", "UAV2", "UGV1"});
    setCurrent(kUAV1);
    // UAV1 reports its control parameters; the page shows them.
    ParamSettings reported{};
    reported.module = 1;
    reported.params = {{1, "/communication_bridge/control/pos_controller", "1"}};
    QTableWidget *table = window->ui->page_uavcontrolparam->findChild<QTableWidget *>();
    // The report is sent again on each retry until the page's table shows one row.
    QTRY_VERIFY_WITH_TIMEOUT((peer->sendMulticast(reported, kUAV1), table->rowCount() == 1), 5000);
    // Copies of the report sent by the retry loop may still be queued; the short wait lets them be
    // handled before the cell is edited.
    QTest::qWait(100);
    QTableWidgetItem *value = table->item(0, 1);

    BoxRecorder boxes;
    boxes.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    window->ui->radioButton_setting_all_uav->click();
    // Editing the cell with all selected asks once, naming the two UAVs but not the UGV.
    value->setText(QStringLiteral("2"));
    QCOMPARE(boxes.questions(), QStringList{QStringLiteral("确定将该参数修改发送给全部 2 架无人机（UAV1、UAV2）？")});
    const QList<Sent> sent = byKey(settle());
    if (yes) {
        ParamSettings edited{};
        edited.module = 1;
        edited.params = {{1, "/communication_bridge/control/pos_controller", "2"}};
        QCOMPARE(sent.size(), 2);
        QCOMPARE((QList<int>{sent[0].first, sent[1].first}), (QList<int>{kUAV1, kUAV2}));
        for (const Sent &s : sent)
            QVERIFY(std::get<ParamSettings>(s.second) == edited);
    } else {
        QVERIFY(sent.isEmpty());
        // Declining sends nothing and puts the old value back in the cell.
        QCOMPARE(value->text(), QStringLiteral("1"));
    }

    // Back to the current vehicle: no question, one send.
    window->ui->radioButton_setting_current_uav->click();
    value->setText(QStringLiteral("3"));
    // In current-vehicle mode the edit asks nothing and goes to UAV1 alone.
    QCOMPARE(boxes.questions().size(), 1);
    const QList<Sent> one = settle();
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].first, kUAV1);
}

void TestCommandPanels::trackRecordingLocksItsFields()
{
    registerVehicles({"UAV1"});
    setCurrent(kUAV1);
    const frmMainForm *ui = window->ui;
    // A count time of 0 is refused silently: the start button and fields stay enabled.
    ui->robot_point_counttime_value->setText("0");
    ui->robot_point_interval_value->setText("10");
    click("plane_robot_point_start_btn");
    QVERIFY(ui->plane_robot_point_start_btn->isEnabled());
    QVERIFY(ui->robot_point_counttime_value->isEnabled());

    ui->robot_point_counttime_value->setText("5");
    click("plane_robot_point_start_btn");
    // A valid start locks the count and interval fields, enables stop and switches to the chart
    // tab; stop unlocks them.
    QVERIFY(!ui->plane_robot_point_start_btn->isEnabled());
    QVERIFY(!ui->robot_point_counttime_value->isEnabled());
    QVERIFY(!ui->robot_point_interval_value->isEnabled());
    QVERIFY(ui->plane_robot_point_stop_btn->isEnabled());
    QCOMPARE(ui->tabWidget_2->currentWidget(), ui->tab_2);

    click("plane_robot_point_stop_btn");
    QVERIFY(ui->plane_robot_point_start_btn->isEnabled());
    QVERIFY(ui->robot_point_counttime_value->isEnabled());
    QVERIFY(!ui->plane_robot_point_stop_btn->isEnabled());
}

void TestCommandPanels::threeDViewOpensForTheCurrentVehicle()
{
    registerVehicles({"UAV1"});
    // With no current vehicle the button does nothing.
    setCurrent(0);
    click("open_rviz_btn");
    QVERIFY(window->ui->tbtnMain5->isHidden());

    setCurrent(kUAV1);
    click("open_rviz_btn");
    // For a current vehicle the 3D tab button appears, the view window shows and the left stack
    // moves to page 4; closing undoes all three.
    QVERIFY(!window->ui->tbtnMain5->isHidden());
    QVERIFY(!window->rvizWindow.isHidden());
    QCOMPARE(window->ui->widgetLeftMainUI->currentIndex(), 4);

    click("close_rviz_btn");
    QVERIFY(window->ui->tbtnMain5->isHidden());
    QVERIFY(window->rvizWindow.isHidden());
    QCOMPARE(window->ui->widgetLeftMainUI->currentIndex(), 0);
}

QTEST_MAIN(TestCommandPanels)
#include "tst_commandpanels.moc"
