// The real station under the usual open-file limit (ulimit -n 1024) with more
// idle vehicle connections than it may hold: it stays up, keeps receiving
// multicast, keeps writing its logs, and takes a new vehicle afterwards.
#include "../link/rawsockets.h"
#include "recordmetatypes.h"
#include "stationconfig.h"
#include "vehiclepeer.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kIdleConnections = 1100;

QString textLog(const QString &home)
{
    const QDir log(home + QStringLiteral("/Documents/CorvanthelGroundStation/log"));
    const QStringList files = log.entryList({QStringLiteral("Robot1_Text_Info_*.txt")}, QDir::Files);
    if (files.isEmpty()) return {};
    QFile file(log.filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TestDescriptorLimit : public QObject
{
    Q_OBJECT
private slots:
    void manyIdleConnectionsUnderALowLimit()
    {
        // This test's own side needs more descriptors than the station gets.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        QVERIFY2(limit.rlim_cur > kIdleConnections + 100, "the test needs a higher hard open-file limit");

        StationConfig config;
        config.robots << StationConfig::Robot{1, QStringLiteral("127.0.0.1"), QStringLiteral("UAV"), QStringLiteral("UAV1"), QString()};
        QDir().mkpath(QFileInfo(StationConfig::defaultPath()).path());
        QString error;
        QVERIFY2(config.save(StationConfig::defaultPath(), &error), qPrintable(error));

        QProcess station;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        station.setProcessEnvironment(env);
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -n 1024 && exec \"$0\""),
                                              QStringLiteral(STATION_EXECUTABLE)});
        QVERIFY(station.waitForStarted(10000));

        // Wait for the TCP listener (a second after multicast).
        int probe = -1;
        QTRY_VERIFY_WITH_TIMEOUT((probe = connectFrom(0x7F000001, VehiclePeer::kStationTcpPort), QTest::qWait(100), probe >= 0 && [&] {
                                      int err = 0;
                                      socklen_t len = sizeof err;
                                      ::getsockopt(probe, SOL_SOCKET, SO_ERROR, &err, &len);
                                      ::close(probe);
                                      return err == 0;
                                  }()),
                                 30000);

        // 1,100 idle connections from 275 addresses, four each.
        std::vector<int> idle;
        for (int i = 0; i < kIdleConnections; ++i) {
            const uint32_t address = 0x7F0A0000u + 1 + static_cast<uint32_t>(i / 4);  // 127.10.x.y
            const int fd = connectFrom(address, VehiclePeer::kStationTcpPort);
            QVERIFY(fd >= 0);
            idle.push_back(fd);
        }
        QTest::qWait(3000);
        QCOMPARE(station.state(), QProcess::Running);
        // Vehicle connections took only their share: descriptors stay free for
        // files, video and the display.
        const int open = QDir(QStringLiteral("/proc/%1/fd").arg(station.processId()))
                             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                             .size();
        qInfo() << "descriptors open in the station:" << open;
        QVERIFY2(1024 - open >= 300, qPrintable(QString::number(open)));

        // Multicast still arrives and the text log is still written.
        VehiclePeer peer;
        for (int i = 0; i < 5; ++i) {
            peer.sendMulticast(TextInfo{1700000000, 0, "multicast under the limit " + std::to_string(i), ""}, 1);
            QTest::qWait(100);
        }
        QTRY_VERIFY_WITH_TIMEOUT(textLog(QDir::homePath()).contains(QStringLiteral("multicast under the limit 4")), 5000);

        // When the idle ones go, a vehicle connects and is heard.
        for (int fd : idle) ::close(fd);
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(peer.connectTcp(0, QHostAddress(QStringLiteral("127.0.0.1"))), 5000);
        QVERIFY(peer.sendTcp(TextInfo{1700000000, 0, "over TCP afterwards", ""}, 1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(textLog(QDir::homePath()).contains(QStringLiteral("over TCP afterwards")), 5000);
        QCOMPARE(station.state(), QProcess::Running);

        station.terminate();
        if (!station.waitForFinished(10000)) station.kill();
    }
};

QTEST_GUILESS_MAIN(TestDescriptorLimit)
#include "tst_descriptorlimit.moc"
