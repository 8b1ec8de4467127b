#ifndef MYTHREAD_H
#define MYTHREAD_H

#include <QPointer>
#include <QString>
#include <QThread>
#include <QVector>

class opengl_widget;

// Decodes one rosbridge message of its topic per start, off the GUI thread.
// Results reach the scene as queued signal deliveries, so the scene's lists
// are replaced on the GUI thread and never after the scene is gone.
class MyThread : public QThread
{
    Q_OBJECT
public:
    explicit MyThread(QObject *parent = nullptr);
    // Waits for a run in progress: a worker is never destroyed while running.
    ~MyThread() override;

    // Set only while the worker is idle, right before start().
    void setScene(opengl_widget *scene);
    QString text;
    int kind = 0;

signals:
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
    QPointer<opengl_widget> scene;
};

#endif // MYTHREAD_H
