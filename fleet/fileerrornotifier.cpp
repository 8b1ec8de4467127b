/*
 * A single notifier for the whole process, made on first use, that logs each file error and emits
 * it again as a signal.
 */
#include "fileerrornotifier.h"

#include <QDebug>

FileErrorNotifier *FileErrorNotifier::instance()
{
    static FileErrorNotifier notifier;
    return &notifier;
}

void FileErrorNotifier::report(const char *debugText, const QString &path, const QString &reason)
{
    qDebug() << debugText << path << reason;
    emit fileError(path, reason);
}
