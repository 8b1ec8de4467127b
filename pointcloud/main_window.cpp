#include "main_window.h"

#include "main_windowclass.h"
#include "mythread.h"
#include "opengl_widget.h"
#include "rosbridgedecoder.h"
#include "vehicleposition.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

main_window::main_window(QWidget *parent)
    : QMainWindow(parent)
    , ui(new main_windowClass)
    , webSocket(QString(), QWebSocketProtocol::VersionLatest, nullptr)
    , goalTopic(QStringLiteral("/uav1/corvanthel/motion_planning/goal"))
{
    ui->setupUi(this);
    connect(&webSocket, SIGNAL(textMessageReceived(QString)), this, SLOT(onTextMessageReceived(QString)));
    connect(&webSocket, &QWebSocket::connected, this, &main_window::onConnected);
    connect(&webSocket, &QWebSocket::disconnected, this, &main_window::onDisconnected);
    connect(&webSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this] { qDebug().noquote() << "rosbridge:" << webSocket.errorString(); });
    connect(ui->openGLWidget, &opengl_widget::setGoal, this, &main_window::setQLineEditGoal);
    connect(ui->send_goal_btn, &QPushButton::clicked, this, &main_window::publishGoal);

    auto *validator = new QDoubleValidator(-999, 999, 6, this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    ui->lineEdit_x->setValidator(validator);
    ui->lineEdit_y->setValidator(validator);
    ui->lineEdit_z->setValidator(validator);
}

main_window::~main_window()
{
    webSocket.disconnect(this);
    // Each worker's destructor waits for a run in progress.
    qDeleteAll(topicWorkers);
    delete ui;
}

void main_window::connectRosbridge(int uavId, QString ip)
{
    topics = RosbridgeProtocol::vehicleTopics(uavId);
    goalTopic = RosbridgeProtocol::goalTopic(uavId);
    const QUrl url(QStringLiteral("ws://%1:9090").arg(ip));
    qDebug() << "connect: " << url;
    webSocket.open(url);
}

void main_window::closeRosbridge()
{
    webSocket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void main_window::onConnected()
{
    qDebug() << "connect success";
    const QVector<TopicEntry> snapshot = topics;
    for (const TopicEntry &entry : snapshot) {
        if (MyThread *previous = topicWorkers.value(entry.topic))
            releaseWorker(previous);
        topicWorkers.insert(entry.topic, new MyThread);
        webSocket.sendTextMessage(RosbridgeProtocol::subscribeText(entry.topic));
    }
}

void main_window::onDisconnected()
{
    qDebug() << "disconnect";
    releaseWorkers();
}

void main_window::releaseWorkers()
{
    for (MyThread *worker : qAsConst(topicWorkers))
        releaseWorker(worker);
    topicWorkers.clear();
}

void main_window::releaseWorker(MyThread *worker)
{
    // Whichever comes last, the end of the run or this call, deletes it.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    if (!worker->isRunning())
        worker->deleteLater();
}

void main_window::onTextMessageReceived(QString text)
{
    const QString topic = RosbridgeDecoder::messageTopic(text);
    for (const TopicEntry &entry : qAsConst(topics)) {
        if (entry.topic != topic)
            continue;
        MyThread *worker = topicWorkers.value(topic);
        if (!worker || worker->isRunning())
            return;
        worker->setScene(ui->openGLWidget);
        worker->text = text;
        worker->kind = entry.kind;
        worker->start();
        return;
    }
}

void main_window::setQLineEditGoal(float x, float y, float)
{
    ui->lineEdit_x->setText(QString::number(x, 'g', 6));
    ui->lineEdit_y->setText(QString::number(y, 'g', 6));
}

void main_window::publishGoal()
{
    double goal[3];
    QLineEdit *fields[3] = {ui->lineEdit_x, ui->lineEdit_y, ui->lineEdit_z};
    for (int i = 0; i < 3; ++i) {
        if (!RosbridgeProtocol::parseGoalField(fields[i]->text(), &goal[i])) {
            refuseGoal(tr("目标点 %1 坐标无效，请输入数字").arg(fields[i]->placeholderText()));
            return;
        }
    }
    if (webSocket.state() != QAbstractSocket::ConnectedState) {
        refuseGoal(tr("未连接到车辆，目标点未发送"));
        return;
    }
    const VehiclePosition vehicle = vehiclePosition();
    const QString message =
        RosbridgeProtocol::goalPublishText(goalTopic, goal[0], goal[1], goal[2], vehicle.x, vehicle.y);
    if (webSocket.sendTextMessage(message) > 0)
        ui->openGLWidget->setGoalMarker(float(goal[0]), float(goal[1]), float(goal[2]));
}

void main_window::refuseGoal(const QString &reason)
{
    qDebug().noquote() << "goal not sent:" << reason;
    auto *box = new QMessageBox(QMessageBox::Critical, tr("错误"), reason, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("goalRefusedBox"));
    box->addButton(tr("确 定"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
