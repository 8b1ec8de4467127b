#pragma once
// What the text of an INI file holds, line by line: its group headers with the
// keys written under each, and the lines that are neither. Set beside what
// QSettings read from the same file, it shows what the reader silently lost:
// a stray quote or a trailing backslash can swallow the lines after it, and
// garbage can hide a whole group.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct IniScan {
    struct Group {
        QString name;  // unescaped; "General" for keys before any header
        int line = 0;  // of its header, counted from 1; 0 for "General"
        QStringList keys;
    };
    QList<Group> groups;
    QList<int> unrecognisedLines;  // neither header, key, comment nor blank

    static IniScan of(const QByteArray &text);
    // Qt's INI escaping of group and key names undone: %XX and %UXXXX.
    static QString unescapedName(const QByteArray &name);
};
