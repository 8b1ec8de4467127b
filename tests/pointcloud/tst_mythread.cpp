/*
 * Tests MyThread, a worker that decodes messages off the calling thread. offer() hands it a
 * message and its kind, wait() blocks until the run ends, and threadFinished fires once per run.
 * Results reach either signals or a scene set with setScene(). While a run is busy only the newest
 * offer waits, replacing any older one. A worker destroyed mid-run finishes the current run but
 * drops the waiting message.
 */
#include "cloudencoder.h"
#include "mythread.h"
#include "opengl_widget.h"
#include "topickind.h"
#include "vehicleposition.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

QString pathMessage(float x)
{
    // The single point's x carries the offer's number, so the test can tell which message a
    // decoded path came from.
    return QStringLiteral("{\"topic\":\"/p\",\"msg\":{\"points\":[{\"x\":%1,\"y\":0,\"z\":0}]}}").arg(double(x));
}

// A compressed cloud whose decoding takes long enough (a large fraction of a
// second) for the test to act while it runs.
QString slowCloudMessage()
{
    QVector<float> xyz;
    // Makes 400000 points on a 700-wide grid, with z cycling through 13 heights; decoded, they
    // give 400000 × 4 floats.
    for (int i = 0; i < 400000; ++i)
        xyz << float(i % 700) * 0.01f << float(i / 700) * 0.01f << float(i % 13) * 0.01f;
    return CloudEncoder::cloudMessage(QStringLiteral("/c/compressed"), CloudEncoder::compress(xyz));
}

} // namespace

class TestMyThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void decodesIntoTheScene();
    void emptyCloudClearsItsLayer();
    void unknownKindStillFinishes();
    void newestWaitingMessageReplacesOlderOnes();
    void lastMessageOfABurstIsAlwaysDecoded();
    void finishesAfterItsSceneIsGone();
    void destroyedWhileDecodingDropsTheWaitingMessage();

private:
    QString slowCloud;
};

void TestMyThread::initTestCase()
{
    // Compressed once and shared by the tests that need a decode still running while they act.
    slowCloud = slowCloudMessage();
}

void TestMyThread::decodesIntoTheScene()
{
    opengl_widget scene;
    MyThread worker;
    QSignalSpy finished(&worker, &MyThread::threadFinished);
    worker.setScene(&scene);
    // Two 16-byte records go in, and the scene keeps four floats per point with the fourth set to
    // 0.
    worker.offer(CloudEncoder::cloudMessage(QStringLiteral("/plain/cloud"), CloudEncoder::records({1, 2, 3, 4, 5, 6})),
                 OctomapCloud);
    QVERIFY(worker.wait(10000));
    QCOMPARE(finished.size(), 1);
    // The scene may receive the cloud only once events run, so QTRY_ keeps processing them until
    // the comparison holds.
    QTRY_COMPARE(scene.octomapCloud(), (QVector<float>{1, 2, 3, 0, 4, 5, 6, 0}));
    QVERIFY(scene.gridMapCloud().isEmpty());

    worker.offer(QStringLiteral("{\"topic\":\"/m\",\"msg\":{\"pose\":{\"position\":{\"x\":2.5,\"y\":-1,\"z\":0.5},"
                                "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}}"),
                 VehicleMeshPose);
    QVERIFY(worker.wait(10000));
    QCOMPARE(finished.size(), 2);
    // The decoded pose is read through the free function vehiclePosition(), not through the scene.
    const VehiclePosition position = vehiclePosition();
    QCOMPARE(position.x, 2.5);
    QCOMPARE(position.y, -1.0);
    QCOMPARE(position.z, 0.5);
}

// A cloud that decodes to no point (here: text that is not JSON) is handed
// over too and clears its layer; the other layers stay.
void TestMyThread::emptyCloudClearsItsLayer()
{
    opengl_widget scene;
    MyThread worker;
    worker.setScene(&scene);
    const QString cloud = CloudEncoder::cloudMessage(QStringLiteral("/plain/cloud"), CloudEncoder::records({1, 2, 3}));
    worker.offer(cloud, GridMapCloud);
    QVERIFY(worker.wait(10000));
    worker.offer(cloud, OctomapCloud);
    QVERIFY(worker.wait(10000));
    QTRY_COMPARE(scene.octomapCloud().size(), 4);
    // One point in each layer gives four floats per layer.
    QCOMPARE(scene.gridMapCloud().size(), 4);
    // Truncated JSON decodes to no point.
    worker.offer(QStringLiteral("{\"topic\":"), GridMapCloud);
    QVERIFY(worker.wait(10000));
    QTRY_VERIFY(scene.gridMapCloud().isEmpty());
    QCOMPARE(scene.octomapCloud().size(), 4);
}

