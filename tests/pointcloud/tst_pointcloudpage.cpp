/*
 * Runs the whole main_window against a local RosbridgeTestServer that listens for the page and
 * both records and sends rosbridge texts. Each test gets a fresh server and page, connects the
 * page for a vehicle number, and checks the five subscribe texts it sends. The tests then push
 * messages and check what reaches the page's opengl_widget. They also check which goal the page
 * publishes from its x, y, z fields, how it refuses goals, and how the state label and
 * connectionFailed report closed, refused, silent and dropped connections. Decoding can run after
 * a message arrives, so most checks poll with QTRY until the scene shows the result.
 */
#include "cloudencoder.h"
#include "main_window.h"
#include "main_windowclass.h"
#include "opengl_widget.h"
#include "rosbridgelink.h"
#include "rosbridgetestserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// What the page sent since the last take, once count texts have arrived.
QStringList takeReceived(RosbridgeTestServer &peer, int count)
{
    // Waits up to 10 seconds for at least count texts, then takes everything received so far,
    // which can be more than count; on time-out it returns whatever arrived, and the caller's
    // comparison fails.
    QTest::qWaitFor([&] { return peer.received().size() >= count; }, 10000);
    return peer.takeReceived();
}

// Builds a rosbridge publish frame around an already-serialised JSON body, so tests control the
// body byte for byte.
QString publish(const QString &topic, const QString &msg)
{
    return QStringLiteral("{\"op\":\"publish\",\"topic\":\"%1\",\"msg\":%2}").arg(topic, msg);
}

// side x side points on a square lattice at height 1, three floats each; for example grid(20,
// 0.1f) gives 400 points, spanning 0 to 1.9.
QVector<float> grid(int side, float spacing)
{
    QVector<float> xyz;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            xyz << i * spacing << j * spacing << 1.0f;
    return xyz;
}

// The list order is the order in which the page subscribes, since connectPage compares whole
// lists. Topics with a vehicle number get the id; the octomap topic has none and is the same for
// every vehicle.
QStringList subscribeTexts(int id)
{
    QStringList texts;
    for (const QString &topic :
         {QStringLiteral("/uav%1_ego_planner_node/grid_map/occupancy_inflate/reduce_the_frequency/compressed"),
          QStringLiteral("/uav%1/corvanthel/uav_mesh/reduce_the_frequency"),
          QStringLiteral("/uav%1_ego_planner_node/optimal_list/reduce_the_frequency"),
          QStringLiteral("/octomap_point_cloud_centers/reduce_the_frequency/compressed"),
          QStringLiteral("/uav%1/corvanthel/trajectory/reduce_the_frequency")})
        texts << QStringLiteral("{\"op\":\"subscribe\",\"topic\":\"%1\"}")
                     .arg(topic.contains(QLatin1String("%1")) ? topic.arg(id) : topic);
    return texts;
}

// Topic names for vehicle 3, the number most tests connect with.
const QString gridTopic = QStringLiteral("/uav3_ego_planner_node/grid_map/occupancy_inflate/reduce_the_frequency/compressed");
const QString octomapTopic = QStringLiteral("/octomap_point_cloud_centers/reduce_the_frequency/compressed");
const QString meshTopic = QStringLiteral("/uav3/corvanthel/uav_mesh/reduce_the_frequency");
const QString pathTopic = QStringLiteral("/uav3_ego_planner_node/optimal_list/reduce_the_frequency");
const QString trajectoryTopic = QStringLiteral("/uav3/corvanthel/trajectory/reduce_the_frequency");

} // namespace

// Each slot gets a new server and page from init; cleanup destroys the page before the server.
class TestPointCloudPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void subscribesAndShowsWhatArrives();
    void defectiveMessagesReadAsDefaults();
    void publishesTheGoal();
    void refusesGoalsThatCannotBeSent_data();
    void refusesGoalsThatCannotBeSent();
    void rightClickFillsTheFieldsOnly();
    void reconnectsForAnotherVehicle();
    void disconnectAndDestructionDuringALargeDecode();
    void connectionProblemsAreShown_data();
    void connectionProblemsAreShown();
    void closingIsNoFailure();
    void reopeningSubscribesAfresh_data();
    void reopeningSubscribesAfresh();

