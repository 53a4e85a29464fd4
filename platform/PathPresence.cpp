#include "PathPresence.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

PathLook Failed(int error)
{
    PathLook look;
    look.presence = PresenceOfError(error);
    look.error = error;
    return look;
}

} // namespace

Presence PresenceOfError(int error)
{
    if (error == 0)
        return Presence::There;
    return error == ENOENT || error == ENOTDIR ? Presence::NotThere : Presence::Unreadable;
}

PathLook LookAtPath(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Failed(errno);
    PathLook look;
    look.presence = Presence::There;
    look.folder = S_ISDIR(st.st_mode);
    look.regularFile = S_ISREG(st.st_mode);
    look.size = qint64(st.st_size);
    return look;
}

FolderListing ListFolder(const QString& folder)
{
    FolderListing listing;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        listing.error = errno;
        listing.presence = PresenceOfError(listing.error);
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // readdir gives no entry at the end and on an error alike; errno tells them apart.
            listing.error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        listing.names << QFile::decodeName(name);
        listing.kinds << (entry->d_type == DT_DIR   ? EntryKind::Folder
                          : entry->d_type == DT_REG ? EntryKind::File
                          : entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ? EntryKind::Unknown
                                                    : EntryKind::Other);
    }
    ::closedir(dir);
    // The folder was opened, so a later error is never "not there": it stopped the listing.
    listing.presence = listing.error == 0 ? Presence::There : Presence::Unreadable;
    return listing;
}

namespace {

PathLook LinkLook()
{
    PathLook look = Failed(ELOOP);
    look.presence = Presence::Unreadable;
    look.link = true;
    return look;
}

bool IsLink(const QByteArray& native)
{
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

PathLook LookAtPathUnfollowed(const QString& path)
{
    return IsLink(QFile::encodeName(path)) ? LinkLook() : LookAtPath(path);
}

PathLook LookAtFileContent(const QString& path, Links links)
{
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so a pipe under the name is not waited on; it is refused below unread.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW gives ELOOP for a link at the name itself, as for a loop further up.
        if (error == ELOOP && links == Links::Refuse && IsLink(native))
            return LinkLook();
        return Failed(error);
    }
    struct stat st {};
    PathLook look;
    if (::fstat(fd, &st) != 0) {
        look = Failed(errno);
    } else if (S_ISDIR(st.st_mode)) {
        look = Failed(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        look = Failed(EINVAL);
        look.otherKind = true;
    } else {
        // The first bytes: a worn card opens a file and fails at its data.
        char first[512];
        ssize_t got;
        do
            got = ::pread(fd, first, sizeof first, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            look = Failed(errno);
            // An error while reading is never "not there", whatever its number.
            look.presence = Presence::Unreadable;
        } else {
            look.presence = Presence::There;
            look.regularFile = true;
            look.size = qint64(st.st_size);
        }
    }
    ::close(fd);
    return look;
}

QString LookWords(const PathLook& look)
{
    if (look.presence == Presence::There)
        return {};
    if (look.link)
        return LinkWords();
    if (look.otherKind)
        return NotRegularFileWords();
    return QString::fromLocal8Bit(std::strerror(look.error));
}

QString NotRegularFileWords()
{
    return QStringLiteral("not a regular file");
}

QString LinkWords()
{
    return QStringLiteral("a symbolic link: nothing is read or written through it");
}

} // namespace platform
