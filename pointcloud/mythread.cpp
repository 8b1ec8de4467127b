#include "mythread.h"

#include "opengl_widget.h"
#include "rosbridgedecoder.h"
#include "topickind.h"
#include "vehicleposition.h"

#include <QDebug>

MyThread::MyThread(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<QVector<float>>();
}

MyThread::~MyThread()
{
    wait();
}

void MyThread::setScene(opengl_widget *newScene)
{
    if (scene == newScene)
        return;
    if (scene)
        disconnect(this, nullptr, scene, nullptr);
    scene = newScene;
    if (!scene)
        return;
    connect(this, &MyThread::gridMapCloudDecoded, scene, &opengl_widget::setGridMapCloud, Qt::QueuedConnection);
    connect(this, &MyThread::octomapCloudDecoded, scene, &opengl_widget::setOctomapCloud, Qt::QueuedConnection);
    connect(this, &MyThread::optimalPathDecoded, scene, &opengl_widget::setOptimalPath, Qt::QueuedConnection);
    connect(this, &MyThread::trajectoryDecoded, scene, &opengl_widget::setTrajectory, Qt::QueuedConnection);
    connect(this, &MyThread::vehiclePoseDecoded, scene, &opengl_widget::setVehiclePose, Qt::QueuedConnection);
    connect(this, &MyThread::odomPoseDecoded, scene, &opengl_widget::setOdomPose, Qt::QueuedConnection);
}

void MyThread::run()
{
    const QString message = text;
    const int messageKind = kind;
    const DecodedMessage decoded = RosbridgeDecoder::decode(message, messageKind);
    if (!decoded.ok) {
        qDebug().noquote() << "rosbridge message of kind" << messageKind << "dropped:" << decoded.error;
    } else {
        const QVector<float> &v = decoded.values;
        switch (messageKind) {
        case GridMapCloud:
            emit gridMapCloudDecoded(v);
            break;
        case OctomapCloud:
            emit octomapCloudDecoded(v);
            break;
        case OptimalList:
            emit optimalPathDecoded(v);
            break;
        case Trajectory:
            emit trajectoryDecoded(v);
            break;
        case VehicleMeshPose:
            emit vehiclePoseDecoded(v[0], v[1], v[2], v[3], v[4], v[5]);
            setVehiclePosition({v[0], v[1], v[2]});
            break;
        case OdomPose:
            emit odomPoseDecoded(v);
            break;
        }
    }
    emit threadFinished();
}
