#pragma once
// How the main window tells the operator that a record did not leave, and how
// a panel learns the fate of its own send.

#include "sendreport.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>

class QLineEdit;

// "UAV1 的 UAVCommand（降落）未发送：<why>". vehicleName may be empty: the
// name is then made from the key (a vehicle deleted since the send).
QString sendFailureText(const SendReport &report, const QString &vehicleName);

// The same failure again and again (a joystick streaming to a vehicle that is
// gone) makes one line per window, not one per record: the first is shown at
// once, the repeats inside the window are counted and told in one line when it
// ends.
class RepeatFolding
{
public:
    using Clock = std::chrono::steady_clock;
    explicit RepeatFolding(std::chrono::milliseconds window = std::chrono::milliseconds(1000)) : window_(window) {}

    // True when text is to be shown now; false when it repeats inside its window.
    bool admit(const QString &text, Clock::time_point now) { return admit(text, text, now); }
    // The same, for texts that fold together by key; the repeats are told
    // with the text shown first.
    bool admit(const QString &key, const QString &text, Clock::time_point now);
    struct Repeats {
        QString text;
        int count = 0;
    };
    // The texts whose window has ended with repeats, oldest first; each opens a
    // new window, so a steady stream gives one line per window.
    QList<Repeats> due(Clock::time_point now);
    bool idle() const { return entries_.isEmpty(); }

private:
    struct Entry {
        Clock::time_point windowEnd;
        int repeats = 0;
        QString text;
    };
    std::chrono::milliseconds window_;
    QHash<QString, Entry> entries_;
};

// "<text>（另有 N 次同样未发送）"
QString repeatedFailureText(const QString &text, int count);

// What failures fold together by: their text, or, when the cause is the
// station's own and the same for every vehicle (no descriptor for a link), the
// text without the vehicle, so a command to a fleet makes one line.
QString sendFailureFoldKey(const SendReport &report, const QString &text);

// The vehicles registered without a link under the open-file limit, and the
// limit that would hold the whole fleet. Names that follow each other (UAV86,
// UAV87, ...) are written as one run, "UAV86–UAV127".
QString linksNotOpenedText(const QStringList &names, int limit, int neededLimit);

// Fields a panel clears once its send went out. Until the send is reported
// the operator's values stay; a failed send leaves them in place, and a field
// typed over in the meantime is not cleared either.
class FieldsClearedOnSend
{
public:
    void expect(quint64 ticket, const QList<QLineEdit *> &edits);
    void settle(const SendReport &report);
    bool waiting() const { return !pending_.isEmpty(); }

private:
    struct Field {
        QPointer<QLineEdit> edit;
        QString text;
    };
    QHash<quint64, QList<Field>> pending_;
};
