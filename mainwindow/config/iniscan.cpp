#include "iniscan.h"

QString IniScan::unescapedName(const QByteArray &name)
{
    // As Qt's reader does it: runs between escapes are UTF-8, %XX is a
    // Latin-1 character, %UXXXX a UTF-16 unit, and a '%' without valid digits
    // stands for itself.
    QString out;
    int i = 0;
    while (i < name.size()) {
        if (name.at(i) != '%' || i == name.size() - 1) {
            int end = i + 1;
            while (end < name.size() && name.at(end) != '%')
                ++end;
            out += QString::fromUtf8(name.constData() + i, end - i);
            i = end;
            continue;
        }
        const bool wide = name.at(i + 1) == 'U';
        const int digitsAt = i + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        bool ok = false;
        const int code = digitsAt + digits <= name.size() ? name.mid(digitsAt, digits).toInt(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(ushort(code));
        i = digitsAt + digits;
    }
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
