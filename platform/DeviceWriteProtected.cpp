/*
 * Tells whether a device refuses writes: a block device's sysfs read-only flag (or its whole
 * disk's, for a partition) is checked first, then, only where this user may write the device, an
 * open for writing is tried and its errno judged.
 */
#include "DeviceWriteProtected.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// An attribute that cannot be opened counts as unset; only a trimmed "1" sets the flag.
bool FlagSet(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8).trimmed() == "1";
}

} // namespace

bool DeviceWriteProtected(const QString& device, QString* why)
{
    const auto protectedBecause = [why](const QString& reason) {
        if (why)
            *why = reason;
        return true;
    };
    if (device.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    if (S_ISBLK(st.st_mode)) {
        // The major:minor link resolves to the device's sysfs folder; for a partition such as
        // sdb1, its parent folder is the disk sdb, whose ro flag a locked card sets.
        const QString sys = QFileInfo(QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev)))
                                .canonicalFilePath();
        // A partition of a locked card: its disk carries the flag.
        if (!sys.isEmpty()
            && (FlagSet(sys + QStringLiteral("/ro"))
                || (QFileInfo::exists(sys + QStringLiteral("/partition")) && FlagSet(QFileInfo(sys).path() + QStringLiteral("/ro")))))
            return protectedBecause(QStringLiteral("%1 is marked read-only").arg(device));
    }
    if (::access(path.constData(), W_OK) != 0)
        return false;  // written through udisks2, which tells its own reason
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Kept before the message is built, since that work may change errno.
    const int error = errno;
    if (error == EROFS || error == EACCES || error == EPERM)
        return protectedBecause(QStringLiteral("%1: %2").arg(device, QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

} // namespace platform