private:
    void connectPage(int id);
    QString stateText() const;
    QMessageBox *refusalBox() const;

    // Listens on the address and port the page connects to by default; several tests close it to
    // make that port refuse or stall connections.
    std::unique_ptr<RosbridgeTestServer> peer;
    std::unique_ptr<main_window> page;
    // Owned by the page through its form; it becomes dangling once page is reset, so it must be
    // reassigned whenever a new page is made.
    opengl_widget *scene = nullptr;
};

// A failed listen stops the test before a page exists to connect.
void TestPointCloudPage::init()
{
    peer = std::make_unique<RosbridgeTestServer>();
    QVERIFY(peer->listen());
    page = std::make_unique<main_window>();
    scene = page->form()->openGLWidget;
}

void TestPointCloudPage::cleanup()
{
    page.reset();
    peer.reset();
}

// Clears texts left from earlier steps, so the comparison sees only this connection's
// subscriptions.
void TestPointCloudPage::connectPage(int id)
{
    peer->takeReceived();
    page->connectRosbridge(id, QStringLiteral("127.0.0.1"));
    // Exactly five subscribe texts, in order, for this vehicle number; a stale or duplicate
    // subscription makes the lists differ.
    QCOMPARE(takeReceived(*peer, 5), subscribeTexts(id));
    // The label ends with the URL the page built from the host; a server running on the port is
    // presumed.
    QTRY_COMPARE(stateText(), QStringLiteral("已连接 ws://127.0.0.1:9090"));
}

QString TestPointCloudPage::stateText() const
{
    return page->form()->connectionState->text();
}

// Looks the refusal box up by object name among the page's children, so it returns null when no
// refusal has been shown.
QMessageBox *TestPointCloudPage::refusalBox() const
{
    return page->findChild<QMessageBox *>(QStringLiteral("goalRefusedBox"));
}

// Sends one message on each of the five subscribed topics and waits until each layer shows it.
void TestPointCloudPage::subscribesAndShowsWhatArrives()
{
    connectPage(3);
    const QVector<float> modelAtOrigin = scene->vehicleModel();
    QVERIFY(!modelAtOrigin.isEmpty());

    // 400 points, decoded into 4 floats each below, i.e. 1600 values.
    const QVector<float> gridXyz = grid(20, 0.1f);
    peer->send(CloudEncoder::cloudMessage(gridTopic, CloudEncoder::compress(gridXyz)));
    peer->send(CloudEncoder::cloudMessage(octomapTopic, CloudEncoder::compress(grid(5, 0.2f))));
    peer->send(publish(pathTopic, QStringLiteral("{\"points\":[{\"x\":1,\"y\":2,\"z\":3},{\"x\":4,\"y\":5,\"z\":6}]}")));
    peer->send(publish(trajectoryTopic, QStringLiteral("{\"poses\":[{\"pose\":{\"position\":{\"x\":7,\"y\":8,\"z\":9}}}]}")));
    peer->send(publish(meshTopic, QStringLiteral("{\"pose\":{\"position\":{\"x\":1,\"y\":-1,\"z\":0},"
                                                 "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}")));

    // 20 x 20 = 400 and 5 x 5 = 25 points, each four floats in the scene.
    QTRY_COMPARE(scene->gridMapCloud().size(), 400 * 4);
    QTRY_COMPARE(scene->octomapCloud().size(), 25 * 4);
    QTRY_COMPARE(scene->optimalPath(), (QVector<float>{1, 2, 3, 4, 5, 6}));
    QTRY_COMPARE(scene->trajectory(), (QVector<float>{7, 8, 9}));
    // The model moved by (1, -1, 0) without turning.
    QTRY_COMPARE(scene->vehicleModel()[0], modelAtOrigin[0] + 1.0f);
    // Only the first vertex is compared: a pose of (1, -1, 0) with orientation w = 1 shifts x by
    // +1 and y by -1 and leaves z alone.
    QCOMPARE(scene->vehicleModel()[1], modelAtOrigin[1] - 1.0f);
    QCOMPARE(scene->vehicleModel()[2], modelAtOrigin[2]);
    // The compressed cloud loses precision, so z is checked to within 0.01 of the 1.0 sent, not
    // exactly.
    for (int i = 0; i < scene->gridMapCloud().size(); i += 4)
        QVERIFY(std::abs(scene->gridMapCloud()[i + 2] - 1.0f) < 0.01f);
}

