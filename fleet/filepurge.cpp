/*
 * Deletes old files that the station itself named from one data subfolder. Names must fully match
 * patterns built around the kStamp timestamp. A file's age comes from the injected TimeSource, and
 * isOld compares that age with now minus the retention. purge first uses resolvedInside to check
 * that the folder's resolved path lies under the data folder, and only then scans the plain files
 * directly inside it.
 */
#include "filepurge.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {
// "yyyy-MM-dd-hh-mm-ss", then the "_N" a log file gets when its name was taken.
const QString kStamp = QStringLiteral(R"(\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}(_\d+)?)");

// Anchoring makes match() cover the whole file name, so a name with extra text around a valid
// stamp is not taken as the station's.
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}
}  // namespace

FilePurge::FilePurge(int retentionDays, TimeSource timeOf) : retentionDays_(retentionDays), timeOf_(std::move(timeOf)) {}

QDateTime FilePurge::fileTime(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    // Both times invalid gives an invalid time, and isOld never counts such a file as old.
    return birth.isValid() ? birth : info.lastModified();
}

QVector<QRegularExpression> FilePurge::ownFilePatterns(const QString &folderName)
{
    if (folderName == QLatin1String("log"))
        return {whole(R"(Robot-?\d+_(State|Text_Info)_)" + kStamp + R"(\.txt)"),
                whole(R"(UAV-?\d+_(state|command)_data_)" + kStamp + R"(\.txt)")};
    if (folderName == QLatin1String("video")) return {whole(kStamp + R"(\.mp4)")};
    if (folderName == QLatin1String("image")) return {whole(kStamp + R"(\.png)")};
    return {};
}

bool FilePurge::isOld(const QDateTime &fileTime, const QDateTime &now) const
{
    // E.g. with a retention of 7, a file made on the 1st becomes old only strictly after the same
    // time on the 8th.
    return fileTime.isValid() && fileTime.addDays(retentionDays_) < now;
}

QString FilePurge::resolvedInside(const QString &folder, const QString &dataFolder)
{
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty()) return QString();
    // The trailing slash stops a sibling such as "/data2" from passing as inside "/data". A folder
    // equal to the root also fails, because it lacks the slash.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return real.startsWith(prefix) ? real : QString();
}

int FilePurge::purge(const QString &folder, const QString &dataFolder, const QVector<QRegularExpression> &patterns,
                     const QDateTime &now) const
{
    if (!QFileInfo(folder).isDir()) return 0;
    // The operator may have made a folder a link to anywhere: the station's
    // names say nothing about files there, so only the data folder is purged.
    const QString real = resolvedInside(folder, dataFolder);
    if (real.isEmpty()) {
        qDebug().noquote() << "old files not purged from" << folder << "- it does not lie inside" << dataFolder;
        return 0;
    }
    QDir dir(real);
    int deleted = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &info : entries) {
        // A link is never followed out of the folder, nor removed in its place.
        if (info.isSymLink() || !info.isFile()) continue;
        const QString name = info.fileName();
        const bool ours = std::any_of(patterns.begin(), patterns.end(),
                                      [&](const QRegularExpression &re) { return re.match(name).hasMatch(); });
        if (!ours || !isOld(timeOf_(info), now)) continue;
        if (QFile::remove(info.filePath()))
            ++deleted;
        else
            qDebug() << "could not delete old file" << info.filePath();
    }
    return deleted;
}
