#pragma once
// Removes the station's own old files (text logs, data files, recordings,
// screenshots) from one folder of the data folder. Files are recognised by the
// names the station gives them, so the operator's exports and anything else
// in the folder stay.

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <functional>

class FilePurge
{
public:
    // When a file came to be: its birth time where the file system keeps one,
    // its modification time otherwise; invalid when neither is known.
    using TimeSource = std::function<QDateTime(const QFileInfo &)>;
    static QDateTime fileTime(const QFileInfo &info);

    explicit FilePurge(int retentionDays, TimeSource timeOf = &FilePurge::fileTime);

    // Name patterns of the station's files in the data folder's subfolder
    // "log", "video" or "image"; none for any other folder.
    static QVector<QRegularExpression> ownFilePatterns(const QString &folderName);

    // Deletes the files of folder (no subfolders, no symbolic links) that match
    // one of the patterns and came to be more than the retention before now.
    // Acts only when folder, with every link resolved, lies inside dataFolder:
    // a folder that is a link to elsewhere is skipped with a log line.
    // Returns how many were deleted.
    int purge(const QString &folder, const QString &dataFolder, const QVector<QRegularExpression> &patterns,
              const QDateTime &now) const;

    // The folder's real path when it lies inside dataFolder (both resolved);
    // empty when either is missing or the folder lies elsewhere.
    static QString resolvedInside(const QString &folder, const QString &dataFolder);

    bool isOld(const QDateTime &fileTime, const QDateTime &now) const;

private:
    int retentionDays_;
    TimeSource timeOf_;
};
