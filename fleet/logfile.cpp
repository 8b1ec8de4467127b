/*
 * Creates a log file under a free name using exclusive creation. Each batch of lines is then
 * appended by reopening the stored path, writing everything and closing again. Errors go to
 * FileErrorNotifier once per create, and once per run of failing writes. Closing only clears the
 * open flag, and may also remove the file.
 */
#include "logfile.h"

#include "descriptorbudget.h"
#include "fileerrornotifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString withSuffix(const QString &fileName, int suffix)
{
    // Example: ("log/a.txt", 2) gives "log/a_2.txt". A name with no dot in its last part, or whose
    // last part starts with one such as "log/.rc", gets the tag at the end: "log/.rc_2".
    if (suffix == 0) return fileName;
    const int slash = fileName.lastIndexOf('/');
    const int dot = fileName.lastIndexOf('.');
    const QString tag = "_" + QString::number(suffix);
    if (dot <= slash + 1) return fileName + tag;
    return fileName.left(dot) + tag + fileName.mid(dot);
}

// The system's reason, and what to raise when it is the open-file limit.
QString reasonOf(int error)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    // Only the open-file limit adds the budget's advice, after a separator.
    return DescriptorBudget::isShortage(error) ? reason + QStringLiteral("；") + DescriptorBudget::shortageText() : reason;
}

// 0, or the error that stopped the write.
int writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that makes no progress would loop forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

}  // namespace

bool LogFile::create(const QString &folder, const QString &fileName, const char *failText)
{
    close();
    filePath.clear();
    nativePath.clear();
    const QString first = folder + "/" + fileName;
    const QString dir = first.left(first.lastIndexOf('/'));
    if (!QDir().mkpath(dir)) {
        FileErrorNotifier::instance()->report(failText, first, QStringLiteral("folder cannot be created"));
        return false;
    }
    int error = 0;
    for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
        const QString candidate = folder + "/" + withSuffix(fileName, suffix);
        const QByteArray native = QFile::encodeName(candidate);
        // O_EXCL refuses an existing file atomically, so nothing is truncated.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            filePath = candidate;
            nativePath = native;
            open = true;
            failing = false;
            return true;
        }
        error = errno;
        // Only a taken name moves on to the next suffix; after kMaxSuffix the last EEXIST is
        // reported.
        if (error != EEXIST) break;
    }
    FileErrorNotifier::instance()->report(failText, first, reasonOf(error));
    return false;
}

void LogFile::writeLines(const QStringList &lines)
{
    if (!open || lines.isEmpty()) return;
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // Made again if it went meanwhile, so that later lines are not lost too.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        error = writeAll(fd, bytes);
        ::close(fd);
    }
    if (error == 0) {
        failing = false;
        return;
    }
    // Reported on the first failure only; a later success clears failing.
    if (!failing) FileErrorNotifier::instance()->report("log write failed", filePath, reasonOf(error));
    failing = true;
}

void LogFile::close()
{
    // The path is kept, so path() still returns it.
    open = false;
}

void LogFile::closeAndRemoveIfEmpty()
{
    if (!open) return;
    open = false;
    if (QFileInfo(filePath).size() == 0) QFile::remove(filePath);
}

void LogFile::closeAndRemove()
{
    if (!open) return;
    open = false;
    QFile::remove(filePath);
}
