/*
 * Drives the station's main window. The constructor builds the maps, image view, joystick and
 * message panel and wires every page. setupCommunication then starts the ground station, begins
 * receiving and applies the settings file, and the destructor saves the settings back. Two button
 * columns switch stacked pages by the clicked button's text or position. The main column also
 * moves the map tabs and the message panel between layouts, and the config column can pull the
 * connection page out of its stack into a tool window, which shifts the indexes of the later
 * pages.
 */
#include "frmmain.h"

#include "apphelpers.h"
#include "elidedlabel.h"
#include "frmcomtool.h"
#include "frmlinestyle.h"
#include "frmmapbaidu.h"
#include "frameselectionlabel.h"
#include "frmmainform.h"
#include "groundstation.h"
#include "iconhelper.h"
#include "imagewidget.h"
#include "inputrules.h"
#include "joystick.h"
#include "messagebox.h"
#include "rcommunicationbridge.h"
#include "recordvalues.h"
#include "robot.h"
#include "swarmcommands.h"
#include "swarmcontroldata.h"
#include "transparentwidget.h"
#include "uavcommands.h"
#include "uavparamui.h"
#include "ugvcommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QDoubleValidator>
#include <QEvent>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

QDoubleValidator *numberValidator(double bottom, double top, QDoubleValidator::Notation notation, QObject *parent)
{
    // Six decimals are allowed; the notation decides whether an exponent such as 1e3 may be typed.
    auto *validator = new QDoubleValidator(bottom, top, 6, parent);
    validator->setNotation(notation);
    // Typed numbers are read in the C locale, so the validator must agree.
    validator->setLocale(QLocale::c());
    return validator;
}

