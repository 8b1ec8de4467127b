#include "urlmask.h"

#include <QRegularExpression>

QString maskUrlCredentials(const QString &text)
{
    // Greedy up to the last '@' before the path, so a password holding '@' is
    // masked whole.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s]*@"));
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    return masked;
}