// Messages of no subscribed topic are never decoded; defects in the body of a
// subscribed topic read as defaults, so a cloud or path that decodes to
// nothing clears its layer, and later messages still get through.
void TestPointCloudPage::defectiveMessagesReadAsDefaults()
{
    connectPage(3);
    // Kept to send again later: a good message after defective ones must restore exactly this
    // cloud.
    const QString compressedGrid = CloudEncoder::cloudMessage(gridTopic, CloudEncoder::compress(grid(4, 0.5f)));
    peer->send(compressedGrid);
    QTRY_COMPARE(scene->gridMapCloud().size(), 16 * 4);
    const QVector<float> shownCloud = scene->gridMapCloud();
    peer->send(publish(pathTopic, QStringLiteral("{\"points\":[{\"x\":1,\"y\":2,\"z\":3}]}")));
    QTRY_COMPARE(scene->optimalPath().size(), 3);

    // Not JSON, a status frame without topic, a numeric topic and the unsubscribed goal topic;
    // none of them has a subscribed topic to route on.
    const QStringList unrouted{
        QStringLiteral("not json at all"),
        QStringLiteral("{\"op\":\"status\",\"level\":\"error\",\"msg\":\"unknown topic\"}"),
        QStringLiteral("{\"topic\":42}"),
        publish(QStringLiteral("/uav3/corvanthel/motion_planning/goal"), QStringLiteral("{}")),
    };
    for (const QString &text : unrouted)
        peer->send(text);
    // A binary frame is sent as well; the page must ignore it like the texts above.
    peer->sendBinary(QByteArray("\x00\x01binary", 8));
    // Nothing can be polled for here, since nothing should change, so the test waits a fixed 200
    // ms before checking that both layers are unchanged.
    QTest::qWait(200);
    QCOMPARE(scene->gridMapCloud(), shownCloud);
    QCOMPARE(scene->optimalPath(), (QVector<float>{1, 2, 3}));

    // One at a time, so no message waits behind another of its topic.
    const std::pair<QString, std::function<bool()>> defective[] = {
        {publish(pathTopic, QStringLiteral("{\"points\":[1,\"a\"]}")),
         [&] { return scene->optimalPath() == QVector<float>(6, 0.0f); }},
        {CloudEncoder::cloudMessage(gridTopic, CloudEncoder::records(grid(4, 0.5f))),   // plain on a compressed topic
         [&] { return scene->gridMapCloud().isEmpty(); }},
        {compressedGrid, [&] { return scene->gridMapCloud() == shownCloud; }},
        {publish(gridTopic, QStringLiteral("{\"data\":17}")), [&] { return scene->gridMapCloud().isEmpty(); }},
        {publish(pathTopic, QStringLiteral("{\"points\":{\"x\":1}}")), [&] { return scene->optimalPath().isEmpty(); }},
        {publish(trajectoryTopic, QStringLiteral("{\"poses\":[{\"pose\":null}]}")),
         [&] { return scene->trajectory() == QVector<float>{0, 0, 0}; }},
    };
    // Each defective text must leave its layer in the stated state before the next is sent.
    for (const auto &[text, shown] : defective) {
        peer->send(text);
        QTRY_VERIFY2(shown(), qPrintable(text.left(200)));
    }

    // A good message still gets through after the whole defective run.
    peer->send(publish(trajectoryTopic, QStringLiteral("{\"poses\":[{\"pose\":{\"position\":{\"x\":1,\"y\":1,\"z\":1}}}]}")));
    QTRY_COMPARE(scene->trajectory(), (QVector<float>{1, 1, 1}));
    // The page answered none of these messages; connectPage had already taken the subscriptions.
    QVERIFY(peer->received().isEmpty());
}

