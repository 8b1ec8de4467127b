#pragma once
// A receive socket that fails (or works again after failing), as the receive
// threads report it to the GUI thread, and the line the operator reads for it.

#include <QMetaType>
#include <QString>

struct ReceiveFault {
    enum Kind {
        TcpBindFailed,          // the TCP port cannot be bound or listened on
        MulticastBindFailed,    // the multicast port cannot be bound
        JoinFailed,             // the multicast group cannot be joined
        AcceptErrors,           // accepting TCP connections keeps failing
        MulticastReceiveErrors, // receiving datagrams keeps failing
        TcpListening,           // after a TcpBindFailed: listening now
        MulticastBound,         // after a MulticastBindFailed: bound now
        Joined,                 // after a JoinFailed: member of the group now
        Accepting,              // after AcceptErrors: connections are accepted again
        MulticastReceiving,     // after MulticastReceiveErrors: datagrams arrive again
    };
    static constexpr int kKinds = MulticastReceiving + 1;
    Kind kind = TcpBindFailed;
    int port = 0;
    QString group;      // the multicast group, for the join kinds
    QString error;      // the system's error text
    long repeats = 0;   // further failures of this kind not reported on their own

    bool recovered() const { return kind >= TcpListening; }
};
Q_DECLARE_METATYPE(ReceiveFault)

// The feedback level of a fault: ERROR for a failure, INFO for a recovery.
int receiveFaultLevel(const ReceiveFault &fault);
// What failed, on which port or group, and what the operator can check.
QString receiveFaultText(const ReceiveFault &fault);
