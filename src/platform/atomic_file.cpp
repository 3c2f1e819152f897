#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local QString lastFailure;

bool Fail(int error)
{
    lastFailure = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

// Writes all of bytes; false with errno set on a short or failed write.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

QString LastWriteFailure()
{
    return lastFailure;
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    lastFailure.clear();
    // A link is followed: the file it names is the one replaced, and the link stays.
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }
    const QByteArray path = QFile::encodeName(target);
    struct stat old{};
    const bool replacing = ::stat(path.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    // A file the writer may not write is not replaced behind its back.
    if (replacing && ::access(path.constData(), W_OK) != 0)
        return Fail(errno);

    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const QByteArray base = QFile::encodeName(QFileInfo(target).fileName());
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/." + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        // A new file gets the usual permissions less the process's mask.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Fail(errno);
    }
    if (fd < 0)
        return Fail(EEXIST);

    int error = 0;
    if (replacing) {
        // Owner and group first: a change of owner clears the set-id bits that the mode then
        // puts back. Only a privileged writer may give a file away; a group of the writer's own
        // may still be kept.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            error = errno;
    }
    if (!error && !WriteAll(fd, bytes))
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return Fail(error);
    }
    return true;
}