void setStyleOn(const QList<QWidget *> &widgets, const QString &sheet)
{
    for (QWidget *widget : widgets)
        widget->setStyleSheet(sheet);
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QWidget(parent)
    , ui(new frmMainForm)
{
    Q_INIT_RESOURCE(stationicons);
    ui->setupUi(this);
    webMap = new frmMapBaiDu(ui->tab);
    ui->gridLayout_7->addWidget(webMap);
    planeMap = new frmLineStyle(ui->tab_2);
    ui->gridLayout_9->addWidget(planeMap);
    // The image widget gets its parent from the layout that takes it; the message panel stays
    // parentless until a page places it.
    imageWidget = new ImageWidget;
    ui->gridLayout_11->addWidget(imageWidget);
    frameSelectionLabel = new FrameSelectionLabel(this);
    frameSelectionLabel->hide();
    joystick = new Joystick(frameSelectionLabel);
    comTool = new frmComTool(this);
    messagePanel = new TransparentWidget;

    initForm();
    initLeftMain();
    initLeftConfig();
    initWidgetContents();
    initConnect();
    initStyle();

    setFocusPolicy(Qt::ClickFocus);
    ui->frame_2->scrollArea = ui->scrollArea;
    ui->scrollArea->setMaximumHeight(100);
    ui->scrollArea->setMinimumHeight(100);
    qDebug() << "当前版本:" << kVersion;
    ui->label_version->setText(QString::fromLatin1(kVersion));
    setStyleOn({ui->label_6, ui->label_version, ui->label_cpu}, QStringLiteral("font-size:16px;"));
    // Captured after initStyle so buttonClick can restore this style whenever the data page is
    // opened.
    dataButtonStyle = ui->btnData->styleSheet();
    ui->status_light->setStyleSheet(VehicleHealth::lightStyleSheet(false));
}

frmMain::~frmMain()
{
    // Settings are saved while the ground station still exists, before it is deleted.
    saveConfig();
    delete groundStation;
    // The panel was made without parent; it belongs to the window only once a
    // page layout has taken it.
    if (!messagePanel->parent())
        delete messagePanel;
    delete ui;
}

void frmMain::setupCommunication(int argc, char **argv)
{
    this->argc = argc;
    this->argv = argv;
    // Created without parent, so the destructor deletes it itself.
    groundStation = new GroundStation(argc, argv, nullptr);
    connectSendReports();
    // Receiving starts before the settings file is applied, so that neither a
    // large fleet nor a damaged file keeps the station deaf: what arrives
    // meanwhile waits for the GUI thread, which routes it once the file's
    // vehicles are registered.
    const StationConfig::LoadResult settings = StationConfig::load(StationConfig::defaultPath());
    startReceiving(settings.config);
    connectReceivedViews();
    connect(groundStation, SIGNAL(signalSwarmCommandFormationPoint(QVector<QPointF>)), planeMap,
            SLOT(slotSwarmCommandFormationPoint(QVector<QPointF>)));
    loadConfig(settings);
    // Each of these keys gets its own shared memory segment on the ground station.
    for (const char *key : {"id", "ip", "winid", "rviz_width", "rviz_height"})
        groundStation->attachSharedMemory(QString::fromLatin1(key));
}

void frmMain::initForm()
{
    makeFrameless(this, false, false, true);
    setWindowIcon(QIcon(QStringLiteral(":/image/station.png")));
    ui->labIco->setPixmap(QPixmap(QStringLiteral(":/qss/icons/编组.png")));

    IconHelper::setIcon(ui->btnMenu_Min, 0xf068, 12);
    IconHelper::setIcon(ui->btnMenu_Max, 0xf067, 12);
    IconHelper::setIcon(ui->btnMenu_Close, 0xf00d, 12);

    ui->widgetTitle->setProperty("form", "title");
    ui->widgetTitle->installEventFilter(this);
    ui->widgetTop->setProperty("nav", "top");

    setWindowTitle(tr("Corvanthel地面站"));
    ui->stackedWidget->setStyleSheet(QStringLiteral("QLabel{font:60px;}"));

    const QList<QToolButton *> topButtons = ui->widgetTop->findChildren<QToolButton *>();
    for (QToolButton *button : topButtons) {
        button->setIconSize(QSize(16, 16));
        button->setMinimumWidth(85);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Every top button goes to buttonClick, which tells them apart by their text.
        connect(button, SIGNAL(clicked()), this, SLOT(buttonClick()));
    }
    // Clicking after the connections exist runs buttonClick, so the main page is shown and its
    // button checked from the start.
    ui->btnMain->click();

    ui->widgetLeftMain->setProperty("flag", "left");
    ui->widgetLeftConfig->setProperty("flag", "left");
    const QString columnSheet = QStringLiteral("QWidget[flag=\"left\"] QAbstractButton{min-height:%1px;max-height:%1px;}");
    ui->page1->setStyleSheet(columnSheet.arg(60));
    ui->page2->setStyleSheet(columnSheet.arg(25));
}

void frmMain::buttonClick()
{
    auto *sender = qobject_cast<QAbstractButton *>(this->sender());
    if (!sender)
        return;
    const QList<QAbstractButton *> buttons = ui->widgetTop->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons)
        button->setChecked(button == sender);

    const QString name = sender->text();
    if (name == ui->btnMain->text()) {
        ui->stackedWidget->setCurrentIndex(0);
        // Returning to the main page restarts the robot state timer if it exists and has stopped.
        if (robotStateTimer && !robotStateTimer->isActive())
            robotStateTimer->start();
    } else if (name == ui->btnConfig->text()) {
        ui->stackedWidget->setCurrentIndex(1);
    } else if (name == ui->btnData->text()) {
        ui->stackedWidget->setCurrentIndex(2);
        ui->btnData->setStyleSheet(dataButtonStyle);
    } else if (name == ui->btnHelp->text()) {
        ui->stackedWidget->setCurrentIndex(3);
    }
}

