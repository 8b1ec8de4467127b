#pragma once
// What the hub tests share: a private data folder, message boxes answered by
// the test, and a vehicle peer on 127.0.0.1 that takes the station's commands.

#include "fleettestenv.h"
#include "groundstation.h"
#include "messagebox.h"
#include "vehiclepeer.h"

#include <QList>
#include <QPair>
#include <QtTest>

// Records every box the hub opens and answers questions with `answer`.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        previous_ = setMessageBoxHook([this](MessageBoxKind kind, const QString &text) {
            boxes.append({kind, text});
            return answer;
        });
    }
    ~BoxRecorder() { setMessageBoxHook(previous_); }

    QStringList texts(MessageBoxKind kind) const
    {
        QStringList out;
        for (const auto &b : boxes)
            if (b.first == kind) out << b.second;
        return out;
    }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QList<QPair<MessageBoxKind, QString>> boxes;

private:
    MessageBoxHook previous_;
};

// Frames the peer received of one record type, decoded, with their keys.
template <class R> QList<QPair<int, R>> receivedOf(const VehiclePeer &peer)
{
    QList<QPair<int, R>> out;
    for (const ReceivedFrame &f : peer.received) {
        R record{};
        if (f.type == MsgTypeOf<R>::value && f.as(record)) out.append({f.key, record});
    }
    return out;
}
