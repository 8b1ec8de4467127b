// Floods that raise receive warnings for many senders at once, against the
// real window and receive bridge: however many senders a flood uses, its
// warnings add at most one line a second to the feedback list, and a
// vehicle's message sent during the flood is still there afterwards.
#include "stationfixture.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>

namespace {

// The station's own lines as they are added to the feedback list, from now on.
class StationLines : public QObject
{
public:
    explicit StationLines(frmMain &window)
    {
        watching.start();
        auto *list = window.findChild<QListWidget *>(QStringLiteral("text_info_list"));
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this, list](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                if (list->item(row)->text().startsWith(QStringLiteral("  [Station ")))
                    lines << list->item(row)->text();
        });
    }
    // At most one line a second: however the lines fall in the time watched,
    // no more than one for each whole second and one more. (A line is added a
    // moment after its time is taken: half a second allows for that.)
    bool atMostOneASecond() const
    {
        qInfo().noquote() << lines.size() << "station lines in" << watching.elapsed() << "ms, the last:" << lines.value(lines.size() - 1);
        return lines.size() <= (watching.elapsed() + 500) / 1000 + 1;
    }
    QStringList lines;
    QElapsedTimer watching;
};

// The keys of the frames a flood cycles through: every signed 8-bit key but
// 0, -127, -128 and the registered vehicle's (252 keys).
int floodKey(int n, int registered)
{
    QVector<int> keys;
    for (int key = -126; key <= 127; ++key)
        if (key != 0 && key != registered) keys << key;
    return keys.at(n % keys.size());
}

// The keys of the fleet of 127 UAVs and 127 UGVs, one after another.
int fleetKey(int n)
{
    const int i = n % 254;
    return i < 127 ? i + 1 : 126 - i;
}

}  // namespace

class TestWarningFloods : public QObject
{
    Q_OBJECT
private slots:
    // Text frames that cycle 252 unregistered keys, in bursts beyond what the
    // window may have waiting for unregistered senders.
    void textFloodOfUnregisteredKeys()
    {
        Station station;
        station.add(QStringLiteral("UAV1"), QStringLiteral("127.0.0.1"));
        VehiclePeer peer;
        StationLines added(station.window);
        QElapsedTimer flood;
        flood.start();
        int sent = 0;
        bool told = false;
        while (flood.elapsed() < 10000) {
            for (int i = 0; i < 3000; ++i, ++sent)
                peer.sendMulticast(TextInfo{sent, 0, "flood", ""}, floodKey(sent, 1));
            if (!told && flood.elapsed() > 3000)
                told = peer.sendMulticast(TextInfo{1700000000, 0, "the operator's message", ""}, 1) > 0;
            // The window is busy a while longer: the burst waits for it, and overflows.
            QThread::msleep(300);
            QTest::qWait(200);
        }
        QTest::qWait(1500);  // the last summary line
        QVERIFY(told);
        QVERIFY2(added.atMostOneASecond(), qPrintable(added.lines.join('\n')));
        QVERIFY(!added.lines.filter(QStringLiteral("接收过载：")).filter(QStringLiteral("个发送方")).isEmpty());
        QCOMPARE(feedbackLines(station.window, {QStringLiteral("[Node1 INFO"), QStringLiteral("the operator's message")}).size(), 1);
    }

    // With 254 vehicles registered, one stray frame a key every 10 s from an
    // address none of them has.
    void straysFromAWrongAddress()
    {
        StationConfig config;
        for (int n = 1; n <= 127; ++n) {
            config.robots << StationConfig::Robot{n, QStringLiteral("127.0.3.%1").arg(n), QStringLiteral("UAV"),
                                                  QStringLiteral("UAV%1").arg(n), QString()};
            config.robots << StationConfig::Robot{-n, QStringLiteral("127.0.4.%1").arg(n), QStringLiteral("UGV"),
                                                  QStringLiteral("UGV%1").arg(n), QString()};
        }
        QDir().mkpath(QFileInfo(StationConfig::defaultPath()).path());
        QString error;
        QVERIFY2(config.save(StationConfig::defaultPath(), &error), qPrintable(error));
        Station station(Station::Restart);
        QCOMPARE(station.hub()->robots.size(), 254);

        VehiclePeer peer;
        StationLines added(station.window);
        const QHostAddress stray(QStringLiteral("127.0.0.3"));
        QElapsedTimer flood;
        flood.start();
        int sent = 0;
        bool told = false;
        while (flood.elapsed() < 12000) {
            for (; sent < flood.elapsed() * 254 / 10000; ++sent)
                peer.sendMulticastBytesFrom(VehiclePeer::frame(Heartbeat{sent, "stray"}, fleetKey(sent)), stray);
            if (!told && flood.elapsed() > 3000)
                told = peer.sendMulticastBytesFrom(VehiclePeer::frame(TextInfo{1700000000, 0, "the operator's message", ""}, 1),
                                                   QHostAddress(QStringLiteral("127.0.3.1"))) > 0;
            QTest::qWait(50);
        }
        QTest::qWait(1500);
        QVERIFY(told);
        QVERIFY2(added.atMostOneASecond(), qPrintable(added.lines.join('\n')));
        QVERIFY(!added.lines.filter(QStringLiteral("辆车的")).filter(QStringLiteral("来自与登记的地址不符的地址")).isEmpty());
        QCOMPARE(feedbackLines(station.window, {QStringLiteral("[Node1 INFO"), QStringLiteral("the operator's message")}).size(), 1);
    }
};

QTEST_MAIN(TestWarningFloods)
#include "tst_warningfloods.moc"
