#include "wcommunicationbridge.h"

WCommunicationBridge::WCommunicationBridge(char id_, QString ip_, QObject *parent)
    : QObject(parent), id(static_cast<signed char>(id_)), thread(nullptr), ip(ip_.toUtf8())
{
    qRegisterMetaType<SendReport>();
    init(static_cast<signed char>(id_), 8889, 55556, 55555, false);
    thread = new QThread(this);
    thread->start(QThread::InheritPriority);
    connect(this, SIGNAL(sendMsg(int)), this, SLOT(command(int)));
    moveToThread(thread);
}

WCommunicationBridge::~WCommunicationBridge()
{
    // Queued sends give up at once, so the wait below is short.
    abortSends();
    thread->quit();
    thread->wait();
}

void WCommunicationBridge::setIp(QString ip_)
{
    std::lock_guard<std::mutex> lock(ipMutex_);
    ip = ip_.toUtf8();
}

QString WCommunicationBridge::getIp() const
{
    std::lock_guard<std::mutex> lock(ipMutex_);
    return QString::fromUtf8(ip);
}

void WCommunicationBridge::command(int len)
{
    std::string target;
    {
        std::lock_guard<std::mutex> lock(ipMutex_);
        target = ip.toStdString();
    }
    const SendResult result = sendMsgByTcp(len, target);
    if (result.outcome == SendOutcome::Aborted) return;
    SendReport report;
    report.ticket = result.tag.ticket;
    report.key = id;
    report.type = result.tag.type;
    report.detail = QString::fromStdString(result.tag.detail);
    report.address = QString::fromStdString(target);
    report.outcome = result.outcome;
    emit sendReport(report);
}