// The published text is compared in full, so it fixes key order, number formatting and the zeroed
// header fields.
void TestPointCloudPage::publishesTheGoal()
{
    connectPage(3);
    peer->send(publish(meshTopic, QStringLiteral("{\"pose\":{\"position\":{\"x\":0,\"y\":0,\"z\":0},"
                                                 "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}")));
    // Gives the pose time to arrive, since the goal orientation depends on the vehicle's position.
    QTest::qWait(100);
    page->form()->lineEdit_x->setText(QStringLiteral("0"));
    page->form()->lineEdit_y->setText(QStringLiteral("5"));
    // The z field starts at 1.2 without being set by the test.
    QCOMPARE(page->form()->lineEdit_z->text(), QStringLiteral("1.2"));
    QVERIFY(!scene->isGoalMarkerShown());
    QTest::mouseClick(page->form()->send_goal_btn, Qt::LeftButton);
    QTRY_COMPARE(peer->received().size(), 1);
    // Both goals in this test lie 5 along +Y from the vehicle's latest position, so both carry the
    // same orientation; z = -0.707107 and w = 0.707107 show the number of digits written.
    QCOMPARE(peer->received().at(0),
             QStringLiteral("{\"msg\":{\"header\":{\"frame_id\":\"world\",\"seq\":0,\"stamp\":{\"secs\":0,\"nsecs\":0}},"
                            "\"pose\":{\"position\":{\"x\":0,\"y\":5,\"z\":1.2},"
                            "\"orientation\":{\"x\":0,\"y\":0,\"z\":-0.707107,\"w\":0.707107}}},"
                            "\"op\":\"publish\",\"topic\":\"/uav3/corvanthel/motion_planning/goal\"}"));
    // The marker appears only after the goal was published.
    QTRY_VERIFY(scene->isGoalMarkerShown());
    QVERIFY(refusalBox() == nullptr);

    // The vehicle moved: the heading follows its last position.
    peer->send(publish(meshTopic, QStringLiteral("{\"pose\":{\"position\":{\"x\":5,\"y\":0,\"z\":0},"
                                                 "\"orientation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}}}")));
    // Waits for the second pose to move the model before the next goal is sent, since only then
    // does the heading follow (5, 0).
    QTRY_VERIFY(!scene->vehicleModel().isEmpty() && scene->vehicleModel()[0] > 4.0f);
    page->form()->lineEdit_x->setText(QStringLiteral("5"));
    QTest::mouseClick(page->form()->send_goal_btn, Qt::LeftButton);
    QTRY_COMPARE(peer->received().size(), 2);
    QVERIFY(peer->received().at(1).contains(QLatin1String("\"position\":{\"x\":5,\"y\":5,\"z\":1.2}")));
    QVERIFY(peer->received().at(1).contains(QLatin1String("\"orientation\":{\"x\":0,\"y\":0,\"z\":-0.707107,\"w\":0.707107}")));
}

void TestPointCloudPage::refusesGoalsThatCannotBeSent_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("z");
    QTest::addColumn<bool>("connected");
    // Each row leaves one field unusable (empty, or only a minus sign) or keeps all fields valid
    // but never connects.
    QTest::newRow("empty x") << "" << "5" << "1.2" << true;
    QTest::newRow("minus only y") << "1" << "-" << "1.2" << true;
    QTest::newRow("empty z") << "1" << "2" << "" << true;
    QTest::newRow("not connected") << "1" << "2" << "1.2" << false;
}

