// Walks the main window's form: every named object with its class, a sample
// of its texts, the contents and validators of its fields, its first state
// and the page switching of its navigation.
#include "frmmain.h"
#include "frmmainform.h"
#include "transparentwidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBox>
#include <QToolButton>
#include <QValidator>

namespace {

// Pairs an object name with the class it must have. The class is compared with
// metaObject()->className(), the most derived class that has its own meta-object, so a subclass
// such as ElidedLabel must be listed under its own name, not as QLabel.
struct NamedObject {
    const char *name;
    const char *className;
};

// Walked entry by entry by everyObjectHasItsClass. Each name must match exactly one object outside
// the hosted pages, with exactly this class. Entries are checked one at a time, so their order
// does not matter. An object the form gains without an entry here goes unnoticed, while renaming
// or retyping a listed one fails the test.
const NamedObject kFormObjects[] = {
    {"verticalLayout_39", "QVBoxLayout"},
    {"widgetTitle", "QWidget"},
    {"horizontalLayout_2", "QHBoxLayout"},
    {"labIco", "QLabel"},
    {"labTitle", "QLabel"},
    {"widgetTop", "QWidget"},
    {"horizontalLayout_3", "QHBoxLayout"},
    {"btnMain", "QToolButton"},
    {"btnConfig", "QToolButton"},
    {"btnData", "QToolButton"},
    {"btnHelp", "QToolButton"},
    {"tbtnConfig2", "QToolButton"},
    {"abs_hold_toolBtn", "QToolButton"},
    {"exit_abs_hold_toolButton", "QToolButton"},
    {"widgetMenu", "QWidget"},
    {"gridLayout_2", "QGridLayout"},
    {"btnMenu_Min", "QPushButton"},
    {"btnMenu_Max", "QPushButton"},
    {"btnMenu_Close", "QPushButton"},
    {"widgetTop2", "QWidget"},
    {"horizontalLayout_5", "QHBoxLayout"},
    {"comboBox_robot", "QComboBox"},
    {"stackedWidget_2", "QStackedWidget"},
    {"page_19", "QWidget"},
    {"gridLayout", "QGridLayout"},
    {"widget_uav", "QWidget"},
    {"gridLayout_13", "QGridLayout"},
    {"uav_px4_connected_icon", "QLabel"},
    {"uav_px4_connected_label", "QLabel"},
    {"uav_px4_connected_text", "QLabel"},
    {"uav_px4_mode_icon", "QLabel"},
    {"uav_px4_mode_label", "QLabel"},
    {"uav_px4_mode_text", "ElidedLabel"},
    {"label_8", "QLabel"},
    {"uav_controller_flag_icon", "QLabel"},
    {"uav_controller_flag_label", "QLabel"},
    {"uav_controller_flag_text", "ElidedLabel"},
    {"uav_control_state_icon", "QLabel"},
    {"uav_control_state_label", "QLabel"},
    {"uav_control_state_text", "ElidedLabel"},
    {"label_14", "QLabel"},
    {"uav_state_gps_status_icon", "QLabel"},
    {"uav_state_gps_status_label", "QLabel"},
    {"uav_state_gps_status_text", "ElidedLabel"},
    {"uav_state_armed_icon", "QLabel"},
    {"uav_state_armed_label", "QLabel"},
    {"uav_state_armed_text", "QLabel"},
    {"uav_battery_icon", "QLabel"},
    {"uav_battery_label", "QLabel"},
    {"uav_battery_text", "QLabel"},
    {"label_10", "QLabel"},
    {"uav_state_location_icon", "QLabel"},
    {"uav_state_location_label", "QLabel"},
    {"uav_state_location_text", "ElidedLabel"},
    {"uav_failsafe_icon", "QLabel"},
    {"uav_failsafe_label", "QLabel"},
    {"uav_failsafe_text", "QLabel"},
    {"label_13", "QLabel"},
    {"uav_state_gps_num_icon", "QLabel"},
    {"uav_state_gps_num_label", "QLabel"},
    {"uav_state_gps_num_text", "QLabel"},
    {"page_20", "QWidget"},
    {"gridLayout_3", "QGridLayout"},
    {"widget_ugv", "QWidget"},
    {"gridLayout_18", "QGridLayout"},
    {"uav_battery_icon_2", "QLabel"},
    {"uav_battery_label_2", "QLabel"},
    {"uav_battery_text_2", "QLabel"},
    {"label_7", "QLabel"},
    {"label_ugv_id", "QLabel"},
    {"status_light", "QPushButton"},
    {"stackedWidget", "QStackedWidget"},
    {"page1", "QWidget"},
    {"horizontalLayout", "QHBoxLayout"},
    {"widgetLeftMain", "QWidget"},
    {"verticalLayout_2", "QVBoxLayout"},
    {"tbtnMain1", "QToolButton"},
    {"tbtnMain2", "QToolButton"},
    {"tbtnMain3", "QToolButton"},
    {"tbtnMain4", "QToolButton"},
    {"tbtnMain5", "QToolButton"},
    {"widgetLeftMainUI", "QStackedWidget"},
    {"tbtnMain1UI", "QWidget"},
    {"verticalLayout_6", "QVBoxLayout"},
    {"widget_2", "QWidget"},
    {"gridLayout_11", "QGridLayout"},
    {"tbtnMain2UI", "QWidget"},
    {"gridLayout_8", "QGridLayout"},
    {"tabWidget_2", "QTabWidget"},
    {"tab", "QWidget"},
    {"gridLayout_7", "QGridLayout"},
    {"tab_2", "QWidget"},
    {"gridLayout_9", "QGridLayout"},
    {"tbtnMain3UI", "QWidget"},
    {"gridLayout_5", "QGridLayout"},
    {"tabWidget", "ShowRobotData"},
    {"tbtnMain4UI", "QWidget"},
    {"verticalLayout_26", "QVBoxLayout"},
    {"scrollArea", "QScrollArea"},
    {"scrollAreaWidgetContents", "QWidget"},
    {"gridLayout_10", "QGridLayout"},
    {"frame_2", "SwarmControlData"},
    {"horizontalLayout_21", "QHBoxLayout"},
    {"gridLayout_6", "QGridLayout"},
    {"tbtnMain5UI", "QWidget"},
    {"gridLayout_20", "QGridLayout"},
    {"verticalLayout_15", "QVBoxLayout"},
    {"stackedWidgetShowRobotData", "QStackedWidget"},
    {"page_9", "QWidget"},
    {"verticalLayout_32", "QVBoxLayout"},
    {"tabWidget_state", "QTabWidget"},
    {"widget_state", "QWidget"},
    {"label_position", "QLabel"},
    {"widget_position_value", "QWidget"},
    {"label_x", "QLabel"},
    {"label_y", "QLabel"},
    {"label_z", "QLabel"},
    {"label_velocity", "QLabel"},
    {"widget_vel_value", "QWidget"},
    {"label_vx", "QLabel"},
    {"label_vy", "QLabel"},
    {"label_vz", "QLabel"},
    {"label_attitude", "QLabel"},
    {"widget_angle_value", "QWidget"},
    {"label_roll", "QLabel"},
    {"label_pitch", "QLabel"},
    {"label_yaw", "QLabel"},
    {"widget_gps", "QWidget"},
    {"label_lat", "QLabel"},
    {"widget_lat_value", "QWidget"},
    {"label_lat_text", "QLabel"},
    {"label_lon", "QLabel"},
    {"widget_lon_value", "QWidget"},
    {"label_lon_text", "QLabel"},
    {"label_alt", "QLabel"},
    {"widget_alt_value", "QWidget"},
    {"label_alt_text", "QLabel"},
    {"widget_state_ref", "QWidget"},
    {"label_position_ref", "QLabel"},
    {"widget_position_ref_value", "QWidget"},
    {"label_x_ref", "QLabel"},
    {"label_y_ref", "QLabel"},
    {"label_z_ref", "QLabel"},
    {"label_velocity_ref", "QLabel"},
    {"widget_vel_ref_value", "QWidget"},
    {"label_vx_ref", "QLabel"},
    {"label_vy_ref", "QLabel"},
    {"label_vz_ref", "QLabel"},
    {"widget_5", "QWidget"},
    {"verticalLayout_14", "QVBoxLayout"},
    {"uav_control_Btn1", "QPushButton"},
    {"uav_control_Btn2", "QPushButton"},
    {"uav_control_Btn3", "QPushButton"},
    {"comboBox_mode", "QComboBox"},
    {"trajectory_com", "QComboBox"},
    {"lineEdit_value1", "QLineEdit"},
    {"lineEdit_value2", "QLineEdit"},
    {"lineEdit_value3", "QLineEdit"},
    {"lineEdit_value4", "QLineEdit"},
    {"lineEdit_value5", "QLineEdit"},
    {"pushButton_send", "QPushButton"},
    {"page_10", "QWidget"},
    {"verticalLayout_23", "QVBoxLayout"},
    {"widget_ugv_state", "QWidget"},
    {"label_position_2", "QLabel"},
    {"widget_position_value_2", "QWidget"},
    {"label_x_2", "QLabel"},
    {"label_y_2", "QLabel"},
    {"label_z_2", "QLabel"},
    {"label_velocity_2", "QLabel"},
    {"widget_vel_value_2", "QWidget"},
    {"label_vx_2", "QLabel"},
    {"label_vy_2", "QLabel"},
    {"label_vz_2", "QLabel"},
    {"label_attitude_2", "QLabel"},
    {"widget_angle_value_2", "QWidget"},
    {"label_roll_2", "QLabel"},
    {"label_pitch_2", "QLabel"},
    {"label_yaw_2", "QLabel"},
    {"widget_3", "QWidget"},
    {"verticalLayout_22", "QVBoxLayout"},
    {"ugv_control_hold", "QPushButton"},
    {"ugv_control_test", "QPushButton"},
    {"comboBox_ugv_mode", "QComboBox"},
    {"lineEdit_ugv_position_ref_x", "QLineEdit"},
    {"lineEdit_ugv_position_ref_y", "QLineEdit"},
    {"lineEdit_ugv_linear_vel_vx", "QLineEdit"},
    {"lineEdit_ugv_linear_vel_vy", "QLineEdit"},
    {"lineEdit_ugv_yaw_ref", "QLineEdit"},
    {"lineEdit_ugv_angular_vel", "QLineEdit"},
    {"pushButton_ugv_send", "QPushButton"},
    {"page_7", "QWidget"},
    {"verticalLayout_18", "QVBoxLayout"},
    {"widget_swarm_state", "QWidget"},
    {"swarm_current_cmd", "QLabel"},
    {"current_swarm_num", "QLabel"},
    {"current_swarm_num_value", "QLabel"},
    {"current_swarm_location_source", "QLabel"},
    {"current_swarm_location_source_value", "QLabel"},
    {"current_swarm_CMD", "QLabel"},
    {"current_swarm_CMD_value", "QLabel"},
    {"current_swarm_position", "QLabel"},
    {"current_swarm_position_value", "QLabel"},
    {"current_swarm_size", "QLabel"},
    {"current_swarm_size_value", "QLabel"},
    {"current_swarm_shape", "QLabel"},
    {"current_swarm_shape_value", "QLabel"},
    {"widget_swarm_control", "QWidget"},
    {"verticalLayout_24", "QVBoxLayout"},
    {"swarm_location_source_label", "QLabel"},
    {"swarm_location_source_comboBox", "QComboBox"},
    {"swarm_cmd_label", "QLabel"},
    {"swarm_cmd_comboBox", "QComboBox"},
    {"comboBox_swarm_control", "QComboBox"},
    {"x_text", "QLineEdit"},
    {"y_text", "QLineEdit"},
    {"z_text", "QLineEdit"},
    {"swarm_shape_label", "QLabel"},
    {"swarm_shape_comboBox", "QComboBox"},
    {"dynamic_allocation_check", "QCheckBox"},
    {"send_swarm_command_btn", "QPushButton"},
    {"stop_swarm_command_btn", "QPushButton"},
    {"page2", "QWidget"},
    {"horizontalLayout_4", "QHBoxLayout"},
    {"widgetLeftConfig", "QWidget"},
    {"verticalLayout_3", "QVBoxLayout"},
    {"tbtnConfig1", "QToolButton"},
    {"tbtnConfig3", "QToolButton"},
    {"tbtnConfig4", "QToolButton"},
    {"tbtnConfig5", "QToolButton"},
    {"tbtnConfig6", "QToolButton"},
    {"tbtnConfig7", "QToolButton"},
    {"tbtnConfig8", "QToolButton"},
    {"tbtnConfig9", "QToolButton"},
    {"tbtnConfig10", "QToolButton"},
    {"tbtnConfig11", "QToolButton"},
    {"widgetLeftConfigUI", "QStackedWidget"},
    {"page", "QWidget"},
    {"gridLayout_4", "QGridLayout"},
    {"toolBox_2", "QToolBox"},
    {"page_5", "QWidget"},
    {"verticalLayout_9", "QVBoxLayout"},
    {"checkBox_isShowJoystick", "QCheckBox"},
    {"Current_Vx", "QLabel"},
    {"label", "QLabel"},
    {"Max_Vx_Text", "QLineEdit"},
    {"Max_Vx_Ok_Btn", "QPushButton"},
    {"Current_Vy", "QLabel"},
    {"label_2", "QLabel"},
    {"Max_Vy_Text", "QLineEdit"},
    {"Max_Vy_Ok_Btn", "QPushButton"},
    {"Current_Vz", "QLabel"},
    {"label_3", "QLabel"},
    {"Max_Vz_Text", "QLineEdit"},
    {"Max_Vz_Ok_Btn", "QPushButton"},
    {"Current_Vyaw", "QLabel"},
    {"label_4", "QLabel"},
    {"Max_Vyaw_Text", "QLineEdit"},
    {"Max_Vyaw_Ok_Btn", "QPushButton"},
    {"page_6", "QWidget"},
    {"verticalLayout_16", "QVBoxLayout"},
    {"rviz_label", "QLabel"},
    {"rviz_file_url", "QLineEdit"},
    {"open_rviz_file_btn", "QPushButton"},
    {"open_rviz_btn", "QPushButton"},
    {"close_rviz_btn", "QPushButton"},
    {"page_2", "QWidget"},
    {"verticalLayout_7", "QVBoxLayout"},
    {"widget", "QWidget"},
    {"verticalLayout", "QVBoxLayout"},
    {"horizontalLayout_7", "QHBoxLayout"},
    {"label_name", "QLabel"},
    {"lineEdit_name", "QLineEdit"},
    {"label_ip", "QLabel"},
    {"lineEdit_ip", "QLineEdit"},
    {"horizontalLayout_8", "QHBoxLayout"},
    {"select_all_id_checkbox", "QCheckBox"},
    {"btnAddRobot", "QPushButton"},
    {"btnDeleteRobot", "QPushButton"},
    {"btnConfigRobot", "QPushButton"},
    {"btnReconnect", "QPushButton"},
    {"btnDisconnect", "QPushButton"},
    {"btnRebootNX", "QPushButton"},
    {"btnExitNX", "QPushButton"},
    {"auto_connect_checkBox", "QCheckBox"},
    {"tableWidget_robot", "QTableWidget"},
    {"page_3", "QWidget"},
    {"verticalLayout_29", "QVBoxLayout"},
    {"toolBox_3", "QToolBox"},
    {"page_swarm", "QWidget"},
    {"verticalLayout_20", "QVBoxLayout"},
    {"swarm_mode1_btn", "QRadioButton"},
    {"swarm_mode2_btn", "QRadioButton"},
    {"swarm_num_label", "QLabel"},
    {"swarm_num_lineEdit", "QLineEdit"},
    {"swarm_robot_comboBox_", "QComboBox"},
    {"swarm_robot_horizontalLayout", "QHBoxLayout"},
    {"swarm_size_label", "QLabel"},
    {"swarm_size_text", "QLineEdit"},
    {"swarm_settings_ok_btn", "QPushButton"},
    {"swarm_settings_close_btn", "QPushButton"},
    {"page_autonomous_landing", "QWidget"},
    {"verticalLayout_8", "QVBoxLayout"},
    {"gimbal_send_tcpudp", "QRadioButton"},
    {"gimbal_send_rosmsg", "QRadioButton"},
    {"autonomous_landing_ok_btn", "QPushButton"},
    {"autonomous_landing_close_btn", "QPushButton"},
    {"search_checkBox", "QCheckBox"},
    {"record_video_checkBox", "QCheckBox"},
    {"track_mode_checkBox", "QCheckBox"},
    {"comboBox_3", "QComboBox"},
    {"param_set_text", "QLineEdit"},
    {"param_set_button", "QPushButton"},
    {"object_tracking_ok_btn", "QPushButton"},
    {"object_tracking_close_btn", "QPushButton"},
    {"page_4", "QWidget"},
    {"horizontalLayout_11", "QHBoxLayout"},
    {"toolBox", "QToolBox"},
    {"page_uav_show", "CustomDataSegmentUI"},
    {"page_8", "QWidget"},
    {"verticalLayout_35", "QVBoxLayout"},
    {"scrollArea_2", "QScrollArea"},
    {"scrollAreaWidgetContents_2", "QWidget"},
    {"verticalLayout_34", "QVBoxLayout"},
    {"add_btn", "QPushButton"},
    {"page_11", "QWidget"},
    {"verticalLayout_27", "QVBoxLayout"},
    {"toolBox_4", "QToolBox"},
    {"page_uavcontrolparam", "UAVParamUI"},
    {"page_uavcommunicationparam", "UAVParamUI"},
    {"page_swarmcontrolparam", "UAVParamUI"},
    {"page_uavcommandparam", "UAVParamUI"},
    {"radioButton_setting_current_uav", "QRadioButton"},
    {"radioButton_setting_all_uav", "QRadioButton"},
    {"page_13", "QWidget"},
    {"verticalLayout_33", "QVBoxLayout"},
    {"video_url_ip", "QLabel"},
    {"video_url_lineEdit", "QLineEdit"},
    {"video_url_btn", "QPushButton"},
    {"label_5", "QLabel"},
    {"radioButton_ffmpeg", "QRadioButton"},
    {"radioButton_gsteramer", "QRadioButton"},
    {"page_14", "QWidget"},
    {"verticalLayout_36", "QVBoxLayout"},
    {"matlab_format_label", "QLabel"},
    {"matlab_format_start_btn", "QPushButton"},
    {"matlab_format_stop_btn", "QPushButton"},
    {"page_15", "QWidget"},
    {"verticalLayout_37", "QVBoxLayout"},
    {"arrival_secs_label", "QLabel"},
    {"arrival_secs_value", "QLineEdit"},
    {"arrival_secs_save_btn", "QPushButton"},
    {"arrival_distance_label", "QLabel"},
    {"arrival_distance_value", "QLineEdit"},
    {"arrival_distance_save_btn", "QPushButton"},
    {"robot_point_counttime_label", "QLabel"},
    {"robot_point_counttime_value", "QLineEdit"},
    {"robot_point_interval_label", "QLabel"},
    {"robot_point_interval_value", "QLineEdit"},
    {"comboBox", "QComboBox"},
    {"plane_robot_point_start_btn", "QPushButton"},
    {"plane_robot_point_stop_btn", "QPushButton"},
    {"plane_robot_point_save_btn", "QPushButton"},
    {"page_16", "QWidget"},
    {"verticalLayout_38", "QVBoxLayout"},
    {"radioButton", "QRadioButton"},
    {"radioButton_2", "QRadioButton"},
    {"radioButton_dark_style", "QRadioButton"},
    {"radioButton_light_style", "QRadioButton"},
    {"page_17", "QWidget"},
    {"gridLayout_17", "QGridLayout"},
    {"page3", "QWidget"},
    {"verticalLayout_5", "QVBoxLayout"},
    {"text_info_list", "QListWidget"},
    {"clear_textinfo_btn", "QPushButton"},
    {"page4", "QWidget"},
    {"verticalLayout_31", "QVBoxLayout"},
    {"groupBox", "QGroupBox"},
    {"takeoff_land_btn", "QPushButton"},
    {"enu_xyz_pos_control_btn", "QPushButton"},
    {"body_xyz_pos_control_btn", "QPushButton"},
    {"global_pos_control_btn", "QPushButton"},
    {"circular_trajectory_control_btn", "QPushButton"},
    {"pushButton_6", "QPushButton"},
    {"pushButton_7", "QPushButton"},
    {"trajectoy_control_btn", "QPushButton"},
    {"open_ego_planner_btn", "QPushButton"},
    {"close_btn", "QPushButton"},
    {"groupBox_2", "QGroupBox"},
    {"gridLayout_12", "QGridLayout"},
    {"addShBtn", "QPushButton"},
    {"groupBox_3", "QGroupBox"},
    {"gridLayout_19", "QGridLayout"},
    {"rosnode_listWidget", "QListWidget"},
    {"label_cpu", "QLabel"},
    {"label_9", "QLabel"},
    {"label_6", "QLabel"},
    {"label_version", "QLabel"},
};

// Pages of other subsystems hosted by the window carry forms of their own,
// whose object names may repeat the main form's.
bool insideHostedPage(const QObject *object, const QObject *window)
{
    // An object is left out when any ancestor, up to but not including the window, has exactly one
    // of these class names. qstrcmp on the most derived class name means a subclass of one of
    // these with its own Q_OBJECT would not match.
    static const char *const hosted[] = {"frmComTool", "frmMapBaiDu", "frmLineStyle", "ImageWidget", "main_window", "UAVParamUI", "ShowRobotData", "SwarmControlData"};
    // The walk starts at the parent, so an object that is itself of a hosted class still counts.
    // That is why frame_2 (SwarmControlData), tabWidget (ShowRobotData) and the UAVParamUI pages
    // appear in kFormObjects. If the window is not an ancestor, the walk runs to the root instead.
    for (const QObject *o = object->parent(); o && o != window; o = o->parent())
        for (const char *className : hosted)
            if (qstrcmp(o->metaObject()->className(), className) == 0)
                return true;
    // Reached when the chain meets the window, or runs out, without passing a hosted class.
    return false;
}

// Searches recursively for every descendant with exactly this objectName and drops those inside
// hosted pages. The window itself is never in the result, because findChildren looks only below
// it. The list may be empty or hold several objects, and each caller decides what that means.
QList<QObject *> formObjects(const QObject *window, const QString &name)
{
    QList<QObject *> found;
    for (QObject *object : window->findChildren<QObject *>(name))
        if (!insideHostedPage(object, window))
            found << object;
    return found;
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    const QList<QObject *> objects = formObjects(&window, QString::fromLatin1(name));
    // Zero matches, two or more, or an object of the wrong type all leave found null, so a
    // duplicate name is treated like a missing one.
    T *found = objects.size() == 1 ? qobject_cast<T *>(objects.first()) : nullptr;
    // qFatal aborts the whole test process, not just the current test, so every later test slot is
    // skipped too. Slots that must report a clean failure use formObjects with value(0) instead.
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

} // namespace

// Every test slot, and every data row of a data-driven slot, runs against a fresh frmMain built in
// init and deleted in cleanup. No state such as clicked pages or added combo items carries from
// one test to the next.
class TestForm : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and again for each row of a _data table. This
    // per-row cost is what the comment above validators refers to.
    void init() { window = new frmMain; }
    // Deleting the window also deletes its children, including detached child windows such as
    // page_2. The pointer left behind is replaced by the next init before any use.
    void cleanup() { delete window; }

