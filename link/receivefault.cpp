/*
 * Maps a ReceiveFault to a feedback level and a translated operator line: the kind picks the
 * message, the port or group and the system error fill it, and a repeat count is appended when it
 * is positive.
 */
#include "receivefault.h"

#include <QCoreApplication>

namespace {

// Uses the "ReceiveFault" translation context, so translations of these strings must be filed
// under that context.
QString tr(const char *text)
{
    return QCoreApplication::translate("ReceiveFault", text);
}

}  // namespace

int receiveFaultLevel(const ReceiveFault &fault)
{
    // Levels follow the order of Kind: the five kinds from TcpListening on count as recovered and
    // give 0, and the five failure kinds before them give 2.
    return fault.recovered() ? 0 : 2;
}

QString receiveFaultText(const ReceiveFault &fault)
{
    QString text;
    switch (fault.kind) {
    case ReceiveFault::TcpBindFailed:
        text = tr("TCP 端口 %1 无法监听（%2），收不到车辆经 TCP 发来的消息；请检查是否有其他程序（如另一个地面站）占用该端口。正在自动重试")
                   .arg(fault.port).arg(fault.error);
        break;
    case ReceiveFault::MulticastBindFailed:
        text = tr("组播端口 %1 无法绑定（%2），收不到车辆的组播消息；请检查是否有其他程序占用该 UDP 端口。正在自动重试")
                   .arg(fault.port).arg(fault.error);
        break;
    case ReceiveFault::JoinFailed:
        // The group and the error fill %1 and %2 in one arg call.
        text = tr("无法加入组播组 %1（%2），收不到车辆的组播状态；请检查网卡是否已连接、是否有通往 224.0.0.0/4 的组播路由。正在自动重试")
                   .arg(fault.group, fault.error);
        break;
    case ReceiveFault::AcceptErrors:
        text = tr("TCP 端口 %1 接受连接反复出错（%2），已放慢重试；请检查打开文件数限制（ulimit -n）和连接到本站的设备数")
                   .arg(fault.port).arg(fault.error);
        break;
    case ReceiveFault::MulticastReceiveErrors:
        text = tr("组播端口 %1 接收反复出错（%2），已放慢重试；请检查网卡和网络连接")
                   .arg(fault.port).arg(fault.error);
        break;
    case ReceiveFault::TcpListening:
        text = tr("TCP 端口 %1 已开始监听").arg(fault.port);
        break;
    case ReceiveFault::MulticastBound:
        text = tr("组播端口 %1 已绑定").arg(fault.port);
        break;
    case ReceiveFault::Joined:
        text = tr("已加入组播组 %1").arg(fault.group);
        break;
    case ReceiveFault::Accepting:
        text = tr("TCP 端口 %1 已恢复接受连接").arg(fault.port);
        break;
    case ReceiveFault::MulticastReceiving:
        text = tr("组播端口 %1 已恢复接收").arg(fault.port);
        break;
    }
    // With repeats 3 the suffix carries 3; zero or a negative count adds nothing.
    if (fault.repeats > 0) text += tr("（此前又失败 %1 次）").arg(fault.repeats);
    return text;
}
