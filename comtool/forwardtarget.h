#pragma once
// Checks the forwarding target typed into the serial tool as a whole: a full
// dotted IPv4 address and a port the UDP socket can take.

#include <QString>

struct ForwardTarget {
    QString ip;
    quint16 port = 0;
    QString error;  // empty when the target is usable

    bool ok() const { return error.isEmpty(); }

    static ForwardTarget parse(const QString &ipText, const QString &portText);
};
