// The 3D view's rosbridge connection as the operator meets it in the main
// window: opened with "打开" for the current vehicle against a rosbridge
// server on 127.0.0.1:9090, a failed or lost connection reported in the
// feedback list and over the view, and "关闭" then "打开" starting afresh.
#include "stationfixture.h"

#include "main_window.h"
#include "rosbridgetestserver.h"

namespace {

const QString kUrl = QStringLiteral("ws://127.0.0.1:9090");

} // namespace

class TestThreeDViewLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failureToConnectIsReported();
    void lostConnectionIsReportedAndReopeningStartsAfresh();

private:
    // ERROR lines of the station in the feedback list that name the address.
    QStringList errorLines();
    QString viewState();

    std::unique_ptr<Station> station;
};

void TestThreeDViewLink::init()
{
    station = std::make_unique<Station>();
    QVERIFY(station->hub()->addRobot(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"), 0));
    // A connected vehicle is listed in the vehicle combo box; choosing it makes it current.
    station->vehicles()->addItem(QStringLiteral("UAV1"));
    station->vehicles()->setCurrentIndex(station->vehicles()->findText(QStringLiteral("UAV1")));
}

void TestThreeDViewLink::cleanup()
{
    station.reset();
}

QStringList TestThreeDViewLink::errorLines()
{
    return feedbackLines(station->window, {QStringLiteral("[Station ERROR"), kUrl});
}

QString TestThreeDViewLink::viewState()
{
    return station->widget<QLabel>("connectionState")->text();
}

void TestThreeDViewLink::failureToConnectIsReported()
{
    station->button("open_rviz_btn")->click();
    QVERIFY(!station->window.findChild<main_window *>()->isHidden());
    QTRY_COMPARE(errorLines().size(), 1);
    QVERIFY2(errorLines()[0].contains(QStringLiteral("3D视图无法连接 ws://127.0.0.1:9090：连接被拒绝")),
             qPrintable(errorLines()[0]));
    QVERIFY2(viewState().startsWith(QStringLiteral("无法连接 ws://127.0.0.1:9090")), qPrintable(viewState()));
    QTest::qWait(300);
    QCOMPARE(errorLines().size(), 1);
}

void TestThreeDViewLink::lostConnectionIsReportedAndReopeningStartsAfresh()
{
    RosbridgeTestServer rosbridge;
    QVERIFY(rosbridge.listen());
    station->button("open_rviz_btn")->click();
    QTRY_COMPARE(rosbridge.subscriptions(), 5);
    QTRY_COMPARE(viewState(), QStringLiteral("已连接 ws://127.0.0.1:9090"));

    rosbridge.abortClient();
    QTRY_COMPARE(errorLines().size(), 1);
    QVERIFY2(errorLines()[0].contains(QStringLiteral("3D视图连接中断 ws://127.0.0.1:9090")), qPrintable(errorLines()[0]));
    QVERIFY2(viewState().startsWith(QStringLiteral("连接中断 ws://127.0.0.1:9090")), qPrintable(viewState()));

    // Closing and opening the view again connects and subscribes afresh.
    station->button("close_rviz_btn")->click();
    station->button("open_rviz_btn")->click();
    QTRY_COMPARE(rosbridge.subscriptions(), 10);
    QTRY_COMPARE(viewState(), QStringLiteral("已连接 ws://127.0.0.1:9090"));

    // Closing on purpose is no failure.
    station->button("close_rviz_btn")->click();
    QTRY_VERIFY(!rosbridge.clientConnected());
    QTest::qWait(300);
    QCOMPARE(errorLines().size(), 1);
}

QTEST_MAIN(TestThreeDViewLink)
#include "tst_threedviewlink.moc"