void frmMain::initLeftMain()
{
    mainPageButtons = {ui->tbtnMain1, ui->tbtnMain2, ui->tbtnMain3, ui->tbtnMain4, ui->tbtnMain5};
    for (QToolButton *button : qAsConst(mainPageButtons)) {
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(button, SIGNAL(clicked(bool)), this, SLOT(leftMainClick()));
    }
    // Opens the first left page through leftMainClick, as a user click would.
    ui->tbtnMain1->click();
}

void frmMain::initLeftConfig()
{
    configPageButtons = {ui->tbtnConfig1, ui->tbtnConfig2, ui->tbtnConfig3, ui->tbtnConfig4, ui->tbtnConfig5, ui->tbtnConfig6,
                         ui->tbtnConfig7, ui->tbtnConfig8, ui->tbtnConfig9, ui->tbtnConfig10, ui->tbtnConfig11};
    for (QToolButton *button : qAsConst(configPageButtons)) {
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(button, SIGNAL(clicked(bool)), this, SLOT(leftConfigClick()));
    }
    // Opens the first config page through leftConfigClick.
    ui->tbtnConfig1->click();
}

int frmMain::vehiclePageIndex() const
{
    // Page 0 is used for a UAV and also when no vehicle is selected; any other type shows page 1.
    return (currentRobot && currentRobot->getType() != Robot::UAVType) ? 1 : 0;
}

void frmMain::leftMainClick()
{
    auto *sender = qobject_cast<QToolButton *>(this->sender());
    if (!sender)
        return;
    for (QToolButton *button : qAsConst(mainPageButtons))
        button->setChecked(button == sender);

    ui->stackedWidgetShowRobotData->setCurrentIndex(vehiclePageIndex());
    ui->stackedWidgetShowRobotData->show();
    ui->widget_5->show();

    const QColor black(0, 0, 0, 255);
    const QColor blackShade(0, 0, 0, 127);
    // The map tabs and the panel over them follow the view that shows the map.
    // The badge rides on the tabs, level with and left of their tab bar (which
    // the style sheets move 80 px right and 20 px down to make room), so it
    // covers no tab title in the map view and no card of the swarm strip
    // above them in the swarm view.
    auto placeMap = [this, &black, &blackShade](QGridLayout *from, QGridLayout *to) {
        from->removeWidget(ui->tabWidget_2);
        to->addWidget(ui->tabWidget_2, 0, 0);
        // keepPosition is set when the tabs show other than their first tab. The panel is moved to
        // (4, 20) only when it first joins the tabs, so later moves keep where it was dragged.
        messagePanel->keepPosition = ui->tabWidget_2->currentIndex() != 0;
        if (messagePanel->parentWidget() != ui->tabWidget_2) {
            messagePanel->setParent(ui->tabWidget_2);
            messagePanel->placeAt(QPoint(4, 20));
        }
        messagePanel->show();
        messagePanel->raise();
        messagePanel->setColors(blackShade, black);
    };

    const QString name = sender->text();
    int index = 0;
    // In the image view the panel overlays the image, and its colours follow the style: white
    // shades on the dark style, black shades otherwise.
    if (name == ui->tbtnMain1->text()) {
        messagePanel->keepPosition = false;
        imageWidget->addOverlayWidget(messagePanel);
        if (ui->radioButton_dark_style->isChecked())
            messagePanel->setColors(QColor(255, 255, 255, 127), QColor(255, 255, 255, 255));
        else
            messagePanel->setColors(blackShade, black);
        index = 0;
    } else if (name == ui->tbtnMain2->text()) {
        // The map view moves the tabs from gridLayout_6 into gridLayout_8; the swarm view below
        // moves them back.
        placeMap(ui->gridLayout_6, ui->gridLayout_8);
        index = 1;
    } else if (name == ui->tbtnMain3->text()) {
        ui->stackedWidgetShowRobotData->hide();
        ui->widget_5->hide();
        index = 2;
    } else if (name == ui->tbtnMain4->text()) {
        ui->stackedWidgetShowRobotData->setCurrentIndex(2);
        ui->widget_5->hide();
        placeMap(ui->gridLayout_8, ui->gridLayout_6);
        index = 3;
    } else if (name == ui->tbtnMain5->text()) {
        ui->stackedWidgetShowRobotData->hide();
        ui->widget_5->hide();
        index = 4;
    }
    // The index stays 0 for a sender whose text matches no button.
    ui->widgetLeftMainUI->setCurrentIndex(index);
}

