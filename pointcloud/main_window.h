#ifndef MAIN_WINDOW_H
#define MAIN_WINDOW_H

#include <QMainWindow>
#include <QThread>

class RosbridgeLink;
class main_windowClass;

// The point-cloud page: the scene and its goal row over the rosbridge client
// of one vehicle. The client and its decoding workers run off the GUI thread
// (RosbridgeLink); the page shows the connection's state over the scene.
class main_window : public QMainWindow
{
    Q_OBJECT
public:
    explicit main_window(QWidget *parent = nullptr);
    // Ends the connection and waits for the decodes in progress.
    ~main_window() override;

    void connectRosbridge(int uavId, QString ip);
    void closeRosbridge();

    main_windowClass *form() const { return ui; }

signals:
    // A connection that could not be made or was lost, in words for the
    // operator, naming the address.
    void connectionFailed(const QString &message);

private slots:
    void setQLineEditGoal(float x, float y, float z);

private:
    void onLinkStateChanged(int state, const QString &url, const QString &reason);
    void publishGoal();
    void refuseGoal(const QString &reason);

    main_windowClass *ui;
    QThread linkThread;
    RosbridgeLink *link;
    // The link's last reported state (a RosbridgeLink::State).
    int linkState;
    QString goalTopic;
};

#endif // MAIN_WINDOW_H
