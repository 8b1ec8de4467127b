#include "iniscan.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// One line as Qt 5's INI reader finds it from pos: blanks and line breaks
// before it skipped; a quote carries it over line breaks up to the next
// quote; a backslash takes the byte after it, a line break too, into it; an
// unquoted ';' ends it, the rest of the line being a comment; and a line that
// begins with ';' is a comment, skipped.
struct LogicalLine {
    int start = 0;
    int end = 0;      // one past its last byte
    int equals = -1;  // the first '=' outside quotes
};

bool readLine(const QByteArray &data, int &pos, LogicalLine &line)
{
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    int start = pos;
    while (start < size && (isBlank(data[start]) || isLineBreak(data[start])))
        ++start;
    int i = start;
    while (i < size) {
        const char ch = data[i++];
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (isLineBreak(ch)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                // "\r\n" and "\n\r" after it are one line break.
                if (i < size && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < size && !isLineBreak(data[i]))
                    ++i;
                while (i < size && (isBlank(data[i]) || isLineBreak(data[i])))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

bool spansLines(const QByteArray &data, const LogicalLine &line)
{
    for (int i = line.start; i < line.end; ++i)
        if (isLineBreak(data[i]))
            return true;
    return false;
}

// A header line's group as Qt's reader takes it: the name up to the first
// ']' (the rest of the line without one), and the prefix of its keys.
struct Header {
    bool bracketed = false;
    QString name;
    QString prefix;
};

Header headerOf(const QByteArray &data, const LogicalLine &line)
{
    Header header;
    const int close = data.indexOf(']', line.start);
    header.bracketed = close >= 0 && close < line.end;
    const int end = header.bracketed ? close : line.end;
    const QByteArray section = data.mid(line.start + 1, end - line.start - 1).trimmed();
    if (section.compare("general", Qt::CaseInsensitive) == 0) {
        header.name = QStringLiteral("General");
        return header;
    }
    // "[%General]" is how Qt writes a group that is really called "General".
    header.name = section.compare("%general", Qt::CaseInsensitive) == 0 ? QString::fromLatin1(section.mid(1))
                                                                       : IniScan::unescapedName(section);
    header.prefix = header.name + QLatin1Char('/');
    return header;
}

QString keyOf(const QByteArray &data, const LogicalLine &line)
{
    int end = line.equals;
    while (end > line.start && isBlank(data[end - 1]))
        --end;
    return IniScan::unescapedName(data.mid(line.start, end - line.start));
}

// The keys Qt's reader, going through the whole text, reads from a value
// that runs on; a later line of the same key replaces such a value.
QStringList runOnKeysOf(const QByteArray &data, int from)
{
    QStringList keys;
    QString prefix;
    int pos = from;
    LogicalLine line;
    while (readLine(data, pos, line)) {
        if (data[line.start] == '[') {
            prefix = headerOf(data, line).prefix;
            continue;
        }
        if (line.equals < 0)
            continue;
        const QString key = prefix + keyOf(data, line);
        keys.removeAll(key);
        if (spansLines(data, line))
            keys << key;
    }
    return keys;
}

} // namespace

QString IniScan::unescapedName(const QByteArray &name)
{
    QString out;
    const int size = name.size();
    int i = 0;
    while (i < size) {
        const uchar ch = uchar(name[i]);
        if (ch == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == size - 1) {
            out += QChar(ch);
            ++i;
            continue;
        }
        const bool wide = name[i + 1] == 'U';
        const int digitsAt = i + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        bool ok = false;
        // Read as Qt reads them, blanks around the digits included.
        const ushort code = digitsAt + digits <= size ? name.mid(digitsAt, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(code);
        i = digitsAt + digits;
    }
    return out;
}

IniScan IniScan::of(const QByteArray &text)
{
    IniScan scan;
    const int bom = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    scan.runOnKeys = runOnKeysOf(text, bom);
    scan.groups.append({QStringLiteral("General"), QString(), 0, {}});
    const int size = text.size();
    int number = 0;
    for (int begin = 0; begin < size;) {
        ++number;
        int end = begin;
        while (end < size && !isLineBreak(text[end]))
            ++end;
        const int next = end + (end >= size ? 0 : text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
        int first = begin == 0 ? bom : begin;
        while (first < end && isBlank(text[first]))
            ++first;
        bool keep = true;
        if (first < end && text[first] != ';') {
            int pos = first;
            LogicalLine line;
            readLine(text, pos, line);
            if (line.end > end) {
                // Its value takes the lines after it: the value goes, the
                // lines stay as lines of their own.
                const bool key = text[first] != '[' && line.equals >= 0 && line.equals < end;
                scan.runOns.append({number, key ? scan.groups.last().prefix + keyOf(text, line) : QString()});
                keep = false;
            } else if (text[first] == '[') {
                const Header header = headerOf(text, line);
                scan.groups.append({header.name, header.prefix, number, {}});
                if (!header.bracketed) {
                    // Qt's reader takes the rest of the line for the name and
                    // reports FormatError, as the first save into such a file
                    // does, which still writes it: the sound text has the
                    // bracket, unless the name holds a quote open at the end
                    // of the file.
                    scan.unrecognisedLines.append(number);
                    const QByteArray closed = '[' + text.mid(line.start + 1, line.end - line.start - 1).trimmed() + "]\n";
                    int closedEnd = 0;
                    LogicalLine closedLine;
                    readLine(closed, closedEnd, closedLine);
                    if (!spansLines(closed, closedLine))
                        scan.soundText += closed;
                    keep = false;
                }
            } else if (line.equals >= 0) {
                scan.groups.last().keys.append(keyOf(text, line));
            } else {
                if (text[first] != '#')
                    scan.unrecognisedLines.append(number);
                keep = false;
            }
        }
        if (keep)
            scan.soundText += text.mid(begin, next - begin);
        begin = next;
    }
    return scan;
}