void frmMain::leftConfigClick()
{
    auto *sender = qobject_cast<QToolButton *>(this->sender());
    if (!sender)
        return;
    for (QToolButton *button : qAsConst(configPageButtons))
        button->setChecked(button == sender);

    // The connection page leaves the stack only while no swarm is running. Otherwise the operator
    // is told, and the swarm page is opened instead through a click that comes back through this
    // method.
    if (sender == ui->tbtnConfig2) {
        if (!groundStation || groundStation->swarmRobots.isEmpty()) {
            detachConnectionPage();
        } else {
            showInfoBox(tr("请先关闭集群模式"));
            ui->tbtnConfig3->click();
        }
        return;
    }
    if (sender == ui->tbtnConfig3)
        rebuildSwarmRobotBoxes();

    int index = configPageButtons.indexOf(sender);
    if (index < 0)
        index = 0;
    // Once the connection page has left the stack, the later pages move up.
    if (ui->widgetLeftConfigUI->count() != configPageButtons.size() && index != 0)
        --index;
    ui->widgetLeftConfigUI->setCurrentIndex(index);
}

void frmMain::rebuildSwarmRobotBoxes()
{
    // Ticks are carried over by vehicle name: every old box is deleted, and one new box per robot
    // combo entry is ticked if a box of that name was ticked before.
    QStringList ticked;
    const QList<QCheckBox *> boxes = ui->page_swarm->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->isChecked())
            ticked << box->text();
        delete box;
    }
    for (int i = 0; i < ui->comboBox_robot->count(); ++i) {
        const QString name = ui->comboBox_robot->itemText(i);
        auto *box = new QCheckBox(name);
        ui->swarm_robot_horizontalLayout->addWidget(box);
        box->setChecked(ticked.contains(name));
    }
    // Re-emitting index 1 makes the combo's handlers run again over the new boxes when that choice
    // is active.
    if (ui->swarm_robot_comboBox_->currentIndex() == 1)
        emit ui->swarm_robot_comboBox_->currentIndexChanged(1);
}

void frmMain::detachConnectionPage()
{
    // The page is taken from position 1 only the first time; later calls reuse the stored pointer,
    // since the page is then no longer in the stack.
    if (!connectionPage)
        connectionPage = ui->widgetLeftConfigUI->widget(1);
    ui->widgetLeftConfigUI->removeWidget(connectionPage);
    connectionPage->setParent(this);
    connectionPage->setWindowTitle(tr("连接设置"));
    // Parented to the main window with the Tool flag, the page shows as its own small window.
    connectionPage->setWindowFlags(connectionPage->windowFlags() | Qt::Tool);
    // Where the main window is, unless its frame would leave the screen there.
    showInsideScreen(connectionPage, pos());
}

void frmMain::toolBoxCurrentChanged(int index)
{
    auto *toolBox = qobject_cast<QToolBox *>(sender());
    if (!toolBox)
        return;
    // The icon set follows darkStyle. Every page gets the closed triangle and the current page
    // then the open one; index -1 leaves all closed.
    const QString folder = darkStyle ? QStringLiteral(":/qss/icons/") : QStringLiteral(":/qss/lighticons/");
    const QIcon closed(folder + QStringLiteral("三角形.png"));
    for (int i = 0; i < toolBox->count(); ++i)
        toolBox->setItemIcon(i, closed);
    if (index >= 0)
        toolBox->setItemIcon(index, QIcon(folder + QStringLiteral("三角形下.png")));
}

