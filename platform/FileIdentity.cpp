/*
 * Reads a file's identity from one stat call, following links; an empty path or a failed stat
 * gives none.
 */
#include "FileIdentity.h"

#include <QFile>
#include <sys/stat.h>

namespace platform {

std::optional<FileIdentity> FileIdentityOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                        qint64(st.st_mtim.tv_nsec)};
}

} // namespace platform
