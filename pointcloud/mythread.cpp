/*
 * Decodes each topic's messages on a worker thread and passes the results to the scene as queued
 * signals. offer() is called from the GUI thread: when the worker is idle it starts a run,
 * otherwise it parks the message in the single waiting slot and overwrites any older one there.
 * run() decodes a message, then under inputLock either takes the waiting message or clears
 * decoding and ends, so a message is never left waiting with no run to take it. setScene must be
 * called before the first offer, or the results are emitted with nothing connected.
 */
#include "mythread.h"

#include "opengl_widget.h"
#include "rosbridgedecoder.h"
#include "topickind.h"
#include "vehicleposition.h"

#include <QDebug>

MyThread::MyThread(QObject *parent)
    : QThread(parent)
{
    // Queued connections copy their arguments into an event, and that needs the type registered;
    // without this the vector signals would not be delivered to the scene.
    qRegisterMetaType<QVector<float>>();
}

MyThread::~MyThread()
{
    // Dropping the waiting message first makes the run end after its current decode, instead of
    // going on to another one.
    discardWaiting();
    wait();
}

void MyThread::setScene(opengl_widget *scene)
{
    // Queued: each slot runs later in the scene's thread with a copy of the list, never on this
    // worker.
    connect(this, &MyThread::gridMapCloudDecoded, scene, &opengl_widget::setGridMapCloud, Qt::QueuedConnection);
    connect(this, &MyThread::octomapCloudDecoded, scene, &opengl_widget::setOctomapCloud, Qt::QueuedConnection);
    connect(this, &MyThread::optimalPathDecoded, scene, &opengl_widget::setOptimalPath, Qt::QueuedConnection);
    connect(this, &MyThread::trajectoryDecoded, scene, &opengl_widget::setTrajectory, Qt::QueuedConnection);
    connect(this, &MyThread::vehiclePoseDecoded, scene, &opengl_widget::setVehiclePose, Qt::QueuedConnection);
    connect(this, &MyThread::odomPoseDecoded, scene, &opengl_widget::setOdomPose, Qt::QueuedConnection);
}

void MyThread::offer(const QString &message, int messageKind)
{
    QMutexLocker lock(&inputLock);
    if (decoding) {
        waitingText = message;
        waitingKind = messageKind;
        hasWaiting = true;
        return;
    }
    decoding = true;
    text = message;
    kind = messageKind;
    lock.unlock();
    // A run that has just found nothing waiting may still be returning, and
    // start() on a running thread would do nothing.
    wait();
    start();
}

void MyThread::discardWaiting()
{
    QMutexLocker lock(&inputLock);
    hasWaiting = false;
    waitingText.clear();
}

void MyThread::run()
{
    QMutexLocker lock(&inputLock);
    for (;;) {
        const QString message = text;
        const int messageKind = kind;
        lock.unlock();
        decode(message, messageKind);
        emit threadFinished();
        // For example, if A is being decoded while B and then C arrive, C has overwritten B in the
        // waiting slot, so the next pass decodes C and B is never decoded.
        lock.relock();
        if (!hasWaiting)
            break;
        text = std::move(waitingText);
        kind = waitingKind;
        hasWaiting = false;
    }
    // Cleared while the lock is still held from the hasWaiting check, so any offer that arrives
    // after this sees decoding false and starts a new run.
    decoding = false;
    text.clear();
}

void MyThread::decode(const QString &message, int messageKind)
{
    const DecodedMessage decoded = RosbridgeDecoder::decode(message, messageKind);
    // Logged even when the message still decodes, for example a cloud whose decompression wrote a
    // note.
    if (!decoded.note.isEmpty())
        qDebug().noquote() << "rosbridge message of kind" << messageKind << ":" << decoded.note;
    // Only an unknown kind leaves ok false; every other message, even an empty one, reaches the
    // scene and can clear its layer.
    if (!decoded.ok)
        return;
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
        // For this kind the decoder always returns six values (position, then roll, pitch and
        // yaw), so indices 0 to 5 stay in range.
        emit vehiclePoseDecoded(v[0], v[1], v[2], v[3], v[4], v[5]);
        setVehiclePosition({v[0], v[1], v[2]});
        break;
    case OdomPose:
        emit odomPoseDecoded(v);
        break;
    }
}
