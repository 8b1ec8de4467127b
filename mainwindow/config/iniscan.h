#pragma once
// What the text of an INI file holds, line by line, each line read as Qt 5's
// INI reader reads a line: its group headers with the keys written under
// each, the lines that are neither, and the values that run on (an unclosed
// quote, a backslash at the end of the line). Qt's reader takes the lines
// after such a value into it, group headers and all. Set beside what
// QSettings read from the same file, the scan shows what the reader silently
// lost; its sound text is the file with every line standing on its own again.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct IniScan {
    struct Group {
        QString name;    // unescaped; "General" for keys before any header
        QString prefix;  // what Qt's reader puts before the keys: "" or name + '/'
        int line = 0;    // of its header, counted from 1; 0 for "General"
        QStringList keys;
    };
    struct RunOn {
        int line = 0;
        QString key;  // its full name ("group/key"); empty on a line that is no key
    };
    // Every line on its own; a line whose value runs on belongs to none.
    QList<Group> groups;
    QList<int> unrecognisedLines;  // neither header, key, comment nor blank
    // Lines whose value runs on over the lines after it, each line taken on
    // its own: they are left out of the sound text.
    QList<RunOn> runOns;
    // The keys (full names) whose value runs on as Qt's reader takes the whole
    // file: what it read for them is the rest of some other lines.
    QStringList runOnKeys;
    // The text less its run-on, unrecognised and '#' lines: Qt's reader takes
    // every line of it as it stands. (Qt 5.15 has no '#' comments: reading
    // any key of the group such a line stands in, or of the keys before the
    // first header for a line there, sets FormatError and still gives the
    // value; reading only other groups' keys does not. A save reads the file
    // anew, reports FormatError for them, and still writes the file, without
    // them.)
    QByteArray soundText;

    static IniScan of(const QByteArray &text);
    // Lines Qt's reader cannot take in as they stand: a value that runs on,
    // garbage, a header without its bracket.
    bool damaged() const { return !runOns.isEmpty() || !unrecognisedLines.isEmpty(); }

    // A group or key name as Qt 5's INI reader reads it: '\' is '/', %XX a
    // Latin-1 character, %UXXXX a UTF-16 unit, a '%' without its digits
    // stands for itself, and every other byte is the Latin-1 character of
    // that code (so UTF-8 written by hand reads as two or three characters).
    static QString unescapedName(const QByteArray &name);
};
