/*
 * Builds the point-cloud page and moves its RosbridgeLink onto linkThread, so every later call
 * reaches the link through invokeMethod and runs on that thread. The link reports back through
 * signals: stateChanged updates linkState and the overlay label, goalPublished moves the scene's
 * marker, and goalNotSent raises a refusal. A goal flows from a scene click into the x and y
 * fields, then through publishGoal, which parses the fields and checks linkState before handing a
 * finished message to the link. The destructor must stop the thread before ui is freed.
 */
#include "main_window.h"

#include "main_windowclass.h"
#include "opengl_widget.h"
#include "rosbridgelink.h"
#include "rosbridgeprotocol.h"
#include "vehicleposition.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

main_window::main_window(QWidget *parent)
    : QMainWindow(parent)
    , ui(new main_windowClass)
    , link(nullptr)
    , linkState(RosbridgeLink::Closed)
    , goalTopic(QStringLiteral("/uav1/corvanthel/motion_planning/goal"))
{
    ui->setupUi(this);
    link = new RosbridgeLink(ui->openGLWidget);
    // The link must leave the GUI thread before anything is queued to it; from here on only queued
    // calls may touch it.
    link->moveToThread(&linkThread);
    // Deleted on its own thread as the thread ends; its workers with it.
    connect(&linkThread, &QThread::finished, link, &QObject::deleteLater);
    linkThread.setObjectName(QStringLiteral("rosbridge"));
    linkThread.start();
    connect(link, &RosbridgeLink::stateChanged, this, &main_window::onLinkStateChanged);
    connect(link, &RosbridgeLink::goalPublished, ui->openGLWidget, &opengl_widget::setGoalMarker);
    connect(link, &RosbridgeLink::goalNotSent, this, [this] { refuseGoal(tr("未连接到车辆，目标点未发送")); });
    connect(ui->openGLWidget, &opengl_widget::setGoal, this, &main_window::setQLineEditGoal);
    connect(ui->send_goal_btn, &QPushButton::clicked, this, &main_window::publishGoal);

    auto *validator = new QDoubleValidator(-999, 999, 6, this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    ui->lineEdit_x->setValidator(validator);
    ui->lineEdit_y->setValidator(validator);
    ui->lineEdit_z->setValidator(validator);
    // The link has reported nothing yet, so the label is set to the not-connected text that Closed
    // falls to in the switch.
    onLinkStateChanged(RosbridgeLink::Closed, QString(), QString());
}

main_window::~main_window()
{
    // Cuts every connection from the link to this window, so that no state change or refusal
    // arrives while the window is being torn down.
    link->disconnect(this);
    linkThread.quit();
    // Waiting lets the link finish and be deleted on its own thread before the form's pointers go
    // away.
    linkThread.wait();
    delete ui;
}

void main_window::connectRosbridge(int uavId, QString ip)
{
    // The topic is chosen here, on the GUI thread, and read again by each later publishGoal.
    goalTopic = RosbridgeProtocol::goalTopic(uavId);
    const QUrl url(QStringLiteral("ws://%1:9090").arg(ip));
    const QVector<TopicEntry> table = RosbridgeProtocol::vehicleTopics(uavId);
    // The lambda captures a plain pointer, url and table by value; since link lives on linkThread,
    // invokeMethod queues it to run there.
    RosbridgeLink *target = link;
    QMetaObject::invokeMethod(link, [target, url, table] { target->open(url, table); });
}

void main_window::closeRosbridge()
{
    RosbridgeLink *target = link;
    QMetaObject::invokeMethod(link, [target] { target->close(); });
}

void main_window::onLinkStateChanged(int state, const QString &url, const QString &reason)
{
    // Stored first, because publishGoal decides from this value alone whether to send.
    linkState = state;
    const QString error = QStringLiteral("rgb(255, 127, 80)");
    QString text;
    QString colour = QStringLiteral("white");
    switch (state) {
    case RosbridgeLink::Connecting:
        text = tr("正在连接 %1 …").arg(url);
        break;
    case RosbridgeLink::Connected:
        text = tr("已连接 %1").arg(url);
        colour = QStringLiteral("rgb(124, 252, 0)");
        break;
    case RosbridgeLink::Failed:
        text = tr("无法连接 %1：%2").arg(url, reason);
        colour = error;
        // Only Failed and Lost are reported outward as well; Connecting, Connected and Closed
        // change the label only.
        emit connectionFailed(tr("3D视图无法连接 %1：%2").arg(url, reason));
        break;
    case RosbridgeLink::Lost:
        text = tr("连接中断 %1：%2\n显示的是中断前收到的数据").arg(url, reason);
        colour = error;
        emit connectionFailed(tr("3D视图连接中断 %1：%2").arg(url, reason));
        break;
    default:
        text = tr("未连接");
        break;
    }
    ui->connectionState->setText(text);
    ui->connectionState->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font: 15px; font-weight: 500; background-color: rgba(0, 0, 0, 150);"
                       " padding: 4px 8px; }")
            .arg(colour));
}

// The third coordinate is dropped: a click sets only x and y, and the z field keeps what the user
// typed.
void main_window::setQLineEditGoal(float x, float y, float)
{
    ui->lineEdit_x->setText(QString::number(x, 'g', 6));
    ui->lineEdit_y->setText(QString::number(y, 'g', 6));
}

void main_window::publishGoal()
{
    // All three fields are checked before the connection, so a bad number is reported even while
    // disconnected; the first invalid field is named by its placeholder.
    double goal[3];
    QLineEdit *fields[3] = {ui->lineEdit_x, ui->lineEdit_y, ui->lineEdit_z};
    for (int i = 0; i < 3; ++i) {
        if (!RosbridgeProtocol::parseGoalField(fields[i]->text(), &goal[i])) {
            refuseGoal(tr("目标点 %1 坐标无效，请输入数字").arg(fields[i]->placeholderText()));
            return;
        }
    }
    // This is the last reported state, and the link can still refuse later through goalNotSent.
    if (linkState != RosbridgeLink::Connected) {
        refuseGoal(tr("未连接到车辆，目标点未发送"));
        return;
    }
    const VehiclePosition vehicle = vehiclePosition();
    const QString message =
        RosbridgeProtocol::goalPublishText(goalTopic, goal[0], goal[1], goal[2], vehicle.x, vehicle.y);
    // The marker moves once the socket has taken the text (goalPublished).
    RosbridgeLink *target = link;
    // The goal array is copied into the lambda, so the values survive this call; they are narrowed
    // to float for the marker.
    QMetaObject::invokeMethod(link, [target, message, goal] {
        target->publish(message, float(goal[0]), float(goal[1]), float(goal[2]));
    });
}

void main_window::refuseGoal(const QString &reason)
{
    qDebug().noquote() << "goal not sent:" << reason;
    // Parented to the window and deleted when closed, so repeated refusals leave no boxes behind.
    auto *box = new QMessageBox(QMessageBox::Critical, tr("错误"), reason, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("goalRefusedBox"));
    box->addButton(tr("确 定"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The refusal may come from the link well after the click: it blocks no
    // window (the view lives inside the main window) and stays above it.
    box->setWindowModality(Qt::NonModal);
    box->show();
}
