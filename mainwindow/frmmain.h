#pragma once
// The station's one main window: a frameless window whose form holds the
// navigation, the monitoring views, the command panels and the settings pages.

#include "main_window.h"
#include "maximizetoggle.h"
#include "feedbackfold.h"
#include "receivewarnings.h"
#include "receivedviews.h"
#include "records.h"
#include "addressedselection.h"
#include "buttongrid.h"
#include "sendfeedback.h"
#include "vehicleref.h"
#include "vehiclehealth.h"
#include "linklosswatch.h"

#include <QPointF>
#include <optional>
#include "stationconfig.h"

#include <QColor>
#include <QPointer>
#include <QList>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class AutoLoad1;
class GroundStation;
class QAbstractButton;
class QLabel;
class QTimer;
class QToolBox;
class QToolButton;
class Robot;
class Toast;
class TransparentWidget;
class FrameSelectionLabel;
class ImageWidget;
class Joystick;
class frmComTool;
class frmLineStyle;
class frmMapBaiDu;
class frmMainForm;
class AutoLoad1;
class QPushButton;

class frmMain : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kVersion = "1.24.03.21";

    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Starts communication: creates the fleet hub, starts the receiver and
    // attaches the shared-memory keys. Called once, after show.
    void setupCommunication(int argc, char **argv);
    // The fleet hub, null until communication has started.
    GroundStation *fleetHub() const { return groundStation; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // --- input forwarded to the video overlay and the joystick ---
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void initForm();
    void buttonClick();
    void initLeftMain();
    void initLeftConfig();
    void leftMainClick();
    void leftConfigClick();
    void toolBoxCurrentChanged(int index);
    void addToolBoxSpaceing(QToolBox *toolBox);

    void on_btnMenu_Min_clicked();
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Close_clicked();

    // --- vehicle list, status strip and feedback list ---
    void addRobotBtn();
    void configRobotBtn();
    void deleteRobotBtn();
    void reconnectBtn();
    void disconnectBtn();
    void tabWidgetCurrentRobot(int row, int column);
    void comboBoxRobotCurrentIndex(int index);
    void showTextInfo(int id, TextInfo info);
    void showParamSettings(int id, ParamSettings params);
    void showSwarmCommand(SwarmCommand cmd);
    void showUAVCommand(int id, UAVCommand cmd);
    // A log or data file that could not be opened, shown like an ERROR message.
    void showFileError(const QString &path, const QString &reason);

    // --- send slots, command panels and page glue ---
    void sendUAVControl(UAVCommand command);
    void sendUGVCommand(UGVCommand command);
    void sendParamSettings(ParamSettings settings);
    void sendModeSelection(ModeSelection selection);
    void sendGimbalControl(GimbalControl control);
    void sendWindowPosition(WindowPosition position);
    void sendSwarmControl(SwarmCommand command);
    void sendGimbalService(GimbalService service);
    void sendGimbalAutonomousLandingParam(GimbalParamSet param);
    void comboBoxModeCurrentIndex(int index);
    int checkUGVMode();
    void comboBoxUGVModeCurrentIndex(int index);
    void robotControlSettingBtn();
    void UAVControlAgentCMDBtn();
    void absHoldControlBtn();
    void UGVControlModeBtn();
    void autonomousLandingBtn();
    void objectTrackingBtn();
    void rebootAndExitNX();
    void corvanthelDemoCmdBtns();
    void swarmControlConfigBtn();
    void swarmControlBtn();
    void gimbalControlCheck(int state);
    void gimbalAutonomousLandingParamBtn();
    void generateButton(QPushButton *button);
    void on_add_btn_clicked();
    void saveJoystickMaxVelocityBtn();
    void savePlaneMapParam();
    void frameSelectionModeClick();
    void imageState();
    void switchImageStreamBtn();
    void setLonAndLat(QPointF point);
    void recordLatLonPointF(double latitude, double longitude);
    void planeMapPoint();
    void matlabDataFormatBtn();

    // --- themes, icon sets, language and configuration file ---
    void switchStyleClicked();
    void switchLanguage();
    void saveConfigIfChanged();

private:
    void initWidgetContents();
    void initConnect();
    int vehiclePageIndex() const;
    void rebuildSwarmRobotBoxes();
    void detachConnectionPage();

    frmMainForm *ui;
    QList<QToolButton *> mainPageButtons;
    QList<QToolButton *> configPageButtons;
    int argc = 0;
    char **argv = nullptr;
    FrameSelectionLabel *frameSelectionLabel = nullptr;
    GroundStation *groundStation = nullptr;
    Robot *currentRobot = nullptr;
    QTimer *robotStateTimer = nullptr;
    Joystick *joystick = nullptr;
    MaximizeToggle maximizeToggle;
    frmLineStyle *planeMap = nullptr;
    frmMapBaiDu *webMap = nullptr;
    ImageWidget *imageWidget = nullptr;
    QVector<QWidget *> separatorLabels;
    bool darkStyle = true;
    frmComTool *comTool = nullptr;
    QString dataButtonStyle;
    TransparentWidget *messagePanel = nullptr;
    QWidget *connectionPage = nullptr;
    // The embedded 3D point-cloud view, placed on the last main view.
    main_window rvizWindow;

    // --- vehicle list, status strip and feedback list ---
    // Connects the vehicle list, the feedback list and the three refresh timers.
    void connectVehicleViews();
    // Creates the receive bridge and starts its threads at once; the vehicles
    // of the settings file are expected from their addresses from then on.
    void startReceiving(const StationConfig &settings);
    // Connects the receive bridge's four record signals to the show slots.
    void connectReceivedViews();
    void updateRobotState();
    void showUAVState();
    void showUGVState();
    void showStripTexts(const QVector<QPair<QLabel *, VehicleHealth::StripText>> &labels);
    // A WARN line when a connected vehicle loses its link, an INFO line when
    // it comes back.
    void reportLinkChanges();
    void updateMapPosition();
    void refreshRobotData();
    void checkBatteries();
    void updatePlaneMapRobots();
    void applySwarmRobotChoice(int index);
    bool confirmWarning(const QString &text);
    void appendFeedback(const QString &line, int level);
    // The feedback button's alert: yellow, or the shade of it that reads on
    // the button's background.
    QString feedbackAlertStyle() const;
    // Redraws the colours that depend on the background after a change of
    // look: feedback lines, the feedback button's alert, edited parameters.
    void restyleAlerts();
    // A line of the station's own (level 0 INFO .. 3 FATAL) in the feedback
    // list, the floating panel and a toast.
    void reportStation(int level, const QString &text);
    // Asks before a vehicle in COMMAND_CONTROL loses its link; a yes is
    // written to the vehicle's text log.
    bool confirmLinkLoss(Robot *robot);
    // Leaves the current vehicle's video and clears the current vehicle.
    void releaseCurrentRobot();
    void addComboRobot(Robot *robot);
    void removeComboRobot(const QString &name, int id);
    Robot *registeredRobot(int id) const;

    int selectedRow = 0;
    int selectedRobotId = 0;
    QString selectedRobotName;
    QVector<int> selectedIds;
    QTimer *robotDataTimer = nullptr;
    QTimer *planeMapTimer = nullptr;
    // The last state time seen by the status strip and how often it repeated.
    VehicleHealth::StripStamp stripStamp;
    // Which connected vehicles have lost their link, for the feedback lines.
    LinkLossWatch linkLossWatch;
    ToastThrottle toastThrottle;
    QPointer<Toast> liveToast;
    // Text floods: what each sender may show. What was held back, and the
    // receive bridge's overload and wrong-address warnings, make one summary
    // line a second at most.
    FeedbackFold feedbackFold;
    ReceiveWarnings receiveWarnings;
    QTimer *receiveWarningTimer = nullptr;
    // Shows the summary line as soon as one may be shown.
    void scheduleReceiveWarnings();
    void showReceiveWarnings();
    void highlightFeedbackButton(int level);
    // A vehicle's name, or "Node<key>(未注册)" for a key no vehicle has.
    QString vehicleLabel(int key) const;

    // --- send slots, command panels and page glue ---
    friend class TestCommandPanels;
    void connectCommandPanels();
    void connectVideoGlue();
    // The current vehicle as the panel builders see it.
    std::optional<VehicleRef> currentVehicle() const;
    // Every registered vehicle, in the hub's key order.
    QList<VehicleRef> registeredVehicles() const;
    // Shows why a command was not sent; true when there was a reason.
    bool refused(const QString &error);
    // Asked before a parameter edit goes to every UAV; false when the operator
    // declines or no UAV is registered (said in a box).
    bool confirmParamToAll();
    // detail: what the operator knows the sends as, named if one fails.
    void sendSelections(const QList<AddressedSelection> &sends, const QString &detail = QString());
    // The numbering and sending behind sendUAVControl and sendUGVCommand; the
    // ticket of the send (0 when nothing was sent) comes back in its report.
    quint64 sendNumberedUAVCommand(UAVCommand command, const QString &detail);
    quint64 sendNumberedUGVCommand(UGVCommand command, const QString &detail);
    // Reports of the send bridges: a failed send as an ERROR line, and each
    // outcome to the panel waiting for it.
    void connectSendReports();
    void showSendReport(const SendReport &report);
    void showRepeatedSendFailures();
    // The low-battery warnings: a feedback line and a box that blocks nothing.
    void warnLowBattery(int key, int level, const QString &text);
    void sendUserCommand(AutoLoad1 *form);
    // The feedback list hears when a vehicle's stream (either route) stalls and recovers.
    void reportVideoStall(const QString &vehicle, bool stalled);
    void updateSwarmFieldHints();
    void updateVideoOverlay();
    // The feedback list hears when the vehicle's GStreamer stream stalls and recovers.
    void watchVideo(Robot *robot);
    bool isInVideoArea(const QPoint &point) const;
    QPoint toVideoArea(const QPoint &windowPoint) const;
    void openRvizView();
    void closeRvizView();
    QString openFileDialog(const QString &title, const QString &filter);
    void syncRobotComboBox();
    QTimer *videoOverlayTimer = nullptr;
    bool videoMousePressed = false;
    ButtonGrid userButtonGrid;
    FieldsClearedOnSend fieldsClearedOnSend;
    RepeatFolding sendFailureFolding;
    QTimer *sendFailureTimer = nullptr;
    // The vehicle whose data recording runs, so that stop reaches it even
    // after the current vehicle has changed; 0 while none runs.
    int dataRecordingKey = 0;
    // --- themes, icon sets, language and configuration file ---
    void initStyle();
    void connectStyleAndConfig();
    void applyStyleSheet(const QString &resource);
    void applyDarkIcons();
    void applyLightIcons();
    void applyIconSet(const QString &folder, const QStringList &mainOff, const QStringList &mainOn,
                      const QString &configOffSuffix);
    void setButtonIcon(QAbstractButton *button, const QString &unchecked, const QString &checked);
    // Applies the settings file through the form; every problem it meets is
    // listed in one box, shown from the event loop afterwards.
    void loadConfig(const StationConfig::LoadResult &loaded);
    void applyConfig(const StationConfig &config, QStringList &problems);
    // Current_Vx .. Current_Vyaw from the limits the joysticks use.
    void showJoystickLimits();
    void saveConfig();
    StationConfig configFromForm() const;
    AutoLoad1 *addUserCommandForm();
    QTimer *configWatchTimer = nullptr;
    StationConfig savedConfig;
    // What the file held that loading could not read: kept in the file until
    // the operator changes those settings.
    StationConfig::Unread unreadAtStart;
    // Applied to the receiver when communication starts; no form field shows it.
    int tcpConnectionLimit = StationConfig::kDefaultTcpConnections;
    bool saveFailureReported = false;
};
