#include "CompanionMask.h"

#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFileInfo>

bool LoadCompanionMask(const QString& recordingPath, std::array<uint8_t, 1024>& mask)
{
    const QFileInfo recording(recordingPath);
    const QString name = recording.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    if (base.isEmpty())
        return false;

    // Names are compared here rather than given to a wildcard filter: a recording's name may
    // hold characters that a filter would read as wildcards. Only the last match in name order
    // is read, since its values are the ones that count.
    const QDir folder = recording.dir();
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        if (!file->startsWith(base, Qt::CaseInsensitive) || !file->endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)
            || file->size() < base.size() + 4)
            continue;
        mask.fill(0);
        if (!platform::GetPrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), mask.data(), mask.size(),
                                               folder.filePath(*file)))
            mask.fill(0);
        return true;
    }
    return false;
}
