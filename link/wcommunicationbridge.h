#pragma once
// Carries outgoing records to one vehicle: encoded on the caller's thread,
// sent by TCP on the bridge's own thread, which reports what became of each.

#include "communication.h"

#include <QByteArray>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <mutex>

class WCommunicationBridge : public QObject, public Communication
{
    Q_OBJECT
public:
    WCommunicationBridge(char id, QString ip, QObject *parent = nullptr);
    ~WCommunicationBridge() override;

    void setIp(QString ip);
    QString getIp() const;
    // The bridge has its thread and may connect. Without a place in the
    // process's descriptor budget it has neither, and sends nothing.
    bool isLinkOpen() const { return linkOpen_; }

    signed char id;
    QThread *thread;

signals:
    void sendMsg(int len);
    // Emitted on the bridge's thread for every frame it took, sent or not
    // (but not while the bridge is closing down); connect it queued.
    void sendReport(SendReport report);

private slots:
    void command(int len);
    // Runs on the bridge's thread after every send queued before it.
    void markEarlierSendsTried();

private:
    const bool linkOpen_;
    QSemaphore earlierSendsTried_;
    mutable std::mutex ipMutex_;
    QByteArray ip;
};
