#ifndef MYTHREAD_H
#define MYTHREAD_H

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>

class opengl_widget;

// Decodes the rosbridge messages of one topic off the GUI thread. Results
// reach the scene as queued signal deliveries, so the scene's lists are
// replaced on the GUI thread and never after the scene is gone.
//
// At most one message is decoded at a time and at most one waits: a message
// offered during a decode replaces the one waiting, so the newest is decoded
// next and the work never piles up, whatever the message rate.
class MyThread : public QThread
{
    Q_OBJECT
public:
    explicit MyThread(QObject *parent = nullptr);
    // Drops the waiting message and waits for the decode in progress: a
    // worker is never destroyed while running.
    ~MyThread() override;

    // Connects the results to the scene; once, before the first message.
    void setScene(opengl_widget *scene);
    // Hands a message of the given TopicKind over: decoded at once when the
    // worker is idle, else next, unless a newer one is offered before.
    void offer(const QString &text, int kind);
    // Drops the message waiting, if any (its connection is gone).
    void discardWaiting();

signals:
    // Once per decoded message, from the worker's thread.
    void threadFinished();
    void gridMapCloudDecoded(const QVector<float> &points);
    void octomapCloudDecoded(const QVector<float> &points);
    void optimalPathDecoded(const QVector<float> &points);
    void trajectoryDecoded(const QVector<float> &points);
    void vehiclePoseDecoded(float x, float y, float z, float roll, float pitch, float yaw);
    void odomPoseDecoded(const QVector<float> &pose);

protected:
    void run() override;

private:
    void decode(const QString &message, int messageKind);

    QMutex inputLock;
    // Guarded by inputLock: the message being decoded, and the one waiting.
    bool decoding = false;
    QString text;
    int kind = 0;
    bool hasWaiting = false;
    QString waitingText;
    int waitingKind = 0;
};

#endif // MYTHREAD_H
