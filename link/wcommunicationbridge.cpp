#include "wcommunicationbridge.h"

WCommunicationBridge::WCommunicationBridge(char id_, QString ip_, QObject *parent)
    : QObject(parent), id(static_cast<signed char>(id_)), thread(nullptr), ip(ip_.toUtf8())
{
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
    sendMsgByTcp(len, target);
}
