// A command that does not reach its vehicle, end to end: fields typed into the
// real window, the send button pressed, the vehicle on 127.0.0.1:8889 refusing,
// silent, not reading or gone. The operator sees an ERROR line and a toast
// naming the vehicle and the command, the typed values stay, and the same
// panel sends (and clears) once the vehicle is back.
#include "stationfixture.h"

#include "autoload1.h"
#include "toast.h"
#include "unresponsivevehicle.h"

#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

enum class Failure { ClosedPort, NeverReads, BacklogFull, VehicleGone };

// Holds the vehicle command port in the state a row asks for.
struct FailingVehicle {
    std::unique_ptr<VehiclePeer> peer;
    std::unique_ptr<UnresponsiveVehicle> stuck;
};

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestSendFailures : public QObject
{
    Q_OBJECT
private slots:
    void failedSendIsShownAndKeepsTheFields_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QStringList>("reasons");  // any one of them
        const QString connectTimedOut = QStringLiteral("连接 127.0.0.1 超时（2 秒无应答）");
        QTest::newRow("closed port") << Failure::ClosedPort
                                     << QStringList{QStringLiteral("无法连接 127.0.0.1（连接被拒绝或地址不可达）")};
        // Once a frame has not been taken within the limit the station gives
        // the connection up; the vehicle answers no new one. The move command
        // then times out connecting, or is dropped behind other frames that
        // do, rather than sent late.
        QTest::newRow("peer accepts and never reads")
            << Failure::NeverReads
            << QStringList{connectTimedOut, QStringLiteral("前面的发送受阻，等待超过 2 秒，已丢弃，不会延后发出")};
        QTest::newRow("backlog full, connect unanswered") << Failure::BacklogFull << QStringList{connectTimedOut};
        QTest::newRow("vehicle gone") << Failure::VehicleGone
                                      << QStringList{QStringLiteral("与 127.0.0.1 的连接已断开，重新连接失败")};
    }

    void failedSendIsShownAndKeepsTheFields()
    {
        QFETCH(Failure, failure);
        QFETCH(QStringList, reasons);
        Station station;
        FailingVehicle vehicle;
        vehicle.peer = std::make_unique<VehiclePeer>();
        if (failure == Failure::VehicleGone)
            QVERIFY(vehicle.peer->listen());
        station.addConnected(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        QCOMPARE(station.comboItems(), QStringList{QStringLiteral("UAV1")});
        if (failure == Failure::VehicleGone) {
            // Connected once, then the onboard computer goes away.
            QTRY_COMPARE_WITH_TIMEOUT(receivedOf<ModeSelection>(*vehicle.peer).size(), 1, 5000);
            vehicle.peer.reset();
        } else {
            // Nothing listened when the station connected; the connection
            // attempt is over before the vehicle turns up in its stuck state.
            QTRY_VERIFY_WITH_TIMEOUT(!errorLines(station, QStringLiteral("UAV1 的 ModeSelection（连接）未发送")).isEmpty(), 5000);
        }
        if (failure == Failure::NeverReads || failure == Failure::BacklogFull) {
            vehicle.stuck = std::make_unique<UnresponsiveVehicle>(
                failure == Failure::NeverReads ? UnresponsiveVehicle::NeverReads : UnresponsiveVehicle::BacklogFull);
            QVERIFY(vehicle.stuck->ok());
        }
        if (failure == Failure::NeverReads)
            fillTheConnection(station);

        typeMove(station);
        station.button("pushButton_send")->click();
        const QString what = QStringLiteral("UAV1 的 UAVCommand（XYZ_POS）未发送：");
        QTRY_VERIFY2_WITH_TIMEOUT(!errorLines(station, what).isEmpty(), qPrintable(feedbackLines(station.window).join('\n')), 15000);
        const QString line = errorLines(station, what).first();
        QVERIFY2(line.startsWith(QStringLiteral("  [Station ERROR ")), qPrintable(line));
        QVERIFY2(reasons.contains(line.mid(line.indexOf(what) + what.size())), qPrintable(line));
        // The filler's own failures may have used the toasts up; its lines
        // are all in the list.
        if (failure != Failure::NeverReads)
            QVERIFY2(toastCarriesFrom(station, what), qPrintable(feedbackLines(station.window).join('\n')));
        QCOMPARE(typedValues(station), (QStringList{"1", "2", "3", "90"}));

        // The vehicle is back: the same press sends, and only then the fields clear.
        vehicle.stuck.reset();
        vehicle.peer = std::make_unique<VehiclePeer>();
        QVERIFY(vehicle.peer->listen());
        station.button("pushButton_send")->click();
        QTRY_COMPARE_WITH_TIMEOUT(receivedOf<UAVCommand>(*vehicle.peer).size(), 1, 10000);
        const UAVCommand got = receivedOf<UAVCommand>(*vehicle.peer).first().second;
        QCOMPARE(got.position_ref, (std::array<float, 3>{1, 2, 3}));
        QTRY_COMPARE(typedValues(station), (QStringList{"", "", "", "90"}));
    }

    void fieldTypedOverWhileSendingIsNotCleared()
    {
        Station station;
        VehiclePeer peer;
        QVERIFY(peer.listen());
        station.addConnected(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        typeMove(station);
        station.button("pushButton_send")->click();
        // The operator starts on the next target before the send is confirmed.
        station.widget<QLineEdit>("lineEdit_value1")->setText(QStringLiteral("7"));
        QTRY_COMPARE_WITH_TIMEOUT(receivedOf<UAVCommand>(peer).size(), 1, 5000);
        QTRY_COMPARE(typedValues(station), (QStringList{"7", "", "", "90"}));
    }

    void streamOfFailuresIsFolded()
    {
        // Nothing listens: every command fails the same way. The first failure
        // is shown at once, the repeats are told in one line, not one each.
        Station station;
        station.addConnected(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        for (int i = 0; i < 30; ++i)
            station.button("uav_control_Btn1")->click();
        const QString line = QStringLiteral("UAV1 的 UAVCommand（当前点悬停）未发送：无法连接 127.0.0.1（连接被拒绝或地址不可达）");
        QTRY_VERIFY_WITH_TIMEOUT(!errorLines(station, line + QStringLiteral("（另有")).isEmpty(), 5000);
        QCOMPARE(errorLines(station, line).size(), 2);
        QVERIFY(errorLines(station, line).last().endsWith(QStringLiteral("（另有 29 次同样未发送）")));
    }

private:
    static void typeMove(Station &station)
    {
        station.widget<QComboBox>("comboBox_mode")->setCurrentIndex(0);
        station.widget<QLineEdit>("lineEdit_value1")->setText(QStringLiteral("1"));
        station.widget<QLineEdit>("lineEdit_value2")->setText(QStringLiteral("2"));
        station.widget<QLineEdit>("lineEdit_value3")->setText(QStringLiteral("3"));
        station.widget<QLineEdit>("lineEdit_value5")->setText(QStringLiteral("90"));
    }
    static QStringList typedValues(Station &station)
    {
        QStringList values;
        for (const char *name : {"lineEdit_value1", "lineEdit_value2", "lineEdit_value3", "lineEdit_value5"})
            values << station.widget<QLineEdit>(name)->text();
        return values;
    }
    static QStringList errorLines(Station &station, const QString &text)
    {
        return feedbackLines(station.window, {QStringLiteral(" ERROR "), text});
    }
    // The one toast carries the latest line that got one: the line with text,
    // or a line after it (on a busy machine a stale frame's line can follow
    // at once).
    static bool toastCarriesFrom(Station &station, const QString &text)
    {
        const QStringList lines = feedbackLines(station.window);
        int from = 0;
        while (from < lines.size() && !lines[from].contains(text))
            ++from;
        for (const Toast *toast : station.window.findChildren<Toast *>())
            for (const QLabel *label : toast->findChildren<QLabel *>())
                for (int i = from; i < lines.size(); ++i)
                    if (label->text() == lines[i])
                        return true;
        return false;
    }
    // Large user commands, pressed until one is not taken within the limit:
    // the vehicle's buffers and the station's are full.
    static void fillTheConnection(Station &station)
    {
        station.window.findChild<QAbstractButton *>(QStringLiteral("add_btn"))->click();
        auto *form = station.window.findChildren<AutoLoad1 *>().last();
        form->setConfig(QStringLiteral("bulk"), QString(9000, QLatin1Char('x')), true, 0);
        const QString timedOut = QStringLiteral("UAV1 的 ModeSelection（用户命令“bulk”）未发送：发送超时");
        QTimer presses;
        QObject::connect(&presses, &QTimer::timeout, form, [form] {
            for (int i = 0; i < 20; ++i)
                form->button()->click();
        });
        presses.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(!errorLines(station, timedOut).isEmpty(), 30000);
    }
};

QTEST_MAIN(TestSendFailures)
#include "tst_sendfailures.moc"
