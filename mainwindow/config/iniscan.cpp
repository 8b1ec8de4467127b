#include "iniscan.h"

namespace {

// The value of the hex digits, -1 when any is not one.
int hexValue(const QByteArray &digits)
{
    int value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

QString IniScan::unescapedName(const QByteArray &name)
{
    QString out;
    QByteArray latin;
    auto flush = [&] {
        out += QString::fromUtf8(latin);
        latin.clear();
    };
    for (int i = 0; i < name.size(); ++i) {
        const char c = name.at(i);
        if (c == '%' && i + 5 < name.size() && name.at(i + 1) == 'U') {
            const int code = hexValue(name.mid(i + 2, 4));
            if (code >= 0) {
                flush();
                out += QChar(ushort(code));
                i += 5;
                continue;
            }
        }
        if (c == '%' && i + 2 < name.size()) {
            const int byte = hexValue(name.mid(i + 1, 2));
            if (byte >= 0) {
                latin += char(byte);
                i += 2;
                continue;
            }
        }
        latin += c;
    }
    flush();
    return out;
}

IniScan IniScan::of(const QByteArray &text)
{
    IniScan scan;
    scan.groups.append({QStringLiteral("General"), 0, {}});
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i).trimmed();
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line = line.mid(3).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            if (close < 0) {
                scan.unrecognisedLines.append(i + 1);
                continue;
            }
            const QString name = unescapedName(line.mid(1, close - 1).trimmed());
            scan.groups.append({name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QStringLiteral("General") : name,
                                i + 1, {}});
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals <= 0) {
            scan.unrecognisedLines.append(i + 1);
            continue;
        }
        scan.groups.last().keys.append(unescapedName(line.left(equals).trimmed()));
    }
    return scan;
}