void frmMain::addToolBoxSpaceing(QToolBox *toolBox)
{
    const int count = toolBox->count();
    QList<QPair<QString, QWidget *>> pages;
    for (int i = 0; i < count; ++i) {
        // Pages are always taken from index 0, so after count removals the box is empty and pages
        // holds them in their original order.
        pages.append({toolBox->itemText(0), toolBox->widget(0)});
        toolBox->removeItem(0);
    }
    for (int j = 0; j < count; ++j) {
        // A 6 px separator label goes into the box's layout before every page but the first, and
        // is kept in separatorLabels.
        if (j > 0) {
            auto *separator = new QLabel(toolBox);
            separator->setMaximumHeight(6);
            separator->setProperty("label", "label");
            separator->setStyleSheet(QStringLiteral("background: #303030;"));
            separatorLabels.append(separator);
            toolBox->layout()->addWidget(separator);
        }
        toolBox->addItem(pages.at(j).second, pages.at(j).first);
    }
}

void frmMain::initWidgetContents()
{
    QTableWidget *table = ui->tableWidget_robot;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("选择"), tr("名字"), tr("主机地址")});
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 50);
    table->setColumnWidth(2, 450);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Keeps the table's row selection in step with widgets placed in its cells.
    followSelectionInCellWidgets(table);

    ui->lineEdit_name->setPlaceholderText(QStringLiteral("例:UAV1、UGV1，其中数字对应ROBOT_ID"));
    ui->lineEdit_ip->setValidator(new QRegularExpressionValidator(InputRules::vehicleIpPattern(), this));

    auto *signedValue = numberValidator(-999, 999, QDoubleValidator::StandardNotation, this);
    auto *limit = numberValidator(0, 999, QDoubleValidator::StandardNotation, this);
    auto *paramValue = numberValidator(-999, 999, QDoubleValidator::ScientificNotation, this);
    // One validator object is shared by all these edits.
    for (QLineEdit *edit : {ui->lineEdit_value1, ui->lineEdit_value2, ui->lineEdit_value3, ui->lineEdit_value4, ui->lineEdit_value5})
        edit->setValidator(signedValue);
    for (QLineEdit *edit : {ui->Max_Vx_Text, ui->Max_Vy_Text, ui->Max_Vz_Text, ui->Max_Vyaw_Text})
        edit->setValidator(limit);
    ui->lineEdit_value5->setPlaceholderText(QStringLiteral("yaw [deg]"));
    ui->arrival_distance_value->setValidator(limit);
    ui->arrival_secs_value->setValidator(limit);

    ui->comboBox_mode->addItems(moveModeItems());
    ui->comboBox_mode->setCurrentIndex(RecordValues::MoveMode::XyzPos);
    ui->comboBox_ugv_mode->addItems(ugvModeItems());
    ui->lineEdit_ugv_position_ref_x->setPlaceholderText(QStringLiteral("position_ref_x [m]"));
    ui->lineEdit_ugv_position_ref_y->setPlaceholderText(QStringLiteral("position_ref_y [m]"));
    ui->lineEdit_ugv_linear_vel_vx->setPlaceholderText(QStringLiteral("linear_vel_vx [m/s]"));
    ui->lineEdit_ugv_linear_vel_vy->setPlaceholderText(QStringLiteral("linear_vel_vy [m/s]"));
    ui->lineEdit_ugv_yaw_ref->setPlaceholderText(QStringLiteral("yaw_ref [deg]"));
    ui->lineEdit_ugv_angular_vel->setPlaceholderText(QStringLiteral("angular_vel [rad/s]"));
    for (const QString &source : swarmLocationItems())
        ui->swarm_location_source_comboBox->addItem(source);
    for (const QString &shape : swarmShapeItems())
        ui->swarm_shape_comboBox->addItem(shape);

    for (const QString &param : RecordValues::GimbalParam::names())
        ui->comboBox_3->addItem(tr(param.toLatin1().constData()));
    ui->comboBox_3->setEditable(true);
    ui->param_set_text->setValidator(paramValue);

    ui->open_rviz_file_btn->hide();
    ui->rviz_file_url->hide();
    ui->rviz_label->setText(tr("数据可视化:"));

    ui->swarm_size_text->setValidator(new QRegularExpressionValidator(InputRules::formationDistancePattern(), this));
    ui->swarm_size_text->setPlaceholderText(tr("swarm size"));
    for (QLineEdit *edit : {ui->x_text, ui->y_text, ui->z_text})
        edit->setValidator(signedValue);

    ui->widget_uav->hide();
    // On a narrow window the strip's long values give way, each down to a
    // start that still reads; the fix types all start alike, so theirs keep
    // the end that tells them apart.
    for (ElidedLabel *value : ui->widget_uav->findChildren<ElidedLabel *>())
        value->setMinimumLength(6);
    ui->uav_state_gps_status_text->setElideMode(Qt::ElideLeft);
    ui->btnConfigRobot->setEnabled(false);
    ui->btnDeleteRobot->setEnabled(false);

    setStyleOn({ui->label_ip, ui->label_name}, QStringLiteral("font:16px;"));
    setStyleOn({ui->label_position, ui->label_position_2, ui->label_velocity, ui->label_velocity_2, ui->label_position_ref,
                ui->label_velocity_ref, ui->label_attitude, ui->label_attitude_2, ui->swarm_num_label, ui->video_url_ip,
                ui->rviz_label, ui->label_lat, ui->label_lon, ui->label_alt, ui->label_5, ui->toolBox_2, ui->matlab_format_label,
                ui->arrival_secs_label, ui->arrival_distance_label, ui->robot_point_counttime_label, ui->robot_point_interval_label},
               QStringLiteral("font:12px;"));
    setStyleOn({ui->label_x, ui->label_y, ui->label_z, ui->label_x_2, ui->label_y_2, ui->label_z_2, ui->label_vx, ui->label_vy,
                ui->label_vz, ui->label_vx_2, ui->label_vy_2, ui->label_vz_2, ui->label_x_ref, ui->label_y_ref, ui->label_z_ref,
                ui->label_vx_ref, ui->label_vy_ref, ui->label_vz_ref, ui->label_roll, ui->label_pitch, ui->label_yaw,
                ui->label_roll_2, ui->label_pitch_2, ui->label_yaw_2, ui->label_lat_text, ui->label_lon_text, ui->label_alt_text,
                ui->swarm_size_label, ui->swarm_shape_label, ui->swarm_location_source_label, ui->swarm_cmd_label,
                ui->swarm_current_cmd, ui->current_swarm_num, ui->current_swarm_location_source, ui->current_swarm_CMD,
                ui->current_swarm_position, ui->current_swarm_size, ui->current_swarm_shape, ui->current_swarm_num_value,
                ui->current_swarm_location_source_value, ui->current_swarm_CMD_value, ui->current_swarm_position_value,
                ui->current_swarm_size_value, ui->current_swarm_shape_value},
               QStringLiteral("font:14px;"));
    ui->page_8->setStyleSheet(QStringLiteral("QLabel{font:14px;}"));

    ui->tbtnMain4->hide();
    ui->tbtnMain5->hide();

    // Sets the image widget's starting choice through its own click handler.
    imageWidget->pushButtonNull()->click();

    ui->toolBox->setCurrentIndex(0);
    ui->swarm_mode1_btn->click();
    ui->gimbal_send_tcpudp->click();
    ui->stackedWidgetShowRobotData->setCurrentIndex(0);
    ui->trajectory_com->hide();

    // Centres the checkbox in the 50 px select column: (50 - 10) / 2 = 20 px of left padding.
    table->setStyleSheet(QStringLiteral("QCheckBox{padding:0px 0px 0px %1px;}").arg((table->columnWidth(0) - 10) / 2));

    // Each pair becomes an exclusive group with ids 0 and 1, owned by the window; the clicks below
    // set the starting choices.
    auto group = [this](QAbstractButton *first, QAbstractButton *second) {
        auto *buttons = new QButtonGroup(this);
        buttons->setExclusive(true);
        buttons->addButton(first, 0);
        buttons->addButton(second, 1);
    };
    group(ui->radioButton_ffmpeg, ui->radioButton_gsteramer);
    group(ui->radioButton, ui->radioButton_2);
    group(ui->radioButton_dark_style, ui->radioButton_light_style);
    ui->radioButton_ffmpeg->click();
    ui->radioButton->click();

    ui->swarm_settings_close_btn->setEnabled(false);
    ui->plane_robot_point_stop_btn->setEnabled(false);

    ui->page_uavcontrolparam->initUavControlParam();
    ui->page_uavcommunicationparam->initUavCommunicationParam();
    ui->page_swarmcontrolparam->initSwarmControlParam();
    ui->page_uavcommandparam->initUavCommandParam();
    ui->gridLayout_17->addWidget(comTool);

    ui->radioButton->hide();
    ui->radioButton_2->hide();

    // These control buttons take no keyboard focus when clicked.
    for (QWidget *button : {ui->uav_control_Btn1, ui->uav_control_Btn2, ui->uav_control_Btn3, ui->pushButton_send,
                            ui->ugv_control_hold, ui->ugv_control_test, ui->pushButton_ugv_send})
        button->setFocusPolicy(Qt::NoFocus);
}

