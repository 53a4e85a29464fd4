#include "OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

mode_t OutputFileMode()
{
    // The kernel shows the umask without changing it; umask() itself would change it for
    // every thread while it is read back.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

bool RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: look, then rename (the window between is the caller's
    // own folder).
    struct stat st {};
    if (::lstat(b.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(a.constData(), b.constData()) == 0;
}

int CreateLockedTemporary(const QString& path, QString* temporary)
{
    const QFileInfo info(path);
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A file this call just made: nobody else holds it, so the lock is had at once.
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (temporary)
        *temporary = QFile::decodeName(name);
    return fd;
}

namespace {

bool WriteAllTo(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

int WriteLockedTemporary(const QString& path, const QByteArray& bytes, QString* temporary)
{
    QString name;
    const int fd = CreateLockedTemporary(path, &name);
    if (fd < 0)
        return -1;
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &old) == 0 ? (old.st_mode & 07777) : OutputFileMode();
    if (!WriteAllTo(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int saved = errno;
        ::unlink(QFile::encodeName(name).constData());
        ::close(fd);
        errno = saved;
        return -1;
    }
    if (temporary)
        *temporary = name;
    return fd;
}

bool ReplaceFileWhole(const QString& path, const QByteArray& bytes)
{
    QString temporary;
    const int fd = WriteLockedTemporary(path, bytes, &temporary);
    if (fd < 0)
        return false;
    const QByteArray from = QFile::encodeName(temporary);
    // Renamed while still locked: no clean-up takes it in between.
    const bool renamed = ::rename(from.constData(), QFile::encodeName(path).constData()) == 0;
    const int saved = errno;
    if (!renamed)
        ::unlink(from.constData());
    ::close(fd);
    errno = saved;
    return renamed;
}

void RemoveUnlockedFiles(const QString& folder, const std::function<bool(const QString& name)>& isTemporary)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isTemporary(name))
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        // O_NONBLOCK: whatever took the name, the open must not wait on it.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP)
                ::unlink(path.constData()); // a link under a temporary's name, no writer's file
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace platform
