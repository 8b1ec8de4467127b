#pragma once
// A private data folder for file tests: the test's own home
// (testhome.cpp), emptied for each test function; local time is UTC, and
// files are read back as lines.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <time.h>

class FleetTestEnv
{
public:
    FleetTestEnv()
    {
        qputenv("TZ", "UTC");
        tzset();
    }

    // An empty home for each test function.
    void renew()
    {
        const QFileInfoList entries = QDir::home().entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                 QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    QString logFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/CorvanthelGroundStation/log";
    }

    QStringList logFiles() const
    {
        return QDir(logFolder()).entryList(QDir::Files, QDir::Name);
    }

    // The lines of a file; the final line feed ends the last line.
    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
        QStringList result = QString::fromUtf8(file.readAll()).split('\n');
        if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
        return result;
    }
};