// A fresh page per row; only the connected rows connect first.
void TestPointCloudPage::refusesGoalsThatCannotBeSent()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, z);
    QFETCH(bool, connected);
    if (connected)
        connectPage(3);
    page->form()->lineEdit_x->setText(x);
    page->form()->lineEdit_y->setText(y);
    page->form()->lineEdit_z->setText(z);
    // The refusal is shown during the click itself, so the box is looked up without waiting.
    QTest::mouseClick(page->form()->send_goal_btn, Qt::LeftButton);
    QMessageBox *box = refusalBox();
    QVERIFY(box != nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("错误"));
    QVERIFY(!box->text().isEmpty());
    // The box is not modal and no modal widget is active, so the page stays usable and the test
    // does not block here.
    QVERIFY(!box->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QTest::qWait(100);
    // Nothing was published and no marker was placed, and the user's text stays in the field for
    // correction.
    QVERIFY(peer->received().isEmpty());
    QVERIFY(!scene->isGoalMarkerShown());
    QCOMPARE(page->form()->lineEdit_x->text(), x);
    // Closed so the box does not linger over the page.
    box->close();
}

void TestPointCloudPage::rightClickFillsTheFieldsOnly()
{
    connectPage(3);
    // Emitted directly, as the scene does after a right-click pick, without any mouse event.
    emit scene->setGoal(1.5f, -2.25f, 0.0f);
    QCOMPARE(page->form()->lineEdit_x->text(), QStringLiteral("1.5"));
    QCOMPARE(page->form()->lineEdit_y->text(), QStringLiteral("-2.25"));
    // x and y take the picked values in their shortest form; z keeps its 1.2 rather than taking
    // the pick's 0.
    QCOMPARE(page->form()->lineEdit_z->text(), QStringLiteral("1.2"));
    QTest::qWait(100);
    QVERIFY(peer->received().isEmpty());
    QVERIFY(!scene->isGoalMarkerShown());

    // The pick is published on send, and only then is the marker placed.
    QTest::mouseClick(page->form()->send_goal_btn, Qt::LeftButton);
    // Only the click publishes, with the picked x and y and the field's z.
    QTRY_COMPARE(peer->received().size(), 1);
    QVERIFY(peer->received().at(0).contains(QLatin1String("\"position\":{\"x\":1.5,\"y\":-2.25,\"z\":1.2}")));
    QTRY_VERIFY(scene->isGoalMarkerShown());
    // The marker data is a flat list of x, y, z triples.
    QCOMPARE(scene->goalMarker().size() % 3, 0);
}

// Vehicle 4 follows vehicle 3 on the same page and server.
void TestPointCloudPage::reconnectsForAnotherVehicle()
{
    connectPage(3);
    page->closeRosbridge();
    // The server must see the old client gone before the second connection, so the subscriptions
    // it takes belong only to the new one.
    QTRY_VERIFY(!peer->clientConnected());
    connectPage(4);
    page->form()->lineEdit_x->setText(QStringLiteral("1"));
    page->form()->lineEdit_y->setText(QStringLiteral("1"));
    QTest::mouseClick(page->form()->send_goal_btn, Qt::LeftButton);
    QTRY_COMPARE(peer->received().size(), 1);
    // The goal topic carries the new vehicle number.
    QVERIFY(peer->received().at(0).endsWith(QLatin1String("\"topic\":\"/uav4/corvanthel/motion_planning/goal\"}")));
    // Messages of the old vehicle's topics start nothing.
    peer->send(publish(pathTopic, QStringLiteral("{\"points\":[{\"x\":1,\"y\":2,\"z\":3}]}")));
    peer->send(publish(QStringLiteral("/uav4_ego_planner_node/optimal_list/reduce_the_frequency"),
                       QStringLiteral("{\"points\":[{\"x\":4,\"y\":4,\"z\":4}]}")));
    // Only the vehicle 4 path reaches the scene.
    QTRY_COMPARE(scene->optimalPath(), (QVector<float>{4, 4, 4}));
}

