/*
 * Checks the typed forwarding target in a fixed order: both fields present, then a whole address,
 * then the port range. It returns either the parsed target or the first failure as a translated
 * message.
 */
#include "forwardtarget.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// Uses the frmComTool context, so these messages share the form's translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("frmComTool", text);
}

bool isWholeIpv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3) return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        if (part.toInt() > 255) return false;
    }
    return true;
}
}  // namespace

ForwardTarget ForwardTarget::parse(const QString &ipText, const QString &portText)
{
    ForwardTarget target;
    if (ipText.isEmpty() || portText.isEmpty()) {
        target.error = tr("请输入目标地址和目标端口！");
        return target;
    }
    if (!isWholeIpv4(ipText)) {
        target.error = tr("目标地址不完整或无效，请输入完整的IPv4地址！");
        return target;
    }
    bool numeric = false;
    // Non-digits, "0" and "65536" all end in the error branch.
    const int port = portText.toInt(&numeric, 10);
    if (!numeric || port < 1 || port > 65535) {
        target.error = tr("目标端口无效，请输入1到65535之间的端口号！");
        return target;
    }
    target.ip = ipText;
    target.port = static_cast<quint16>(port);
    return target;
}
