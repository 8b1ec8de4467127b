#ifndef MAIN_WINDOW_H
#define MAIN_WINDOW_H

#include "rosbridgeprotocol.h"

#include <QMainWindow>
#include <QMap>
#include <QVector>
#include <QWebSocket>

class MyThread;
class main_windowClass;

// The point-cloud page: the scene and its goal row, the WebSocket client of
// one vehicle's rosbridge server and one decoding worker per subscribed topic.
class main_window : public QMainWindow
{
    Q_OBJECT
public:
    explicit main_window(QWidget *parent = nullptr);
    ~main_window() override;

    void connectRosbridge(int uavId, QString ip);
    void closeRosbridge();

    main_windowClass *form() const { return ui; }

private slots:
    void onTextMessageReceived(QString text);
    void setQLineEditGoal(float x, float y, float z);

private:
    void onConnected();
    void onDisconnected();
    void publishGoal();
    // Deletes the workers once each has finished its current run.
    void releaseWorkers();
    static void releaseWorker(MyThread *worker);
    void refuseGoal(const QString &reason);

    main_windowClass *ui;
    QWebSocket webSocket;
    QVector<TopicEntry> topics;
    QString goalTopic;
    QMap<QString, MyThread *> topicWorkers;
};

#endif // MAIN_WINDOW_H
