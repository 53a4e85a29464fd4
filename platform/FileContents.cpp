#include "FileContents.h"

#include "PathPresence.h"
#include "RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The files compared are a few KB; a larger one is known by size and time alone.
constexpr qint64 kMaxHashedBytes = qint64(16) << 20;

// The bytes of the regular file `native` (at most `limit`), or nothing with the errno of the
// open or read that failed in `error` (EINVAL for a file of another kind, EFBIG for a larger one).
std::optional<QByteArray> ReadWhole(const QByteArray& native, qint64 limit, bool noFollow, int* error)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        *error = errno;
        return std::nullopt;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    *error = !stated ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (*error != 0) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    const qsizetype got = ReadUntilFull(fd, bytes, error);
    ::close(fd);
    if (*error == 0 && got > limit)
        *error = EFBIG;
    if (*error != 0)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

} // namespace

std::vector<FileContent> FileContentsOf(const QString& folder, const QStringList& names, Links links)
{
    std::vector<FileContent> contents;
    const QDir dir(folder);
    for (const QString& name : names) {
        FileContent file;
        file.name = name;
        const QString path = dir.filePath(name);
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        if (links == Links::Refuse && ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            file.state = 2;
        } else if (::stat(native.constData(), &st) != 0) {
            // Only a file that is not there is missing; one that could not be looked at is not.
            const int error = errno;
            file.state = PresenceOfError(error) == Presence::NotThere ? 0 : 2;
            file.error = file.state == 2 ? error : 0;
        } else if (!S_ISREG(st.st_mode)) {
            file.state = 2;
        } else {
            file.state = 1;
            file.size = st.st_size;
            file.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            if (st.st_size <= kMaxHashedBytes) {
                int error = 0;
                if (const std::optional<QByteArray> bytes = ReadWhole(native, kMaxHashedBytes, links == Links::Refuse, &error)) {
                    file.hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
                } else {
                    // A file that could not be read is told as such, never as changed.
                    file.state = 2;
                    file.error = error == EINVAL || error == EFBIG || error == ELOOP ? 0 : error;
                }
            }
        }
        contents.push_back(std::move(file));
    }
    return contents;
}

} // namespace platform
