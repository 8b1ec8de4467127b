/*
 * Turns outside texts into script source. jsString wraps a text in double quotes and escapes each
 * character that could end the literal, the script element or the line. jsPointArgs splits a
 * "lng,lat" text on commas: pieces that match a plain decimal number stay bare numbers, and every
 * other piece goes through jsString.
 */
#include "jsliteral.h"

#include <QRegularExpression>
#include <QStringList>

QString jsString(const QString &text)
{
    QString out;
    // Two extra places hold the quotes; each escape written below grows the text past this
    // reserve.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // '<', '>' and '&' escaped so "</script>" or "<!--" cannot close the
            // inline script; '\'' so the literal is safe inside single-quoted
            // HTML attributes too; U+2028/2029 end a line in older engines.
            if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == '\'' || u == 0x2028
                || u == 0x2029 || u == 0x7f)
                out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString jsPointArgs(const QString &pointText)
{
    if (pointText.isEmpty())
        return QString();
    // Accepts forms such as "121.42", "-3.", ".5" and "1e-3"; a piece like "12a" fails and becomes
    // a quoted string.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QStringList args;
    for (const QString &piece : pointText.split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        // The number test uses the trimmed piece, but a string literal keeps the untrimmed piece,
        // so "121.4, x" gives 121.4," x".
        args << (number.match(trimmed).hasMatch() ? trimmed : jsString(piece));
    }
    return args.join(QLatin1Char(','));
}