    // First checks the window's own name, then every table entry. The failure message gives the
    // actual class, e.g. "uav_px4_mode_text is a QLabel" if ElidedLabel was expected. The first
    // failing entry ends the test, so later entries go unchecked in that run.
    void everyObjectHasItsClass()
    {
        QCOMPARE(window->objectName(), QStringLiteral("frmMain"));
        for (const NamedObject &expected : kFormObjects) {
            const QList<QObject *> found = formObjects(window, QString::fromLatin1(expected.name));
            // Checked before first() is called; QVERIFY2 returns from the slot on failure, so
            // first() never sees an empty list.
            QVERIFY2(found.size() == 1, expected.name);
            QVERIFY2(qstrcmp(found.first()->metaObject()->className(), expected.className) == 0,
                     qPrintable(QStringLiteral("%1 is a %2").arg(QString::fromLatin1(expected.name),
                                                                  QString::fromLatin1(found.first()->metaObject()->className()))));
        }
    }

    // Runs the generated form alone on a plain QWidget, without frmMain. It pins down what setupUi
    // builds by itself, as opposed to what frmMain adds or changes afterwards (see initialState).
    void bareFormLeavesItsHostsEmpty()
    {
        QWidget host;
        host.setObjectName(QStringLiteral("kept"));
        frmMainForm form;
        form.setupUi(&host);
        // setupUi must leave the host's name alone. The "frmMain" name checked in
        // everyObjectHasItsClass therefore comes from frmMain, not from the form.
        QCOMPARE(host.objectName(), QStringLiteral("kept"));
        // These layouts are left empty by the form. initialState shows that frmMain fills
        // gridLayout_11, _7, _9, _20 and _17 with one hosted page each, so anything placed here in
        // the form would sit next to those pages.
        for (QLayout *layout : {static_cast<QLayout *>(form.gridLayout_11), static_cast<QLayout *>(form.gridLayout_7),
                                static_cast<QLayout *>(form.gridLayout_9), static_cast<QLayout *>(form.gridLayout_20),
                                static_cast<QLayout *>(form.gridLayout_17), static_cast<QLayout *>(form.gridLayout_12),
                                static_cast<QLayout *>(form.swarm_robot_horizontalLayout)})
            QVERIFY2(layout->count() == 0, qPrintable(layout->objectName()));
        // The form puts only a spacer in verticalLayout_34; any further items come at run time.
        QCOMPARE(form.verticalLayout_34->count(), 1);
        QVERIFY(form.verticalLayout_34->itemAt(0)->spacerItem());
        // Columns 19 and 20 of gridLayout_13 must be empty in every row. itemAtPosition returns
        // null for an empty cell. With a rowCount of 0 the loop would check nothing.
        for (int row = 0; row < form.gridLayout_13->rowCount(); ++row)
            for (int column : {19, 20})
                QVERIFY(!form.gridLayout_13->itemAtPosition(row, column));
        // The GPS status text sits at column 21 of the first row, right after the empty pair of
        // columns.
        QCOMPARE(form.gridLayout_13->itemAtPosition(0, 21)->widget(), form.uav_state_gps_status_text);
        QVERIFY(!form.gridLayout_19->itemAtPosition(0, 0));
        // The bare form opens widgetLeftMainUI on index 4 and checks gimbal_send_rosmsg.
        // initialState expects index 0 and gimbal_send_rosmsg unchecked, so frmMain resets both
        // after setupUi.
        QCOMPARE(form.widgetLeftMainUI->currentIndex(), 4);
        QVERIFY(form.gimbal_send_rosmsg->isChecked());
        // The spacing comes from the form itself, with no help from frmMain.
        QCOMPARE(form.toolBox_4->layout()->spacing(), 0);
    }

