#include "CConfigSnapshot.h"

#include "platform/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Larger files are known by size and time alone: the configuration's files are a few KB, and
// one this size is not read by any page either.
constexpr qint64 kMaxHashedBytes = qint64(16) << 20;

} // namespace

CConfigSnapshot CConfigSnapshot::Take(const QString& settingPath)
{
    CConfigSnapshot snapshot;
    const QDir folder = QFileInfo(settingPath).dir();
    const QString setting = QFileInfo(settingPath).fileName();
    for (const QString& name : {setting, QStringLiteral("selfadj.ini"), QStringLiteral("time.ini"),
                                QStringLiteral("vehicleid.ini"), QStringLiteral("sdid.ini"), QStringLiteral("master.ini")}) {
        File file;
        file.name = name;
        const QString path = folder.filePath(name);
        struct stat st {};
        // Through a link, as the pages read and the save writes.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            file.state = 0;
        } else if (!S_ISREG(st.st_mode)) {
            file.state = 2;
        } else {
            file.state = 1;
            file.size = st.st_size;
            file.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            if (st.st_size <= kMaxHashedBytes) {
                const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kMaxHashedBytes);
                if (bytes)
                    file.hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
                else
                    file.state = 2;
            }
        }
        snapshot.m_files.push_back(file);
    }
    return snapshot;
}