// A connection that ends, and a page that goes, while a worker decodes a large
// cloud: what was left running stands in the way of nothing afterwards. The
// page connects again and shows the same cloud whole; a new page, on the same
// server, shows it on its own scene. (Under the sanitizers, a result that
// reached the scene that went with the old page would be reported too.)
void TestPointCloudPage::disconnectAndDestructionDuringALargeDecode()
{
    // 300 x 300 = 90000 points, i.e. 360000 floats once decoded, large enough that decoding is
    // still running when the connection or the page goes away.
    const int side = 300;
    const QString large = CloudEncoder::cloudMessage(gridTopic, CloudEncoder::compress(grid(side, 0.02f)));
    connectPage(3);
    peer->send(large);
    // A short wait so the large text has arrived and is being decoded when the client is closed.
    QTest::qWait(20);
    peer->closeClient();
    QTRY_VERIFY(stateText().startsWith(QStringLiteral("连接中断 ws://127.0.0.1:9090")));

    // Reconnecting works while the earlier decode may still be running.
    connectPage(3);
    peer->send(large);
    // The full point count shows the cloud arrived whole; the long time-out allows for slow
    // decoding.
    QTRY_COMPARE_WITH_TIMEOUT(scene->gridMapCloud().size(), side * side * 4, 20000);

    peer->send(large);
    QTest::qWait(20);
    // QPointer turns null when the widget is destroyed, which shows the scene went with the page
    // while a decode was running.
    QPointer<opengl_widget> oldScene = scene;
    page.reset();
    QVERIFY(oldScene.isNull());

    page = std::make_unique<main_window>();
    scene = page->form()->openGLWidget;
    connectPage(3);
    // The new page starts with an empty layer: nothing decoded for the old page reached it.
    QVERIFY(scene->gridMapCloud().isEmpty());
    peer->send(large);
    QTRY_COMPARE_WITH_TIMEOUT(scene->gridMapCloud().size(), side * side * 4, 20000);
}

namespace {
// NoServer and SilentServer fail while opening; DroppedByServer and ClosedByServer end a
// connection that was open.
enum Problem { NoServer, SilentServer, DroppedByServer, ClosedByServer };
} // namespace

void TestPointCloudPage::connectionProblemsAreShown_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("reason");
    // Each row gives the prefix the state label must start with and the reason it must contain,
    // which also has to appear in the connectionFailed message.
    QTest::newRow("nothing listens") << int(NoServer) << "无法连接 ws://127.0.0.1:9090" << "连接被拒绝";
    QTest::newRow("no answer to the handshake") << int(SilentServer) << "无法连接 ws://127.0.0.1:9090"
                                                << "5 秒内没有应答";
    QTest::newRow("connection dropped") << int(DroppedByServer) << "连接中断 ws://127.0.0.1:9090" << "对方关闭了连接";
    // The reason shows the close code and the close reason that the server sends below.
    QTest::newRow("server closes") << int(ClosedByServer) << "连接中断 ws://127.0.0.1:9090" << "1001 going away";
}

// Each problem must be reported exactly once, both in the label and through connectionFailed.
void TestPointCloudPage::connectionProblemsAreShown()
{
    QFETCH(int, problem);
    QFETCH(QString, state);
    QFETCH(QString, reason);
    QSignalSpy failures(page.get(), &main_window::connectionFailed);
    // For SilentServer this plain TCP server takes over the port: it accepts the connection but
    // never answers the handshake, so only the open time-out ends the attempt.
    QTcpServer silent;
    if (problem == NoServer || problem == SilentServer)
        peer->close();
    if (problem == SilentServer)
        QVERIFY(silent.listen(QHostAddress::LocalHost, 9090));

    // Dropped aborts the socket without a close frame; Closed sends close code 1001 with a reason.
    if (problem == DroppedByServer || problem == ClosedByServer) {
        connectPage(3);
        peer->send(publish(pathTopic, QStringLiteral("{\"points\":[{\"x\":1,\"y\":2,\"z\":3}]}")));
        QTRY_COMPARE(scene->optimalPath().size(), 3);
        if (problem == DroppedByServer)
            peer->abortClient();
        else
            peer->closeClient(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("going away"));
    } else {
        page->connectRosbridge(3, QStringLiteral("127.0.0.1"));
    }

    // Up to 10 seconds, enough for the 5-second open time-out in the silent case.
    QTRY_VERIFY_WITH_TIMEOUT(stateText().startsWith(state), 10000);
    QVERIFY2(stateText().contains(reason), qPrintable(stateText()));
    // The signal's first argument is the message text, which names the URL and the reason.
    QCOMPARE(failures.size(), 1);
    const QString message = failures[0][0].toString();
    QVERIFY2(message.contains(QLatin1String("ws://127.0.0.1:9090")) && message.contains(reason), qPrintable(message));

    // What was shown stays, marked as old by the state; no goal can go.
    if (problem == DroppedByServer || problem == ClosedByServer)
        QCOMPARE(scene->optimalPath(), (QVector<float>{1, 2, 3}));
    // A goal after the failure is refused through the refusal box, not sent.
    page->form()->lineEdit_x->setText(QStringLiteral("1"));
    page->form()->lineEdit_y->setText(QStringLiteral("1"));
    QTest::mouseClick(page->form()->send_goal_btn, Qt::LeftButton);
    QTRY_VERIFY(refusalBox() != nullptr);
    refusalBox()->close();
    QTest::qWait(200);
    // After 200 ms there is still only one failure, so the refused goal did not report the
    // connection problem again.
    QCOMPARE(failures.size(), 1);
}

