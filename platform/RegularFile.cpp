#include "RegularFile.h"

#include "PathPresence.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenRegularFile(const QString& path, QString* error, qint64* size)
{
    // errno is set last: building the text may change it.
    auto fail = [&](int e) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2")
                         .arg(path, e != 0 ? QString::fromLocal8Bit(std::strerror(e)) : NotRegularFileWords());
        errno = e;
        return -1;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(0);
    }
    if (size)
        *size = qint64(st.st_size);
    // Blocking again. F_SETFL sets only the status flags (append, async, direct, no-atime,
    // non-blocking), and of these the open above set only O_NONBLOCK: all of them cleared is
    // O_NONBLOCK cleared, without asking for the flags first (a search opens hundreds of files).
    if (::fcntl(fd, F_SETFL, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(e);
    }
    return fd;
}

bool ReadFully(int fd, qint64 offset, void* out, qint64 size)
{
    auto* at = static_cast<char*>(out);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, at + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = 0; // the file ended first
            return false;
        }
        done += got;
    }
    return true;
}

QString ReadFailureText(int savedErrno)
{
    return savedErrno == 0 ? QStringLiteral("the file ended early")
                           : QString::fromLocal8Bit(std::strerror(savedErrno));
}

bool OpenRegularFile(QFile& file, const QString& path, QString* error, QIODevice::OpenMode mode)
{
    const int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

qsizetype ReadUntilFull(int fd, QByteArray& into, int* error)
{
    qsizetype got = 0;
    *error = 0;
    while (got < into.size()) {
        const ssize_t n = ::read(fd, into.data() + got, static_cast<size_t>(into.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            *error = errno;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, QString* error)
{
    QFile file;
    if (!OpenRegularFile(file, path, error))
        return std::nullopt;
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("Cannot read %1: larger than %2 bytes").arg(path).arg(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

bool IsRegularFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace platform
