#pragma once
// One text file of the log folder, shared by the text logs and the data files:
// created new (never over an earlier file), written line by line with "\n".

#include <QFile>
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

    bool isOpen() const { return file.isOpen(); }
    // Path of the file created last, empty before.
    QString path() const { return file.fileName(); }
    // Each line as UTF-8 followed by a single line feed (an empty line is just
    // the feed), then flushed, so a crash of the station keeps what was
    // written; nothing without a file.
    void writeLines(const QStringList &lines);
    void close();
    // An open file is closed, and deleted when it holds no byte.
    void closeAndRemoveIfEmpty();
    // An open file is closed and deleted.
    void closeAndRemove();

private:
    QFile file;
};