// A deliberate close changes the state label but never emits connectionFailed, in either phase
// tested.
void TestPointCloudPage::closingIsNoFailure()
{
    QSignalSpy failures(page.get(), &main_window::connectionFailed);
    connectPage(3);
    page->closeRosbridge();
    QTRY_COMPARE(stateText(), QStringLiteral("未连接"));

    // Closed while still waiting for the handshake: the open time-out must not
    // report a failure afterwards.
    peer->close();
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 9090));
    page->connectRosbridge(3, QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(stateText().startsWith(QStringLiteral("正在连接")));
    page->closeRosbridge();
    QTRY_COMPARE(stateText(), QStringLiteral("未连接"));
    // Waits past the page's open time-out; if the time-out still fired, the label would change or
    // a failure would be recorded.
    QTest::qWait(RosbridgeLink::kOpenTimeoutMs + 500);
    QCOMPARE(stateText(), QStringLiteral("未连接"));
    QCOMPARE(failures.size(), 0);
}

// Connecting for vehicle 4 is tried from three states: just closed, still connected, and after a
// refused attempt.
void TestPointCloudPage::reopeningSubscribesAfresh_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("at once after closing") << "closed";
    QTest::newRow("while connected") << "connected";
    QTest::newRow("after a failed attempt") << "failed";
}

void TestPointCloudPage::reopeningSubscribesAfresh()
{
    QFETCH(QString, before);
    QSignalSpy failures(page.get(), &main_window::connectionFailed);
    // The server is closed so the attempt is refused, then listens again so the next connection
    // can succeed.
    if (before == QLatin1String("failed")) {
        peer->close();
        page->connectRosbridge(3, QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(stateText().startsWith(QStringLiteral("无法连接")));
        QVERIFY(peer->listen());
    } else {
        connectPage(3);
        if (before == QLatin1String("closed"))
            page->closeRosbridge();
    }
    // The count before reconnecting; a failed row already holds one failure, and reconnecting must
    // add none.
    const int failed = failures.size();

    connectPage(4);
    QTest::qWait(200);
    QCOMPARE(failures.size(), failed);
    QCOMPARE(stateText(), QStringLiteral("已连接 ws://127.0.0.1:9090"));
    // Only the new vehicle's topics reach the scene.
    peer->send(publish(pathTopic, QStringLiteral("{\"points\":[{\"x\":3,\"y\":3,\"z\":3}]}")));
    peer->send(publish(QStringLiteral("/uav4_ego_planner_node/optimal_list/reduce_the_frequency"),
                       QStringLiteral("{\"points\":[{\"x\":4,\"y\":4,\"z\":4}]}")));
    // The old vehicle's path is ignored, whichever state the page reconnected from.
    QTRY_COMPARE(scene->optimalPath(), (QVector<float>{4, 4, 4}));
}

// A full GUI application, since main_window and its scene are widgets.
QTEST_MAIN(TestPointCloudPage)
#include "tst_pointcloudpage.moc"
