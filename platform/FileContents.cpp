#include "FileContents.h"

#include "PathPresence.h"
#include "RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace platform {

namespace {

// The files compared are a few KB; a larger one is known by size and time alone.
constexpr qint64 kMaxHashedBytes = qint64(16) << 20;

} // namespace

std::vector<FileContent> FileContentsOf(const QString& folder, const QStringList& names)
{
    std::vector<FileContent> contents;
    const QDir dir(folder);
    for (const QString& name : names) {
        FileContent file;
        file.name = name;
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            // Only a file that is not there is missing; one that could not be looked at is not.
            file.state = PresenceOfError(errno) == Presence::NotThere ? 0 : 2;
        } else if (!S_ISREG(st.st_mode)) {
            file.state = 2;
        } else {
            file.state = 1;
            file.size = st.st_size;
            file.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            if (st.st_size <= kMaxHashedBytes) {
                if (const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxHashedBytes))
                    file.hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
                else
                    file.state = 2;
            }
        }
        contents.push_back(std::move(file));
    }
    return contents;
}

} // namespace platform
