#pragma once
// What became of one record handed to a send bridge: sent, or why it did not
// leave. The bridge reports every frame it takes, so that the station can show
// a failed send and a panel can learn the fate of its own.

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <string>

enum class SendOutcome {
    Sent,
    Unreachable,       // connection refused, no route or a bad address
    ConnectTimedOut,   // the vehicle did not answer within the connect limit
    SendTimedOut,      // connected, but the vehicle took nothing within the send limit
    ConnectionBroken,  // the open connection died and could not be reopened
    Stale,             // waited too long behind other frames: dropped, never sent late
    Oversize,          // does not fit in one frame: never queued
    NoDescriptors,     // the open-file limit left no descriptor for the link or its connection
    Aborted,           // the bridge is closing down
};

// Travels with an encoded frame from the caller to the bridge's thread.
struct FrameTag {
    uint64_t ticket = 0;  // the caller's handle for the report; 0 for none
    int type = 0;         // the record's message type
    std::string detail;   // what the operator knows the send as (a button, a command name)
};

struct SendReport {
    quint64 ticket = 0;
    int key = 0;  // the vehicle's key
    int type = 0;
    QString detail;
    QString address;
    SendOutcome outcome = SendOutcome::Sent;

    bool sent() const { return outcome == SendOutcome::Sent; }
};
Q_DECLARE_METATYPE(SendReport)

// A process-wide handle for the next send, never 0.
uint64_t newSendTicket();

// The record's name as the protocol documents it ("UAVCommand", ...); the
// number for a type the link does not know.
QString recordKindName(int type);
