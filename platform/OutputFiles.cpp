#include "OutputFiles.h"

#include "Folders.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The temporaries' form: ".<final name>" kMarker, kRandomLength letters or digits, kEnd.
constexpr char kMarker[] = ".~rltmp-";
constexpr char kEnd[] = ".tmp";
constexpr qsizetype kRandomLength = 6;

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

namespace {

// The final name as its temporary carries it: whole where the temporary's name stays within
// the file systems' limit, else shortened before its extension, so that every final name that
// fits gets a temporary that fits, and a clean-up still tells by the extension whose it is.
QString NameInTemporary(const QString& finalName)
{
    const qsizetype room = qsizetype(NAME_MAX) - 1 - qsizetype(sizeof kMarker - 1) - kRandomLength - qsizetype(sizeof kEnd - 1);
    auto fits = [room](const QString& name) { return QFile::encodeName(name).size() <= room; };
    if (fits(finalName))
        return finalName;
    const qsizetype dot = finalName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && finalName.size() - dot <= 16 ? finalName.mid(dot) : QString();
    QString stem = finalName.chopped(extension.size());
    while (!stem.isEmpty() && !fits(stem + extension))
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + extension;
}

} // namespace

QString TemporaryPattern(const QString& finalPath)
{
    const QFileInfo info(finalPath);
    return JoinPath(info.path(), QLatin1Char('.') + NameInTemporary(info.fileName()) + QLatin1String(kMarker) +
                                     QStringLiteral("XXXXXX") + QLatin1String(kEnd));
}

QString TemporaryFinalName(const QString& name)
{
    const qsizetype marker = qsizetype(sizeof kMarker - 1), end = qsizetype(sizeof kEnd - 1);
    const qsizetype finalLength = name.size() - 1 - marker - kRandomLength - end;
    if (finalLength < 1 || !name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(kEnd)) ||
        QStringView(name).mid(1 + finalLength, marker) != QLatin1String(kMarker))
        return {};
    for (const QChar c : QStringView(name).mid(1 + finalLength + marker, kRandomLength)) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return {};
    }
    const QString finalName = name.mid(1, finalLength);
    if (finalName == QLatin1String(".") || finalName == QLatin1String("..") || finalName.contains(QLatin1Char('/')))
        return {};
    return finalName;
}

int CreateLockedTemporary(const QString& finalPath, mode_t mode, QString* temporary)
{
    // A final name that cannot be made fails before anything is written under its temporary.
    if (QFile::encodeName(QFileInfo(finalPath).fileName()).size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const QByteArray pattern = QFile::encodeName(TemporaryPattern(finalPath));
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray name = pattern;
        const int fd = ::mkostemps(name.data(), int(sizeof kEnd - 1), O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (mode != 0600 && ::fchmod(fd, mode) != 0) {
            const int saved = errno;
            ::unlink(name.constData());
            ::close(fd);
            errno = saved;
            return -1;
        }
        if (LockCreated(fd, name) >= 0) {
            if (temporary)
                *temporary = QFile::decodeName(name);
            return fd;
        }
    }
    return -1;
}

QStringList RemoveUnlockedTemporaries(const QString& folder, const std::function<bool(const QString& finalName)>& of)
{
    QStringList removed;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString finalName = TemporaryFinalName(name);
        if (finalName.isEmpty() || (of && !of(finalName)))
            continue;
        const QString path = JoinPath(folder, name);
        const QByteArray local = QFile::encodeName(path);
        // O_NONBLOCK: whatever took the name, the open must not wait on it.
        const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP && ::unlink(local.constData()) == 0) // a link under the name, not a run's file
                removed << path;
            continue;
        }
        // A run still writing holds its lock.
        if ((::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && ::unlink(local.constData()) == 0)
            removed << path;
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
    QString name;
    const int fd = CreateLockedTemporary(QFileInfo(path).absoluteFilePath(), 0600, &name);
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

namespace {

// A second name for `path` under a free name of TemporaryPattern's form; false with errno
// set (EPERM on a file system without second names, such as FAT).
bool LinkUnderTemporaryName(const QString& path, QString* name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray from = QFile::encodeName(path);
    const QByteArray pattern = QFile::encodeName(TemporaryPattern(path));
    const qsizetype at = pattern.size() - qsizetype(sizeof kEnd - 1) - kRandomLength;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = pattern;
        for (qsizetype i = 0; i < kRandomLength; ++i)
            candidate[at + i] = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        if (::link(from.constData(), candidate.constData()) == 0) {
            *name = QFile::decodeName(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

bool KeepLockedCopy(const QString& path, QString* kept, int* fd)
{
    *fd = -1;
    if (LinkUnderTemporaryName(path, kept)) {
        // O_NONBLOCK: a pipe under the name must not hold the open.
        *fd = ::open(QFile::encodeName(*kept).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (*fd >= 0)
            ::flock(*fd, LOCK_EX | LOCK_NB); // a file system without locks: kept unlocked
        return true;
    }
    // No second names here (FAT, or a file that may not be linked): its bytes are copied.
    const int in = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int saved = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(in);
        errno = saved;
        return false;
    }
    QString name;
    const int out = CreateLockedTemporary(QFileInfo(path).absoluteFilePath(), 0600, &name);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAllTo(out, QByteArray::fromRawData(buffer.constData(), n))) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fchmod(out, st.st_mode & 07777) == 0 && ::fsync(out) == 0;
    const int saved = errno;
    ::close(in);
    if (!ok) {
        ::unlink(QFile::encodeName(name).constData());
        ::close(out);
        errno = saved;
        return false;
    }
    *kept = name;
    *fd = out;
    return true;
}

QString LinkLeadingOut(const QString& path, const QString& root)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString inside = QFileInfo(root).canonicalFilePath();
    if (!target.isEmpty() && !inside.isEmpty()
        && (target == inside || target.startsWith(inside + QLatin1Char('/'))))
        return {};
    return target.isEmpty() ? FileBehindLink(path) : target;
}

QString FileBehindLink(const QString& path, int* error)
{
    if (error)
        *error = 0;
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (!info.isSymLink())
        return absolute;
    const QString existing = info.canonicalFilePath();
    if (!existing.isEmpty())
        return existing;
    // A link to a file not made yet: the chain is followed by hand to the name it ends in.
    QString current = absolute;
    for (int links = 0; links <= 40; ++links) { // the kernel's own limit in one lookup
        const QByteArray local = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(local.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const QFileInfo last(current);
            const QString folder = QFileInfo(last.path()).canonicalFilePath();
            if (!folder.isEmpty())
                return JoinPath(folder, last.fileName());
            // No such folder: the write fails there, and says so. A loop on the way is told here.
            if (::stat(QFile::encodeName(last.path()).constData(), &st) != 0 && errno == ELOOP)
                break;
            return QDir::cleanPath(current);
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(local.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            if (error)
                *error = n < 0 ? errno : ENAMETOOLONG;
            return absolute;
        }
        target.truncate(n);
        const QString named = QFile::decodeName(target);
        // Joined without cleaning: ".." after a linked folder is the kernel's to resolve.
        current = QDir::isAbsolutePath(named) ? named : QFileInfo(current).path() + QLatin1Char('/') + named;
    }
    if (error)
        *error = ELOOP;
    return absolute;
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
