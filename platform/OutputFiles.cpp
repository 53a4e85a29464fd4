#include "OutputFiles.h"

#include "Folders.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Locks a file just created as `name`. A clean-up of another run may have taken the name between
// the create and the lock: then the file is no longer ours and -1 comes back with EBUSY.
int LockCreated(int fd, const QByteArray& name)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return fd; // a file system without locks: written unlocked
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
        return fd;
    ::close(fd);
    errno = EBUSY;
    return -1;
}

} // namespace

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

QString PartPath(const QString& finalPath)
{
    const QFileInfo info(finalPath);
    return JoinPath(info.path(), QLatin1Char('.') + info.fileName() + QStringLiteral(".part"));
}

int CreateLockedFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? -1 : LockCreated(fd, name);
}

int CreateLockedTemporary(const QString& pattern, int suffixLength, QString* path)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray name = QFile::encodeName(pattern);
        const int fd = ::mkostemps(name.data(), suffixLength, O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (LockCreated(fd, name) >= 0) {
            if (path)
                *path = QFile::decodeName(name);
            return fd;
        }
    }
    return -1;
}

int RemoveUnlockedTemporaries(const QString& folder, const std::function<bool(const QString& name)>& isTemporary)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isTemporary(name))
            continue;
        const QByteArray path = QFile::encodeName(JoinPath(folder, name));
        // O_NONBLOCK: whatever took the name, the open must not wait on it.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP && ::unlink(path.constData()) == 0) // a link under the name, not a run's file
                ++removed;
            continue;
        }
        // A run still writing holds its lock.
        if ((::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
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
    const QFileInfo info(path);
    QString name;
    const int fd = CreateLockedTemporary(
        JoinPath(info.absolutePath(), QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")), 0, &name);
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

bool FileHolds(const QString& path, const QByteArray& bytes)
{
    const std::optional<QByteArray> present = ReadRegularFile(path, bytes.size());
    return present && *present == bytes;
}

bool ReplaceFileWhole(const QString& path, const QByteArray& bytes)
{
    if (FileHolds(path, bytes))
        return true;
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

} // namespace platform
