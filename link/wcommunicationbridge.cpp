#include "wcommunicationbridge.h"

#include "descriptorbudget.h"
#include "threadorder.h"

namespace {
// How long frames handed over before the bridge goes (a vehicle's disconnect
// as it is deleted) may take to go out.
constexpr int kLastSendsMs = 500;
}

WCommunicationBridge::WCommunicationBridge(char id_, QString ip_, QObject *parent)
    : QObject(parent), id(static_cast<signed char>(id_)), thread(nullptr), linkOpen_(DescriptorBudget::claimLink()),
      ip(ip_.toUtf8())
{
    qRegisterMetaType<SendReport>();
    init(static_cast<signed char>(id_), 8889, 55556, 55555, false);
    thread = new QThread(this);
    // Emitted on the bridge's thread as its last act; the destructor's wait follows it.
    connect(thread, &QThread::finished, this, [this] { markDoneBefore(this); }, Qt::DirectConnection);
    // A thread started with no descriptor left for its wake-up ends the process.
    if (linkOpen_) thread->start(QThread::InheritPriority);
    connect(this, SIGNAL(sendMsg(int)), this, SLOT(command(int)));
    moveToThread(thread);
}

WCommunicationBridge::~WCommunicationBridge()
{
    // The bridge's thread takes events in order: once the marker has run,
    // every earlier send has been tried. Nothing queued: no wait at all. The
    // call goes by name, so nothing of ours is handed over with it.
    if (linkOpen_) {
        QMetaObject::invokeMethod(this, "markEarlierSendsTried", Qt::QueuedConnection);
        earlierSendsTried_.tryAcquire(1, kLastSendsMs);
    }
    // Sends still queued give up at once, so the wait below is short.
    abortSends();
    thread->quit();
    thread->wait();
    markDoneAfter(this);
    if (linkOpen_) DescriptorBudget::releaseLink();
}

void WCommunicationBridge::markEarlierSendsTried()
{
    earlierSendsTried_.release();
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