void frmMain::initConnect()
{
    connectVehicleViews();
    // Connected before the spacing rebuild, so the arrow handler already runs while the pages are
    // re-added.
    for (QToolBox *toolBox : {ui->toolBox_2, ui->toolBox, ui->toolBox_3, ui->toolBox_4})
        connect(toolBox, SIGNAL(currentChanged(int)), this, SLOT(toolBoxCurrentChanged(int)));
    ui->gridLayout_20->addWidget(&rvizWindow);
    connectCommandPanels();

    // Rebuilding takes every page out and adds it back, which is why the arrows are set again
    // afterwards.
    for (QToolBox *toolBox : {ui->toolBox_2, ui->toolBox, ui->toolBox_3, ui->toolBox_4})
        addToolBoxSpaceing(toolBox);
    // Every page of every tool box gets its arrow, not only the first.
    for (QToolBox *toolBox : {ui->toolBox, ui->toolBox_2, ui->toolBox_3, ui->toolBox_4})
        emit toolBox->currentChanged(0);
    connectStyleAndConfig();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the title bar toggles maximise, and the event goes no further.
    if (watched == ui->widgetTitle && event->type() == QEvent::MouseButtonDblClick) {
        on_btnMenu_Max_clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void frmMain::on_btnMenu_Max_clicked()
{
    // canMove takes the state from before the toggle: a window that was maximised is now restored
    // and may be dragged, while one just maximised may not.
    const bool wasMaximized = maximizeToggle.isMaximized();
    setGeometry(maximizeToggle.toggle(geometry(), screenRect(true)));
    // A maximised frameless window must not be dragged about.
    setProperty("canMove", wasMaximized);

    // When the ground station exists, it is sent the rectangle of tbtnMain5UI in window
    // coordinates: its top-left corner, and that corner plus its width and height.
    if (groundStation) {
        const QPoint corner = ui->tbtnMain5UI->mapTo(this, QPoint(0, 0));
        groundStation->sendWindowGeometry(QRect(corner, corner + QPoint(ui->tbtnMain5UI->width(), ui->tbtnMain5UI->height())));
    }
}

void frmMain::on_btnMenu_Close_clicked()
{
    close();
}
