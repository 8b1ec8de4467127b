#pragma once
// The station's one main window: a frameless window whose form holds the
// navigation, the monitoring views, the command panels and the settings pages.

#include "main_window.h"
#include "maximizetoggle.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class GroundStation;
class QTimer;
class QToolBox;
class QToolButton;
class Robot;
class TransparentWidget;
class FrameSelectionLabel;
class ImageWidget;
class Joystick;
class frmComTool;
class frmLineStyle;
class frmMapBaiDu;
class frmMainForm;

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
    QString controlStateNames[4];
    QString posControllerNames[4];
    QStringList locationSourceNames;
    QStringList gpsFixTypeNames;
    QString levelNames[4];
    QColor levelColors[4];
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
};