void TestMyThread::unknownKindStillFinishes()
{
    opengl_widget scene;
    MyThread worker;
    QSignalSpy finished(&worker, &MyThread::threadFinished);
    QSignalSpy path(&worker, &MyThread::optimalPathDecoded);
    worker.setScene(&scene);
    // With kind 7, the run still ends once and no path is emitted, even though the text is a
    // well-formed path message.
    worker.offer(QStringLiteral("{\"topic\":\"/p\",\"msg\":{\"points\":[]}}"), 7);
    QVERIFY(worker.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(path.size(), 0);
}

void TestMyThread::newestWaitingMessageReplacesOlderOnes()
{
    MyThread worker;
    QSignalSpy clouds(&worker, &MyThread::gridMapCloudDecoded);
    QSignalSpy finished(&worker, &MyThread::threadFinished);
    worker.offer(slowCloud, GridMapCloud);
    worker.offer(CloudEncoder::cloudMessage(QStringLiteral("/c"), CloudEncoder::records({1, 1, 1, 2, 2, 2})),
                 GridMapCloud);
    worker.offer(CloudEncoder::cloudMessage(QStringLiteral("/c"), CloudEncoder::records({3, 3, 3})), GridMapCloud);
    // The slow cloud must still be decoding when the other offers arrive, or the test shows
    // nothing.
    QVERIFY2(worker.isRunning(), "the first cloud decoded before the others were offered");
    QVERIFY(worker.wait(30000));

    // The first, then the newest; the one in between was replaced unseen.
    QCOMPARE(finished.size(), 2);
    QCOMPARE(clouds.size(), 2);
    // The slow cloud gives 400000 points at four floats each.
    QCOMPARE(clouds[0][0].value<QVector<float>>().size(), 400000 * 4);
    QCOMPARE(clouds[1][0].value<QVector<float>>(), (QVector<float>{3, 3, 3, 0}));
}

void TestMyThread::lastMessageOfABurstIsAlwaysDecoded()
{
    // Offers land at every point of a run, including while it is returning:
    // none may leave the worker stuck or lose the last message.
    MyThread worker;
    QMutex mutex;
    QVector<float> decoded;
    // The direct connection runs this handler on the worker's thread while the test thread reads
    // decoded, hence the mutex.
    connect(&worker, &MyThread::optimalPathDecoded, this, [&](const QVector<float> &points) {
        QMutexLocker lock(&mutex);
        decoded << points[0];
    }, Qt::DirectConnection);
    QRandomGenerator random(7);
    constexpr int kOffers = 3000;
    for (int i = 1; i <= kOffers; ++i) {
        worker.offer(pathMessage(float(i)), OptimalList);
        QThread::usleep(random.bounded(100));
    }
    QVERIFY(QTest::qWaitFor([&] {
        QMutexLocker lock(&mutex);
        // The wait ends once the newest offer, number 3000, has been decoded.
        return !decoded.isEmpty() && decoded.last() == float(kOffers);
    }, 10000));
    QVERIFY(worker.wait(10000));
    QMutexLocker lock(&mutex);
    // Replaced offers are never decoded, so there can be fewer results than offers but not more,
    // and they must come in rising order.
    QVERIFY(decoded.size() <= kOffers);
    for (int i = 1; i < decoded.size(); ++i)
        QVERIFY2(decoded[i] > decoded[i - 1], "an older message was decoded after a newer one");
}

void TestMyThread::finishesAfterItsSceneIsGone()
{
    // Allocated on the heap so it can be deleted while the decode runs.
    auto *scene = new opengl_widget;
    MyThread worker;
    worker.setScene(scene);
    QSignalSpy clouds(&worker, &MyThread::gridMapCloudDecoded);
    QSignalSpy finished(&worker, &MyThread::threadFinished);
    worker.offer(slowCloud, GridMapCloud);
    QVERIFY2(worker.isRunning(), "the decode ended before the scene could go");
    delete scene;
    QVERIFY(worker.wait(30000));
    // The result was handed over after the scene had gone; delivering it must
    // touch nothing of the scene (AddressSanitizer reports it if it does).
    QCOMPARE(clouds.size(), 1);
    QCOMPARE(finished.size(), 1);
    // Delivers anything still posted toward the deleted scene while the sanitizer is watching.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

void TestMyThread::destroyedWhileDecodingDropsTheWaitingMessage()
{
    opengl_widget scene;
    int finished = 0;
    {
        MyThread worker;
        worker.setScene(&scene);
        connect(&worker, &MyThread::threadFinished, this, [&finished] { ++finished; }, Qt::DirectConnection);
        worker.offer(slowCloud, GridMapCloud);
        worker.offer(pathMessage(5), OptimalList);
        // Leaving the scope destroys the worker while the cloud is still decoding and the path is
        // waiting.
        QVERIFY(worker.isRunning());
    }
    // The destructor let the cloud's run finish and started no other, so the waiting path was
    // never decoded.
    QCOMPARE(finished, 1);
    QTRY_COMPARE(scene.gridMapCloud().size(), 400000 * 4);
    // Gives any late path delivery time to arrive; the path layer must stay empty.
    QTest::qWait(50);
    QVERIFY(scene.optimalPath().isEmpty());
}

// QTEST_MAIN creates the application object that the widget scene and event processing need.
QTEST_MAIN(TestMyThread)
#include "tst_mythread.moc"
