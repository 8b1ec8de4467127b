/*
 * Checks and formats parameter value texts by their numeric type code, with regexes compiled once.
 */
#include "paramvalues.h"

#include <QRegularExpression>
#include <QStringList>

namespace ParamValues {

QString trimTrailingZeros(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 2) return text;
    QString decimals = parts.at(1);
    while (decimals.size() >= 2 && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    return parts.at(0) + QLatin1Char('.') + decimals;
}

bool accepts(int type, const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("\\A[-+]?[0-9]+\\z"));
    // Requires a point and allows only a minus sign: "-0.5" and "12." match, "5", ".5" and "+1.5"
    // do not.
    static const QRegularExpression real(
        QStringLiteral("\\A-?(([0-9][0-9]*\\.[0-9]*)|(0\\.[0-9]*[0-9][0-9]*))\\z"));
    static const QRegularExpression truth(QStringLiteral("\\A(true|false)\\z"));
    switch (type) {
    case 1:
    case 2: return integer.match(text).hasMatch();
    case 3:
    case 4: return real.match(text).hasMatch();
    case 6: return truth.match(text).hasMatch();
    // Unlisted types, type 0 included, accept any text.
    default: return true;
    }
}

bool editable(int type)
{
    return type != 0;
}

QString shownValue(int type, const QString &value)
{
    return type == 3 || type == 4 ? trimTrailingZeros(value) : value;
}

QString shownName(const QString &name, const QString &prefix)
{
    return name.startsWith(prefix) ? name.mid(prefix.size()) : name;
}

}  // namespace ParamValues
