// Connections of the vehicle list, the feedback list and the refresh timers,
// and the start of receiving.
#include "frmmain.h"

#include "fileerrornotifier.h"

#include "frmlinestyle.h"
#include "frmmainform.h"
#include "groundstation.h"
#include "inputrules.h"
#include "rcommunicationbridge.h"
#include "robot.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>

void frmMain::connectVehicleViews()
{
    connect(FileErrorNotifier::instance(), &FileErrorNotifier::fileError, this, &frmMain::showFileError);
    connect(ui->btnAddRobot, SIGNAL(clicked()), this, SLOT(addRobotBtn()));
    connect(ui->btnConfigRobot, SIGNAL(clicked()), this, SLOT(configRobotBtn()));
    connect(ui->btnDeleteRobot, SIGNAL(clicked()), this, SLOT(deleteRobotBtn()));
    connect(ui->btnReconnect, SIGNAL(clicked()), this, SLOT(reconnectBtn()));
    connect(ui->btnDisconnect, SIGNAL(clicked()), this, SLOT(disconnectBtn()));
    connect(ui->tableWidget_robot, SIGNAL(cellClicked(int,int)), this, SLOT(tabWidgetCurrentRobot(int,int)));
    connect(ui->comboBox_robot, SIGNAL(currentIndexChanged(int)), this, SLOT(comboBoxRobotCurrentIndex(int)));

    connect(ui->select_all_id_checkbox, &QCheckBox::clicked, this, [this](bool) {
        const bool all = ui->select_all_id_checkbox->isChecked();
        const QList<QCheckBox *> boxes = ui->tableWidget_robot->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes)
            if (box->isChecked() != all)
                box->click();
    });
    connect(ui->auto_connect_checkBox, &QCheckBox::clicked, this, [this](bool on) {
        if (groundStation)
            groundStation->autoConnect = on;
    });
    connect(ui->swarm_robot_comboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { applySwarmRobotChoice(index); });
    connect(ui->video_url_btn, &QPushButton::clicked, this, [this](bool) {
        if (currentRobot)
            currentRobot->setUrl(ui->video_url_lineEdit->text());
    });
    connect(ui->clear_textinfo_btn, SIGNAL(clicked()), ui->text_info_list, SLOT(clear()));
    // Every line is one text line: the list need not measure each one it adds.
    ui->text_info_list->setUniformItemSizes(true);

    robotStateTimer = new QTimer(this);
    connect(robotStateTimer, &QTimer::timeout, this, &frmMain::updateRobotState);
    robotStateTimer->setInterval(300);
    robotStateTimer->start();
    robotDataTimer = new QTimer(this);
    connect(robotDataTimer, &QTimer::timeout, this, [this] { refreshRobotData(); });
    robotDataTimer->setInterval(1000);
    robotDataTimer->start();
    // The chart page starts its feed when first shown.
    planeMapTimer = new QTimer(this);
    connect(planeMapTimer, &QTimer::timeout, this, [this] { updatePlaneMapRobots(); });
    planeMap->planeMapTimer = planeMapTimer;
}

void frmMain::startReceiving(const StationConfig &settings)
{
    groundStation->startReceiver(QString::fromLatin1(RCommunicationBridge::kMulticastGroup));
    RCommunicationBridge *bridge = groundStation->receiver;
    bridge->setMaxTcpConnections(settings.maxTcpConnections);
    // Registering a vehicle tells the bridge its address; the file's vehicles
    // are registered only after receiving has begun, so their addresses are
    // told first, or a record from elsewhere could pass in the meantime.
    for (const StationConfig::Robot &entry : settings.robots) {
        const int key = InputRules::vehicleKey(entry.name);
        if (key != 0 && InputRules::isVehicleIp(entry.ip))
            bridge->setExpectedSource(key, entry.ip);
    }
    // The bridge binds its sockets and starts its threads from the event loop:
    // let it now, before the file's vehicles are registered and connected to,
    // so that none of their connections can take the listening port.
    QCoreApplication::sendPostedEvents(bridge, QEvent::MetaCall);
}

void frmMain::connectReceivedViews()
{
    RCommunicationBridge *bridge = groundStation->receiver;
    connect(bridge, &RCommunicationBridge::signalTextInfo, this, &frmMain::showTextInfo);
    connect(bridge, &RCommunicationBridge::signalParamSettings, this, &frmMain::showParamSettings);
    connect(bridge, &RCommunicationBridge::signalSwarmCommand, this, &frmMain::showSwarmCommand);
    connect(bridge, &RCommunicationBridge::signalUAVCommand, this, &frmMain::showUAVCommand);
    connect(bridge, &RCommunicationBridge::signalSourceRejected, this,
            [this](int key, const QString &registered, const QString &seen, int frames) {
                receiveWarnings.noteWrongSource(key, frames, registered, seen);
                scheduleReceiveWarnings();
            });
    connect(bridge, &RCommunicationBridge::signalRecordsDropped, this, [this](int key, int count) {
        receiveWarnings.noteOverload(key, count);
        scheduleReceiveWarnings();
    });
    connect(bridge, &RCommunicationBridge::signalReceiveFault, this, [this](const ReceiveFault &fault) {
        reportStation(receiveFaultLevel(fault), receiveFaultText(fault));
    });
}
