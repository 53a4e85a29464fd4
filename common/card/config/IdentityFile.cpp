#include "IdentityFile.h"

#include "CConfigSaveSet.h"


#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxUnits = 255;

} // namespace

std::optional<QString> ReadIdentityFile(const QString& path, platform::PathLook* look)
{
    // Never through a link: what it leads to is not the card's.
    platform::PathLook found = platform::LookAtFileContent(path, platform::Links::Refuse);
    QByteArray bytes;
    if (found.presence == platform::Presence::There) {
        // Opened the same way: a pipe or device under the name never blocks the open.
        int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (fd < 0) {
            found = platform::LookAtFileContent(path, platform::Links::Refuse); // changed in between: as it is now
        } else {
            bytes.resize(kMaxUnits * 2);
            int error = 0;
            const qsizetype got = platform::ReadUntilFull(fd, bytes, &error);
            ::close(fd);
            if (error != 0) {
                // A read that fails is never an empty identifier: a save would delete it.
                found.presence = platform::Presence::Unreadable;
                found.error = error;
            }
            bytes.truncate(got);
        }
    }
    if (look)
        *look = found;
    if (found.presence != platform::Presence::There)
        return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = uchar(bytes[i]);
        const auto high = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : uchar(0);
        const char16_t unit = char16_t(low | (high << 8));
        if (i == 0 && unit == 0xFEFF)
            continue;
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool WriteIdentityFile(const QString& path, const QString& text)
{
    if (text.isEmpty())
        return RemoveCompanionFile(path);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return WriteCompanionFile(path, bytes);
}

QString VehicleIdCopyFile(const QString& configFolder)
{
    return QFileInfo(configFolder).path() + QStringLiteral("/device_info/vehicleid.ini");
}
