#include "cloudencoder.h"
#include "mythread.h"
#include "opengl_widget.h"
#include "topickind.h"
#include "vehicleposition.h"

#include <QSignalSpy>
#include <QtTest>

class TestMyThread : public QObject
{
    Q_OBJECT
private slots:
    void decodesPlainCloudIntoTheScene();
    void unknownKindStillFinishes();
    void sceneGoneBeforeTheResult();
};

void TestMyThread::decodesPlainCloudIntoTheScene()
{
    opengl_widget scene;
    MyThread worker;
    QSignalSpy finished(&worker, &MyThread::threadFinished);
    worker.setScene(&scene);
    worker.text = CloudEncoder::cloudMessage(QStringLiteral("/plain/cloud"), CloudEncoder::records({1, 2, 3, 4, 5, 6}));
    worker.kind = OctomapCloud;
    worker.start();
    QVERIFY(worker.wait(10000));
    QCOMPARE(finished.size(), 1);
    QTRY_COMPARE(scene.octomapCloud(), (QVector<float>{1, 2, 3, 0, 4, 5, 6, 0}));
    QVERIFY(scene.gridMapCloud().isEmpty());

    worker.text = QStringLiteral("{\"topic\":\"/m\",\"msg\":{\"pose\":{\"position\":{\"x\":2.5,\"y\":-1,\"z\":0.5},"
                                 "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}}");
    worker.kind = VehicleMeshPose;
    worker.start();
    QVERIFY(worker.wait(10000));
    const VehiclePosition position = vehiclePosition();
    QCOMPARE(position.x, 2.5);
    QCOMPARE(position.y, -1.0);
    QCOMPARE(position.z, 0.5);
}

void TestMyThread::unknownKindStillFinishes()
{
    opengl_widget scene;
    MyThread worker;
    QSignalSpy finished(&worker, &MyThread::threadFinished);
    worker.setScene(&scene);
    worker.text = QStringLiteral("{\"topic\":\"/p\",\"msg\":{\"points\":[]}}");
    worker.kind = 7;
    worker.start();
    QVERIFY(worker.wait(10000));
    QCOMPARE(finished.size(), 1);
}

void TestMyThread::sceneGoneBeforeTheResult()
{
    auto *scene = new opengl_widget;
    MyThread worker;
    worker.setScene(scene);
    QVector<float> xyz;
    for (int i = 0; i < 200000; ++i)
        xyz << float(i % 500) << float(i / 500) << 0.0f;
    worker.text = CloudEncoder::cloudMessage(QStringLiteral("/c/compressed"), CloudEncoder::compress(xyz));
    worker.kind = GridMapCloud;
    worker.start();
    delete scene;
    QVERIFY(worker.wait(30000));
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestMyThread)
#include "tst_mythread.moc"
