/*
 * Finds one member of a JSON object's text by moving a single cursor, `at`, over the view given at
 * construction. member() reads each key with stringEnd and stringValue, then steps over its value
 * with skipValue, until a key matches. peek, take and skipSpace each move the shared cursor by one
 * character, and peek returns NUL past the end, so every loop stops there. Only keys of the outer
 * object are compared; nested objects are passed over whole.
 */
#include "jsonmemberscanner.h"

#include <QJsonArray>
#include <QJsonDocument>

JsonMemberScanner::JsonMemberScanner(QStringView objectText)
    : text(objectText)
{
}

QStringView JsonMemberScanner::member(QLatin1String name)
{
    // Each call starts over from the first character, so one scanner can look up several names in
    // any order.
    at = 0;
    skipSpace();
    if (!take(u'{'))
        return QStringView();
    for (;;) {
        skipSpace();
        qsizetype keyEnd = 0;
        if (peek() != u'"' || (keyEnd = stringEnd(at)) < 0)
            return QStringView();
        // Keys are decoded before comparison, so a key written with escapes still matches its
        // plain name.
        const QString key = stringValue(text.mid(at, keyEnd - at));
        at = keyEnd;
        skipSpace();
        if (!take(u':'))
            return QStringView();
        skipSpace();
        const qsizetype valueStart = at;
        // In {"a": [1, {"b": 2}], "topic": "x"}, the value of "a" is skipped through depth 1, 2,
        // 1, 0, and member("topic") then returns "x" with its quotes.
        if (!skipValue())
            return QStringView();
        if (key == name)
            return text.mid(valueStart, at - valueStart);
        skipSpace();
        if (!take(u','))
            return QStringView();
    }
}

QString JsonMemberScanner::stringValue(QStringView value)
{
    if (value.size() < 2 || value.front() != QLatin1Char('"') || value.back() != QLatin1Char('"'))
        return QString();
    if (!value.contains(QLatin1Char('\\')))
        return value.mid(1, value.size() - 2).toString();
    // Escapes are rare here: the parser reads them.
    const QString array = QStringLiteral("[") + value.toString() + QStringLiteral("]");
    // Wrapping the string in brackets makes it a JSON array that the document parser accepts.
    return QJsonDocument::fromJson(array.toUtf8()).array().at(0).toString();
}

char16_t JsonMemberScanner::peek() const
{
    return at < text.size() ? text[at].unicode() : u'\0';
}

bool JsonMemberScanner::take(char16_t c)
{
    if (peek() != c)
        return false;
    ++at;
    return true;
}

void JsonMemberScanner::skipSpace()
{
    while (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r')
        ++at;
}

qsizetype JsonMemberScanner::stringEnd(qsizetype from) const
{
    for (qsizetype quote = text.indexOf(QLatin1Char('"'), from + 1); quote >= 0;
         quote = text.indexOf(QLatin1Char('"'), quote + 1)) {
        // A quote after an odd run of backslashes is escaped.
        qsizetype backslashes = 0;
        // The opening quote at `from` stops this backwards walk, so it never runs before the start
        // of the text.
        while (text[quote - 1 - backslashes] == QLatin1Char('\\'))
            ++backslashes;
        // For "a\"b", the inner quote has one backslash and is skipped; for "a\\", the last quote
        // has two and closes the string.
        if (backslashes % 2 == 0)
            return quote + 1;
    }
    return -1;
}

bool JsonMemberScanner::skipValue()
{
    int depth = 0;
    while (at < text.size()) {
        const char16_t c = peek();
        if (c == u'"') {
            // Strings are jumped over whole, so brackets and commas inside them never change the
            // depth.
            at = stringEnd(at);
            if (at < 0)
                return false;
            if (depth == 0)
                return true;
        } else if (c == u'{' || c == u'[') {
            ++depth;
            ++at;
        } else if (c == u'}' || c == u']') {
            // At depth 0 this bracket ends the enclosing object: the value
            // was a bare number or literal.
            if (depth == 0)
                return true;
            ++at;
            if (--depth == 0)
                return true;
        } else if (c == u',' && depth == 0) {
            return true;
        } else {
            ++at;
        }
    }
    return false;
}
