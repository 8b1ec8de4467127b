// The planar chart through the real window, fed by a vehicle over loopback: a
// recording started from the settings page keeps its time and samples while
// the operator leaves the chart, the hidden chart is not drawn, and it shows
// where the vehicle is when the operator comes back.
#include "frmlinestyle.h"
#include "stationfixture.h"

#include <QTabWidget>

#include <qcustomplot.h>

class TestChartFeed : public QObject
{
    Q_OBJECT
private slots:
    void recordingGoesOnWhileTheChartIsHidden()
    {
        VehiclePeer peer;
        QVERIFY(peer.listen());
        Station station;
        station.window.resize(1400, 900);
        station.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&station.window));
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        station.tick(QStringLiteral("UAV1"));
        station.button("btnReconnect")->click();
        QCOMPARE(station.comboItems(), QStringList({QStringLiteral("UAV1")}));

        auto *chart = station.window.findChild<frmLineStyle *>();
        auto *plot = static_cast<QCustomPlot *>(chart->chartWidget());
        UavStateSource uav(1);
        uav.state.position = {1, 2, 3};
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1), station.hub()->robots.value(1)->getUAVState().position[0] == 1.0f));

        // One second at 10 Hz of the current vehicle; the start brings the chart up.
        station.widget<QLineEdit>("robot_point_counttime_value")->setText(QStringLiteral("1"));
        station.widget<QLineEdit>("robot_point_interval_value")->setText(QStringLiteral("10"));
        station.widget<QComboBox>("comboBox")->setCurrentIndex(0);
        station.button("plane_robot_point_start_btn")->click();
        QVERIFY(chart->isVisible());
        QTRY_COMPARE(plot->graph(0)->data()->size(), 1);

        // The operator leaves the chart at once; the vehicle moves meanwhile.
        station.button("tbtnMain1")->click();
        QVERIFY(!chart->isVisible());
        uav.state.position = {3, 4, 5};
        QTRY_VERIFY((peer.sendMulticast(uav.next(), 1), station.hub()->robots.value(1)->getUAVState().position[0] == 3.0f));
        // The recording runs its second out on the feed, hidden: ten samples.
        QTRY_VERIFY_WITH_TIMEOUT(chart->recorder().timeLeftMs() < 0, 5000);
        QCOMPARE(chart->recorder().samples(1).size(), 10);
        QCOMPARE(chart->recorder().samples(1).x.last(), 3.0);
        // Nothing of it was drawn while hidden.
        QCOMPARE(plot->graph(0)->data()->constBegin()->value, 1.0);

        // Back on the chart: it shows where the vehicle is now.
        station.widget<QTabWidget>("tabWidget_2")->setCurrentWidget(station.widget<QWidget>("tab_2"));
        station.button("btnMain")->click();
        station.button("tbtnMain2")->click();
        QVERIFY(chart->isVisible());
        QTRY_COMPARE(plot->graph(0)->data()->constBegin()->value, 3.0);
        QCOMPARE(plot->graph(0)->data()->constBegin()->key, -4.0);
    }
};

QTEST_MAIN(TestChartFeed)
#include "tst_chartfeed.moc"
