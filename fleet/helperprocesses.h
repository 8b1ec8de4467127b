#pragma once
// The local helper processes the station starts itself (the embedded 3D view
// and its ROS launcher). Each runs in a process group of its own, so that it
// and whatever it started can be ended together; only processes started here
// are ever signalled, by their id, never by name.

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

class HelperProcesses
{
public:
    explicit HelperProcesses(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    ~HelperProcesses();
    HelperProcesses(const HelperProcesses &) = delete;
    HelperProcesses &operator=(const HelperProcesses &) = delete;

    // Starts program (looked up on PATH) with args; returns its process id,
    // or -1 when it could not be started.
    qint64 start(const QString &program, const QStringList &args = {});

    // Ends every helper still running, with what it started: a polite request
    // first, a forced end after the grace time. Returns how many were running.
    int endAll();

    // Process ids of the helpers not yet ended or reaped.
    QList<qint64> running();

private:
    void reapFinished();

    std::chrono::milliseconds grace_;
    QList<qint64> pids_;
};
