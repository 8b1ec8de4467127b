#pragma once
// One text file of the log folder, shared by the text logs and the data files:
// created new (never over an earlier file), written line by line with "\n".
// The file is open only while lines are written: a fleet's logs hold no
// descriptors between writes, which the window and the vehicles' links need.

#include <QByteArray>
#include <QString>
#include <QStringList>

class LogFile
{
public:
    // A taken name gets "_1", "_2", ... before its extension, so a second file
    // in the same second never truncates the first.
    static constexpr int kMaxSuffix = 999;

    // Creates fileName in folder (folders made with their parents as needed).
    // On failure reports failText through FileErrorNotifier, keeps no file and
    // returns false.
    bool create(const QString &folder, const QString &fileName, const char *failText);

    // Created and not closed since: lines go to it.
    bool isOpen() const { return open; }
    // Path of the file created last, empty before.
    QString path() const { return filePath; }
    // Appends the lines, each as UTF-8 followed by a single line feed (an
    // empty line is just the feed), in one write that reaches the system at
    // once, so a crash of the station keeps what was written; nothing without
    // a file. A failed write is reported once, until a write succeeds again.
    void writeLines(const QStringList &lines);
    void close();
    // An open file is closed, and deleted when it holds no byte.
    void closeAndRemoveIfEmpty();
    // An open file is closed and deleted.
    void closeAndRemove();

private:
    QString filePath;
    QByteArray nativePath;
    bool open = false;
    bool failing = false;
};
