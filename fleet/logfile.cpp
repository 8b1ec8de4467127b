#include "logfile.h"

#include "fileerrornotifier.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withSuffix(const QString &fileName, int suffix)
{
    if (suffix == 0) return fileName;
    const int slash = fileName.lastIndexOf('/');
    const int dot = fileName.lastIndexOf('.');
    const QString tag = "_" + QString::number(suffix);
    if (dot <= slash + 1) return fileName + tag;
    return fileName.left(dot) + tag + fileName.mid(dot);
}

}  // namespace

bool LogFile::create(const QString &folder, const QString &fileName, const char *failText)
{
    close();
    const QString first = folder + "/" + fileName;
    const QString dir = first.left(first.lastIndexOf('/'));
    if (!QDir().mkpath(dir)) {
        file.setFileName(QString());
        FileErrorNotifier::instance()->report(failText, first, QStringLiteral("folder cannot be created"));
        return false;
    }
    for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
        const QString candidate = folder + "/" + withSuffix(fileName, suffix);
        file.setFileName(candidate);
        // NewOnly refuses an existing file atomically, so nothing is truncated.
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) return true;
        if (!QFileInfo::exists(candidate)) break;
    }
    const QString reason = file.errorString();
    file.setFileName(QString());
    FileErrorNotifier::instance()->report(failText, first, reason);
    return false;
}

void LogFile::writeLines(const QStringList &lines)
{
    if (!file.isOpen()) return;
    for (const QString &line : lines) {
        if (!line.isEmpty()) file.write(line.toUtf8());
        file.write("\n", 1);
    }
    file.flush();
}

void LogFile::close()
{
    if (file.isOpen()) file.close();
}

void LogFile::closeAndRemoveIfEmpty()
{
    if (!file.isOpen()) return;
    file.close();
    if (QFileInfo(file.fileName()).size() == 0) file.remove();
}

void LogFile::closeAndRemove()
{
    if (!file.isOpen()) return;
    file.remove();
}
