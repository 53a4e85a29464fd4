#include "CCardFingerprint.h"

#include "platform/RegularFile.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>

namespace sdcard {

namespace {

// Larger files are known by size and time alone: the configuration's files are a few KB.
constexpr qint64 kMaxHashedBytes = qint64(16) << 20;

// What the preparation keeps and puts back, and the master marker a save writes beside them.
const char* const kFiles[] = {"config/setting.ini", "config/selfadj.ini", "config/time.ini",  "config/vehicleid.ini",
                              "config/sdid.ini",    "config/version.ini", "config/master.ini", "driver.inf"};

} // namespace

CCardFingerprint CCardFingerprint::Take(const QString& cardRoot)
{
    CCardFingerprint print;
    for (const char* name : kFiles) {
        File file;
        file.name = QLatin1String(name);
        const QString path = cardRoot + QLatin1Char('/') + file.name;
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            file.state = 0;
        } else if (!S_ISREG(st.st_mode)) {
            file.state = 2;
        } else {
            file.state = 1;
            file.size = st.st_size;
            file.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            if (st.st_size <= kMaxHashedBytes) {
                if (const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kMaxHashedBytes))
                    file.hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
                else
                    file.state = 2;
            }
        }
        print.m_files.push_back(file);
    }
    // Any file under media counts, whatever the recorder named it: the walk ends at the first.
    QDirIterator media(cardRoot + QStringLiteral("/media"), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    print.m_recordings = media.hasNext();
    return print;
}

} // namespace sdcard
