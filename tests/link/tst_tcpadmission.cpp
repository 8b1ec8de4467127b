// Which new TCP connection gets a slot, and whose slot a registered vehicle's
// connection takes when the bounds are reached.
#include "tcpadmission.h"

#include <QtTest>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// One existing connection as the admission check is handed it: the peer's address, when it was
// last heard, and whether it has delivered a registered vehicle. The rows expect a connection with
// servedRegistered set to be passed over when a victim is picked.
struct Peer {
    uint32_t address;
    Clock::time_point lastActivity;
    bool servedRegistered;
};

using Peers = std::vector<Peer>;

constexpr uint32_t kVehicle = 0x7F000001;  // a registered vehicle's address
constexpr uint32_t kOther = 0x7F000101;
constexpr int kPerAddress = 4;

// A peer from address, last heard ageMs ago.
Peer peer(uint32_t address, int ageMs, bool served = false)
{
    // Taken once, on the first call, so every peer in every row is aged from the same instant; the
    // idleness order within a row then rests only on the ageMs values, not on how long building
    // the rows took.
    static const Clock::time_point now = Clock::now();
    return {address, now - std::chrono::milliseconds(ageMs), served};
}

// count peers from address, heard 100 ms, 200 ms ... ago.
Peers peersFrom(uint32_t address, int count, bool served = false)
{
    Peers peers;
    // Ages grow with the index, so the last peer is the idlest: peersFrom(a, 4) gives 100, 200,
    // 300 and 400 ms at indices 0 to 3.
    for (int i = 1; i <= count; ++i) peers.push_back(peer(address, 100 * i, served));
    return peers;
}

// Appends b after a and keeps both orders, so the victim column can name indices across a
// concatenated row.
Peers operator+(Peers a, const Peers &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// These declarations let QTest::addColumn and QFETCH carry the custom types through the data
// table.
Q_DECLARE_METATYPE(TcpAdmission::Verdict)
Q_DECLARE_METATYPE(Peers)

class TestTcpAdmission : public QObject
{
    Q_OBJECT
private slots:
    void verdicts_data()
    {
        QTest::addColumn<Peers>("peers");
        QTest::addColumn<uint32_t>("address");
        QTest::addColumn<int>("vehiclesAtAddress");
        QTest::addColumn<int>("maxConnections");
        QTest::addColumn<TcpAdmission::Verdict>("verdict");
        // Index into peers of the connection expected to be dropped. It is only compared when the
        // verdict is Replace, so the other rows put 0 there.
        QTest::addColumn<int>("victim");

        // Four connections against a global bound of four; with ages 100, 900, 300 and 50 ms the
        // longest idle is index 1.
        const Peers full{peer(kOther, 100), peer(kOther + 1, 900), peer(kOther + 2, 300), peer(kOther + 3, 50)};
        QTest::newRow("room left") << Peers{peer(kOther, 10)} << kOther << 0 << 4 << TcpAdmission::Admit << 0;
        QTest::newRow("full, unregistered address refused") << full << kOther + 9 << 0 << 4 << TcpAdmission::RefuseAll << 0;
        QTest::newRow("full, registered vehicle takes the longest idle")
            << full << kVehicle << 1 << 4 << TcpAdmission::Replace << 1;
        const Peers someServed{peer(kOther, 100), peer(kVehicle + 1, 900, true), peer(kOther + 2, 300),
                               peer(kOther + 3, 50)};
        // Index 1 is the idlest but has delivered a vehicle, so the next idlest, index 2 at 300
        // ms, is expected instead.
        QTest::newRow("a connection that delivered a vehicle keeps its slot")
            << someServed << kVehicle << 1 << 4 << TcpAdmission::Replace << 2;
        const Peers allServed{peer(kOther, 100, true), peer(kOther + 1, 900, true), peer(kOther + 2, 300, true),
                              peer(kOther + 3, 50, true)};
        // When every slot is marked as delivering, no victim is left and the vehicle's connection
        // is refused.
        QTest::newRow("every slot delivered a vehicle: refused")
            << allServed << kVehicle << 1 << 4 << TcpAdmission::RefuseAll << 0;

        // The per-address bound: 4, and one more for each vehicle registered there.
        QTest::newRow("per-address bound, no vehicle there")
            << peersFrom(kOther, kPerAddress) << kOther << 0 << 64 << TcpAdmission::RefuseAddress << 0;
        // Four links at the address meet the plain bound, but one vehicle there raises it to five.
        QTest::newRow("a vehicle there widens it by one")
            << peersFrom(kVehicle, kPerAddress) << kVehicle << 1 << 64 << TcpAdmission::Admit << 0;
        // Nine links against a bound of 4 + 6 = 10, far below the global 64, so there is still
        // room.
        QTest::newRow("six vehicles there: the sixth beside four idle links")
            << peersFrom(kVehicle, 4) + peersFrom(kVehicle, 5, true) << kVehicle << 6 << 64 << TcpAdmission::Admit << 0;
        // Ten links meet the bound of ten. The unserved links are indices 0 to 3, aged 100 to 400
        // ms, so index 3 gives way.
        QTest::newRow("six vehicles there, all ten taken: the idlest link of no vehicle gives way")
            << peersFrom(kVehicle, 4) + peersFrom(kVehicle, 6, true) << kVehicle << 6 << 64 << TcpAdmission::Replace << 3;
        // Index 0 is the idlest at 5000 ms but belongs to kOther. The vehicle's address holds five
        // links against 4 + 1, so the victim comes from there: index 4 at 400 ms, skipping the
        // served index 5.
        QTest::newRow("address full: only a link of that address gives way")
            << Peers{peer(kOther, 5000)} + peersFrom(kVehicle, 4) + Peers{peer(kVehicle, 50, true)} << kVehicle << 1
            << 64 << TcpAdmission::Replace << 4;
        // Five served links at the address against a bound of five: nothing may give way, so only
        // this address is refused.
        QTest::newRow("address full of links that delivered vehicles: refused")
            << peersFrom(kVehicle, kPerAddress + 1, true) << kVehicle << 1 << 64 << TcpAdmission::RefuseAddress << 0;
        // Six links at the vehicle's address leave kOther's own four against its plain bound of
        // four.
        QTest::newRow("other addresses keep the plain bound")
            << peersFrom(kVehicle, 6) + peersFrom(kOther, kPerAddress) << kOther << 0 << 64
            << TcpAdmission::RefuseAddress << 0;
    }

    void verdicts()
    {
        QFETCH(Peers, peers);
        QFETCH(uint32_t, address);
        QFETCH(int, vehiclesAtAddress);
        QFETCH(int, maxConnections);
        QFETCH(TcpAdmission::Verdict, verdict);
        QFETCH(int, victim);
        // The global bound and the per-address base are separate arguments; vehiclesAtAddress
        // widens only the per-address one, by one slot per vehicle.
        const TcpAdmission admission = admitTcpConnection(peers, address, vehiclesAtAddress, maxConnections, kPerAddress);
        QCOMPARE(admission.verdict, verdict);
        if (verdict == TcpAdmission::Replace) QCOMPARE(int(admission.victim), victim);
    }
};


QTEST_GUILESS_MAIN(TestTcpAdmission)
#include "tst_tcpadmission.moc"
