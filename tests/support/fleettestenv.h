#pragma once
// A private data folder for file tests: HOME points into a temporary folder,
// local time is UTC, and files are read back as lines.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <time.h>

class FleetTestEnv
{
public:
    FleetTestEnv()
    {
        qputenv("TZ", "UTC");
        tzset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    // A fresh, empty home for each test function.
    void renew()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", home->path().toUtf8());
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

    std::unique_ptr<QTemporaryDir> home;
};
