// Which new TCP connection gets a slot, and whose slot a registered vehicle's
// connection takes when the bounds are reached.
#include "tcpadmission.h"

#include <QtTest>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

struct Peer {
    uint32_t address;
    Clock::time_point lastActivity;
    bool servedRegistered;
};

constexpr uint32_t kVehicle = 0x7F000001;  // a registered vehicle's address
constexpr uint32_t kOther = 0x7F000101;

// A peer from address, last heard ageMs ago.
Peer peer(uint32_t address, int ageMs, bool served = false)
{
    static const Clock::time_point now = Clock::now();
    return {address, now - std::chrono::milliseconds(ageMs), served};
}

}  // namespace

Q_DECLARE_METATYPE(TcpAdmission::Verdict)
Q_DECLARE_METATYPE(std::vector<Peer>)

class TestTcpAdmission : public QObject
{
    Q_OBJECT
private slots:
    void verdicts_data()
    {
        QTest::addColumn<std::vector<Peer>>("peers");
        QTest::addColumn<uint32_t>("address");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<TcpAdmission::Verdict>("verdict");
        QTest::addColumn<int>("victim");

        // Bounds in every row: 4 connections in all, 2 per address.
        const std::vector<Peer> full{peer(kOther, 100), peer(kOther + 1, 900), peer(kOther + 2, 300),
                                     peer(kOther + 3, 50)};
        QTest::newRow("room left") << std::vector<Peer>{peer(kOther, 10)} << kOther << false << TcpAdmission::Admit << 0;
        QTest::newRow("full, unregistered address refused") << full << kOther + 9 << false << TcpAdmission::RefuseAll << 0;
        QTest::newRow("full, registered vehicle takes the longest idle") << full << kVehicle << true
                                                                           << TcpAdmission::Replace << 1;
        const std::vector<Peer> someServed{peer(kOther, 100), peer(kVehicle + 1, 900, true), peer(kOther + 2, 300),
                                           peer(kOther + 3, 50)};
        QTest::newRow("a connection that delivered a vehicle keeps its slot")
            << someServed << kVehicle << true << TcpAdmission::Replace << 2;
        const std::vector<Peer> allServed{peer(kOther, 100, true), peer(kOther + 1, 900, true),
                                          peer(kOther + 2, 300, true), peer(kOther + 3, 50, true)};
        QTest::newRow("every slot delivered a vehicle: refused") << allServed << kVehicle << true
                                                                 << TcpAdmission::RefuseAll << 0;
        const std::vector<Peer> addressFull{peer(kOther, 100), peer(kOther, 900)};
        QTest::newRow("per-address bound, unregistered") << addressFull << kOther << false
                                                         << TcpAdmission::RefuseAddress << 0;
        const std::vector<Peer> vehicleAddressFull{peer(kOther, 5000), peer(kVehicle, 100), peer(kVehicle, 900)};
        QTest::newRow("per-address bound, registered: a connection of that address gives way")
            << vehicleAddressFull << kVehicle << true << TcpAdmission::Replace << 2;
        const std::vector<Peer> vehicleAddressServed{peer(kOther, 5000), peer(kVehicle, 100, true),
                                                     peer(kVehicle, 900, true)};
        QTest::newRow("per-address bound, registered, both delivered: refused")
            << vehicleAddressServed << kVehicle << true << TcpAdmission::RefuseAddress << 0;
    }

    void verdicts()
    {
        QFETCH(std::vector<Peer>, peers);
        QFETCH(uint32_t, address);
        QFETCH(bool, registered);
        QFETCH(TcpAdmission::Verdict, verdict);
        QFETCH(int, victim);
        const TcpAdmission admission = admitTcpConnection(peers, address, registered, 4, 2);
        QCOMPARE(admission.verdict, verdict);
        if (verdict == TcpAdmission::Replace) QCOMPARE(int(admission.victim), victim);
    }
};


QTEST_GUILESS_MAIN(TestTcpAdmission)
#include "tst_tcpadmission.moc"