    // Each row names an object, one of its properties and the exact expected string, spaces
    // included, as in "     |     ". Names and properties are read as Latin-1, so they must stay
    // plain ASCII. Texts are read with fromUtf8, so the source file must stay UTF-8.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        const struct { const char *name, *property, *text; } rows[] = {
            {"btnMain", "text", "主界面"},
            {"btnHelp", "text", "功能脚本"},
            {"tbtnConfig2", "text", "连接设置"},
            {"abs_hold_toolBtn", "toolTip", "当前点绝对悬停，不在响应其他命令"},
            {"btnMenu_Close", "toolTip", "关闭"},
            {"uav_battery_label", "text", "电量[  V  ]: "},
            {"uav_controller_flag_label", "text", "控制器: "},
            {"label_8", "text", "     |     "},
            {"label_7", "text", "编号: "},
            {"tbtnMain4", "text", "集群控制"},
            {"label_lat", "text", "纬度[ latitude ] [deg]"},
            {"label_lon", "text", "经度[ longitude ] [deg]"},
            {"label_lat_text", "text", "0.00000000"},
            {"label_alt", "text", "高度[ altitude ] [m]"},
            {"ugv_control_test", "text", "测试：走圆"},
            {"current_swarm_shape_value", "text", "NULL"},
            {"Current_Vx", "text", "当前速度: 0.00 m/s  "},
            {"label", "text", " x 轴 最 大 速 度 :"},
            {"rviz_label", "text", "数据可视化:"},
            {"auto_connect_checkBox", "toolTip", "添加、修改、重启该软件后自动连接"},
            {"swarm_num_lineEdit", "placeholderText", "数量必须与空中端数量相同。"},
            {"swarm_size_text", "text", "5"},
            {"swarm_size_text", "placeholderText", "swarm size"},
            {"arrival_secs_label", "text", "平面地图到达时间( s ):"},
            {"radioButton_gsteramer", "text", "gsteramer"},
            {"groupBox_3", "title", "机载电脑当前ROS节点"},
            {"label_cpu", "text", "机载电脑CPU使用: 0.00%"},
            {"label_version", "text", "1.24.03.21"},
            {"lineEdit_name", "placeholderText", "例:UAV1、UGV1，其中数字对应ROBOT_ID"},
            {"lineEdit_ugv_angular_vel", "placeholderText", "angular_vel [rad/s]"},
            {"video_url_lineEdit", "text", ""},
        };
        // The tag joins object and property, e.g. "swarm_size_text.text" and
        // "swarm_size_text.placeholderText", so two rows for one object stay distinct.
        for (const auto &row : rows)
            QTest::addRow("%s.%s", row.name, row.property)
                << QString::fromLatin1(row.name) << QString::fromLatin1(row.property) << QString::fromUtf8(row.text);
    }

    // Reads the property by name through QObject::property. An unknown property name gives an
    // invalid QVariant, whose toString() is empty. Such a row can only pass when its expected text
    // is empty, as for video_url_lineEdit.
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, property);
        QFETCH(QString, expected);
        const QList<QObject *> objects = formObjects(window, name);
        // QCOMPARE returns on mismatch, so first() below always has an element.
        QCOMPARE(objects.size(), 1);
        QObject *object = objects.first();
        QCOMPARE(object->property(property.toLatin1().constData()).toString(), expected);
    }

    // A missing tab or page index yields an empty string rather than a crash, so the comparisons
    // fail cleanly. A missing object aborts through child.
    void pageTitles()
    {
        // The map tabs are checked by index: tab 0 and tab 1 in this order.
        auto *mapTabs = child<QTabWidget>(*window, "tabWidget_2");
        QCOMPARE(mapTabs->tabText(0), QStringLiteral("百度地图"));
        QCOMPARE(mapTabs->tabText(1), QStringLiteral("平面地图"));
        auto *params = child<QToolBox>(*window, "toolBox_4");
        // Index 3 is the fourth of the four pages that toolBoxesGetSeparators expects toolBox_4 to
        // have.
        QCOMPARE(params->itemText(3), QStringLiteral("轨迹控制"));
        QCOMPARE(child<QToolBox>(*window, "toolBox")->itemText(0), QStringLiteral("Page 1"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Corvanthel地面站"));
    }

    // Each row lists every item of one combo box in order. The whole list is compared, so an
    // added, missing or reordered item fails the row.
    void comboContents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("mode") << "comboBox_mode"
                              << QStringList{"XYZ_POS", "XY_VEL_Z_POS", "XYZ_VEL", "XYZ_POS_BODY", "XYZ_VEL_BODY",
                                             "XY_VEL_Z_POS_BODY", "TRAJECTORY", "XYZ_ATT", "LAT_LON_ALT"};
        QTest::newRow("ugv mode") << "comboBox_ugv_mode"
                                  << QStringList{"Direct_Control_BODY", "Direct_Control_ENU", "Point_Control", "Path_Control"};
        QTest::newRow("location source") << "swarm_location_source_comboBox" << QStringList{"mocap", "gps", "rtk", "uwb"};
        QTest::newRow("shape") << "swarm_shape_comboBox"
                               << QStringList{"One_column", "Triangle", "Square", "Circular", "Around_Circle"};
        QTest::newRow("gimbal parameters")
            << "comboBox_3"
            << QStringList{"gimbal_kp", "gimbal_kd", "x_velocity_bias", "x_velocity_kp", "x_velocity_kd", "y_velocity_kp",
                           "y_velocity_kd", "z_velocity_kp", "z_velocity_kd", "max_horizontal_velocity",
                           "max_vertical_velocity", "tolerance_error_angle", "tolerance_error_angle_lockdown",
                           "threshold_lockdown_for_detection", "lockdown_hight", "detection_mission_decay",
                           "detection_mission_to_landing_count_max", "GetConfig"};
        QTest::newRow("trajectory") << "trajectory_com" << QStringList{"Circle", "Eight Shape", "Step", "Line"};
        QTest::newRow("swarm robots") << "swarm_robot_comboBox_" << QStringList{"自定义", "全部选择"};
        QTest::newRow("record scope") << "comboBox" << QStringList{"当前无人机", "所有无人机"};
        // A single entry: this combo offers just one choice.
        QTest::newRow("swarm control") << "comboBox_swarm_control" << QStringList{"参考位置"};
    }

    void comboContents()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        // value(0) yields null when nothing matches, so QVERIFY fails the row instead of crashing.
        // With duplicate names the first match is taken silently.
        auto *combo = qobject_cast<QComboBox *>(formObjects(window, name).value(0));
        QVERIFY(combo);
        QStringList actual;
        for (int i = 0; i < combo->count(); ++i)
            actual << combo->itemText(i);
        QCOMPARE(actual, items);
        // Every listed combo must start on its first item, not on -1 with nothing selected.
        QCOMPARE(combo->currentIndex(), 0);
    }

    void gimbalParametersTakeATypedName()
    {
        // Editable, so a parameter name not in the list can be typed in.
        QVERIFY(child<QComboBox>(*window, "comboBox_3")->isEditable());
    }

    // One window for the whole table: a window per row costs half a second.
    void validators()
    {
        // The states are stored as plain ints so one table can hold them. They keep the
        // QValidator::State values: Invalid 0, Intermediate 1, Acceptable 2.
        const int ok = QValidator::Acceptable, partial = QValidator::Intermediate, bad = QValidator::Invalid;
        const struct { const char *name, *input; int state; } rows[] = {
            {"lineEdit_ip", "192.168.1.254", ok},
            {"lineEdit_ip", "10.0.0.1", ok},
            {"lineEdit_ip", "192.168.", partial},
            {"lineEdit_ip", "192.168.1.", partial},
            {"lineEdit_ip", "", partial},
            {"lineEdit_ip", "192.168.1.255", bad},
            {"lineEdit_ip", "256.1.1.1", bad},
            {"lineEdit_ip", "1.2.3.4.5", bad},
            {"lineEdit_ip", "a.b.c.d", bad},
            {"swarm_size_text", "5", ok},
            {"swarm_size_text", "2.5", ok},
            {"swarm_size_text", "12.123456", ok},
            {"swarm_size_text", "0", bad},
            {"swarm_size_text", "0.5", bad},
            {"swarm_size_text", "05", bad},
            {"swarm_size_text", "3,5", bad},
            {"swarm_size_text", "3x5", bad},
            {"swarm_size_text", "2.", partial},
            {"swarm_size_text", "", partial},
            {"lineEdit_value1", "-999", ok},
            {"lineEdit_value1", "12.123456", ok},
            {"lineEdit_value1", "1000", bad},  // no further typing can bring it in range
            {"lineEdit_value1", "1.1234567", bad},
            {"lineEdit_value1", "1e2", bad},
            {"lineEdit_value1", "-", partial},
            {"lineEdit_value1", "", partial},
            {"z_text", "-3.5", ok},
            {"Max_Vx_Text", "-1", bad},
            {"Max_Vx_Text", "2.5", ok},
            {"arrival_secs_value", "999", ok},
            {"param_set_text", "1e2", ok},
            {"param_set_text", "-12.5", ok},
            {"param_set_text", "1e", partial},
            {"Max_Vx_Text", "", partial},
        };
        // QVERIFY2 returns at the first mismatch, so rows after a failing one go unchecked in that
        // run. The message names the field and its input.
        for (const auto &row : rows) {
            const QString where = QStringLiteral("%1 \"%2\"").arg(QLatin1String(row.name), QLatin1String(row.input));
            // A missing field or one without a validator fails the row with its name instead of
            // crashing on a null pointer.
            auto *edit = qobject_cast<QLineEdit *>(formObjects(window, QString::fromLatin1(row.name)).value(0));
            QVERIFY2(edit && edit->validator(), qPrintable(where));
            // validate takes both the text and the cursor position by non-const reference and may
            // change them, so fresh local copies are passed for each row.
            int pos = 0;
            QString text = QString::fromLatin1(row.input);
            // Input the operator is still typing must stay in the field
            // (Intermediate): neither refused (Invalid) nor taken as finished.
            const int state = edit->validator()->validate(text, pos);
            QVERIFY2(state == row.state, qPrintable(where + QStringLiteral(": %1, not %2").arg(state).arg(row.state)));
        }
    }

    // Checks what frmMain has set by the end of its constructor, on top of the bare form tested in
    // bareFormLeavesItsHostsEmpty.
    void initialState()
    {
        // Every stack starts on its first page, matching the navigation buttons checked below.
        QCOMPARE(child<QStackedWidget>(*window, "stackedWidget")->currentIndex(), 0);
        QCOMPARE(child<QStackedWidget>(*window, "widgetLeftMainUI")->currentIndex(), 0);
        QCOMPARE(child<QStackedWidget>(*window, "widgetLeftConfigUI")->currentIndex(), 0);
        QCOMPARE(child<QStackedWidget>(*window, "stackedWidgetShowRobotData")->currentIndex(), 0);
        QVERIFY(child<QToolButton>(*window, "btnMain")->isChecked());
        QVERIFY(child<QToolButton>(*window, "tbtnMain1")->isChecked());
        QVERIFY(child<QToolButton>(*window, "tbtnConfig1")->isChecked());
        // Being checked and being hidden are independent: "radioButton" appears both here and in
        // the hidden list below.
        for (const char *name : {"swarm_mode1_btn", "gimbal_send_tcpudp", "radioButton_ffmpeg", "radioButton",
                                 "radioButton_dark_style", "radioButton_setting_current_uav", "dynamic_allocation_check"})
            QVERIFY2(child<QAbstractButton>(*window, name)->isChecked(), name);
        // The form checks this one; frmMain switches the choice to gimbal_send_tcpudp.
        QVERIFY(!child<QAbstractButton>(*window, "gimbal_send_rosmsg")->isChecked());
        // These buttons start disabled.
        for (const char *name : {"btnConfigRobot", "btnDeleteRobot", "swarm_settings_close_btn", "plane_robot_point_stop_btn"})
            QVERIFY2(!child<QWidget>(*window, name)->isEnabled(), name);
        // isHidden reflects hide() on the widget itself, not a hidden ancestor. It distinguishes
        // these widgets even though the window has never been shown.
        for (const char *name : {"widget_uav", "tbtnMain4", "tbtnMain5", "trajectory_com", "open_rviz_file_btn", "rviz_file_url",
                                 "radioButton", "radioButton_2"})
            QVERIFY2(child<QWidget>(*window, name)->isHidden(), name);
        // The whole style sheet string is compared exactly, so any change of spacing or colour in
        // it fails.
        QCOMPARE(child<QWidget>(*window, "status_light")->styleSheet(),
                 QStringLiteral("QPushButton{border:1px solid #E80E0E;border-radius:6px;background:#E80E0E;}"));
        // "form" is a dynamic property, read through QObject::property; a missing property reads
        // as an empty string and fails.
        QVERIFY(child<QWidget>(*window, "widgetTitle")->property("form").toString() == QStringLiteral("title"));
        // The close button's text must be exactly this single character.
        QCOMPARE(child<QAbstractButton>(*window, "btnMenu_Close")->text(), QString(QChar(0xf00d)));

        // In the bare form this layout is empty; frmMain adds exactly one widget, a frmComTool.
        // QCOMPARE on two const char* compares the strings' contents.
        auto *forwarding = child<QGridLayout>(*window, "gridLayout_17");
        QCOMPARE(forwarding->count(), 1);
        QCOMPARE(forwarding->itemAt(0)->widget()->metaObject()->className(), "frmComTool");

        auto *video = child<QGridLayout>(*window, "gridLayout_11");
        QCOMPARE(video->count(), 1);
        QCOMPARE(video->itemAt(0)->widget()->metaObject()->className(), "ImageWidget");
        // findChild searches the whole tree and returns the first TransparentWidget it finds. The
        // check needs at least one to exist under the window.
        auto *panel = window->findChild<TransparentWidget *>();
        QVERIFY(panel);
        // isVisibleTo(window) means the panel would show once the window is shown. It must not be
        // hidden itself or through any ancestor below the window.
        QVERIFY(panel->parentWidget() && panel->isVisibleTo(window));
        // The text colour must be fully opaque white.
        QCOMPARE(panel->currentTextColor(), QColor(255, 255, 255, 255));

        auto *map = child<QGridLayout>(*window, "gridLayout_7");
        QCOMPARE(map->count(), 1);
        QCOMPARE(map->itemAt(0)->widget()->metaObject()->className(), "frmMapBaiDu");

        auto *chart = child<QGridLayout>(*window, "gridLayout_9");
        QCOMPARE(chart->count(), 1);
        QCOMPARE(chart->itemAt(0)->widget()->metaObject()->className(), "frmLineStyle");
        // -1 means the ShowRobotData widget starts with no tabs at all.
        QCOMPARE(child<QTabWidget>(*window, "tabWidget")->currentIndex(), -1);
        // Equal minimum and maximum pin the scroll area to exactly 100 pixels high.
        QCOMPARE(child<QWidget>(*window, "scrollArea")->maximumHeight(), 100);
        QCOMPARE(child<QWidget>(*window, "scrollArea")->minimumHeight(), 100);

        auto *view3d = child<QGridLayout>(*window, "gridLayout_20");
        QCOMPARE(view3d->count(), 1);
        QCOMPARE(view3d->itemAt(0)->widget()->metaObject()->className(), "main_window");

        // The table has three columns. Cells cannot be edited in place, and its style sheet pads
        // the check boxes it holds.
        auto *table = child<QTableWidget>(*window, "tableWidget_robot");
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("主机地址"));
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->styleSheet(), QStringLiteral("QCheckBox{padding:0px 0px 0px 20px;}"));
    }

    // The number of pages each tool box must have once frmMain has set it up.
    void toolBoxesGetSeparators_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::newRow("basic") << "toolBox_2" << 2;
        QTest::newRow("data") << "toolBox" << 1;
        QTest::newRow("functions") << "toolBox_3" << 2;
        QTest::newRow("parameters") << "toolBox_4" << 4;
    }

    // frmMain puts one separator label between each pair of pages as a direct child of the tool
    // box. These labels are marked by a dynamic property "label" equal to "label". With 4 pages 3
    // are expected; with 1 page, none. FindDirectChildrenOnly keeps labels inside the pages from
    // being counted.
    void toolBoxesGetSeparators()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        auto *toolBox = qobject_cast<QToolBox *>(formObjects(window, name).value(0));
        QVERIFY(toolBox);
        QCOMPARE(toolBox->count(), pages);
        int separators = 0;
        for (QLabel *label : toolBox->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            separators += label->property("label").toString() == QStringLiteral("label");
        QCOMPARE(separators, pages - 1);
        // Every page must carry an icon.
        for (int i = 0; i < pages; ++i)
            QVERIFY(!toolBox->itemIcon(i).isNull());
    }

    // Each button's position in the array is the stack index it must show. The order 2, 1, 3, 0
    // leaves every page from a different one and ends back on the main page. After each click
    // exactly one button is checked, the one just clicked.
    void topNavigation()
    {
        auto *stack = child<QStackedWidget>(*window, "stackedWidget");
        const char *buttons[] = {"btnMain", "btnConfig", "btnData", "btnHelp"};
        // Each pass checks the stack index and all four buttons' checked state.
        for (int i : {2, 1, 3, 0}) {
            child<QToolButton>(*window, buttons[i])->click();
            QCOMPARE(stack->currentIndex(), i);
            for (int j = 0; j < 4; ++j)
                QCOMPARE(child<QToolButton>(*window, buttons[j])->isChecked(), i == j);
        }
    }

    // tabWidget_2 is a single widget that frmMain moves between tbtnMain2UI and tbtnMain4UI as
    // those views are chosen, rather than two copies. tbtnMain4 starts hidden, but click() still
    // acts on a hidden button as long as it is enabled.
    void mainViews()
    {
        auto *views = child<QStackedWidget>(*window, "widgetLeftMainUI");
        auto *panel = child<QWidget>(*window, "stackedWidgetShowRobotData");
        auto *mapTabs = child<QWidget>(*window, "tabWidget_2");
        child<QToolButton>(*window, "tbtnMain4")->click();
        QCOMPARE(views->currentIndex(), 3);
        // Opening view 3 also switches the robot-data stack to its third page; going back to view
        // 1 returns it to the first.
        QCOMPARE(child<QStackedWidget>(*window, "stackedWidgetShowRobotData")->currentIndex(), 2);
        QCOMPARE(mapTabs->parentWidget(), child<QWidget>(*window, "tbtnMain4UI"));
        child<QToolButton>(*window, "tbtnMain2")->click();
        QCOMPARE(views->currentIndex(), 1);
        QCOMPARE(mapTabs->parentWidget(), child<QWidget>(*window, "tbtnMain2UI"));
        QCOMPARE(child<QStackedWidget>(*window, "stackedWidgetShowRobotData")->currentIndex(), 0);
        child<QToolButton>(*window, "tbtnMain3")->click();
        QCOMPARE(views->currentIndex(), 2);
        // View 2 hides the robot-data panel, and view 0 shows it again. Checking them in this
        // order proves that the panel's state follows the view, not just its start.
        QVERIFY(panel->isHidden());
        child<QToolButton>(*window, "tbtnMain1")->click();
        QCOMPARE(views->currentIndex(), 0);
        QVERIFY(!panel->isHidden());
    }

    // Before page_2 is detached, tbtnConfigN shows stack index N-1: 4 gives 3, 11 gives 10. That
    // also means the stack holds at least eleven pages.
    void settingsPagesBeforeAndAfterDetaching()
    {
        auto *stack = child<QStackedWidget>(*window, "widgetLeftConfigUI");
        child<QToolButton>(*window, "tbtnConfig4")->click();
        QCOMPARE(stack->currentIndex(), 3);
        child<QToolButton>(*window, "tbtnConfig11")->click();
        QCOMPARE(stack->currentIndex(), 10);

        auto *connectionPage = child<QWidget>(*window, "page_2");
        // Pressing tbtnConfig2 takes page_2 out of the stack and shows it as a window of its own,
        // with a title.
        child<QToolButton>(*window, "tbtnConfig2")->click();
        QCOMPARE(stack->count(), 10);
        QVERIFY(connectionPage->isWindow());
        QCOMPARE(connectionPage->windowTitle(), QStringLiteral("连接设置"));
        // page_2 is still a child of the window, so cleanup's delete destroys it together with the
        // rest.
        QCOMPARE(connectionPage->parentWidget(), window);

        // With page_2 gone, every later page moves down one: 4 now gives 2 and 11 gives 9.
        // tbtnConfig1, before the gap, still gives 0.
        child<QToolButton>(*window, "tbtnConfig4")->click();
        QCOMPARE(stack->currentIndex(), 2);
        child<QToolButton>(*window, "tbtnConfig11")->click();
        QCOMPARE(stack->currentIndex(), 9);
        child<QToolButton>(*window, "tbtnConfig1")->click();
        QCOMPARE(stack->currentIndex(), 0);
        // A second press shows the same page again and detaches nothing more.
        child<QToolButton>(*window, "tbtnConfig2")->click();
        // Still ten: the page already detached is only shown again, not taken out a second time.
        QCOMPARE(stack->count(), 10);
    }

    // Pressing tbtnConfig3 rebuilds one check box on page_swarm per item of comboBox_robot. The
    // count of 2 holds only because the combo starts empty in a fresh window. Ticks are kept by
    // name across rebuilds: UAV2, ticked at index 1, stays ticked after UAV1 is removed and UAV3
    // added, and the new UAV3 starts unticked.
    void swarmSetUpListsConnectedVehicles()
    {
        auto *robots = child<QComboBox>(*window, "comboBox_robot");
        robots->addItems({"UAV1", "UAV2"});
        child<QToolButton>(*window, "tbtnConfig3")->click();
        auto *page = child<QWidget>(*window, "page_swarm");
        QCOMPARE(page->findChildren<QCheckBox *>().size(), 2);
        // index 1 is UAV2's box; this relies on findChildren returning the boxes in combo order.
        page->findChildren<QCheckBox *>().at(1)->setChecked(true);

        robots->removeItem(0);
        robots->addItem("UAV3");
        child<QToolButton>(*window, "tbtnConfig3")->click();
        QStringList names, ticked;
        // findChildren also finds hidden boxes. The rebuild must therefore take the old boxes off
        // the page, not just hide them, or UAV1 would still be listed.
        for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
            names << box->text();
            if (box->isChecked())
                ticked << box->text();
        }
        QCOMPARE(names, (QStringList{"UAV2", "UAV3"}));
        QCOMPARE(ticked, QStringList{"UAV2"});
    }

private:
    // Set in init and deleted in cleanup; every test slot uses it only between the two.
    frmMain *window = nullptr;
};

// QTEST_MAIN creates the application object that widgets need and runs every private slot. The moc
// include is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
