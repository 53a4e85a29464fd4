/*
 * Builds the plain-text lines that name volumes whose label is unknown: where each is mounted and
 * why, followed by a closing hint.
 */
#include "UnidentifiedVolume.h"

#include "common/core/Language.h"

#include <QDir>
#include <QStringList>

QString UnidentifiedVolumeText(const UnidentifiedVolume& volume)
{
    // Any fault other than no access or no file system reads as unknown.
    LangKey why{"Message", "CARDLABELUNKNOWN"};
    if (volume.fault == platform::LabelFault::NoAccess)
        why = LangKey{"Message", "CARDLABELNOACCESS"};
    else if (volume.fault == platform::LabelFault::NoFileSystem)
        why = LangKey{"Message", "CARDLABELNOFILESYSTEM"};
    return GetLangString(LangKey{"Message", "SELECTMEDIAUNIDENTIFIED"}).arg(QDir::toNativeSeparators(volume.mountPoint))
           + QLatin1Char(' ') + GetLangString(why).arg(volume.device);
}

QString UnidentifiedVolumesNote(const std::vector<UnidentifiedVolume>& volumes, const QString& byFolder)
{
    if (volumes.empty())
        return {};
    QStringList lines;
    for (const UnidentifiedVolume& volume : volumes)
        lines << UnidentifiedVolumeText(volume);
    // The hint comes once, after all the volume lines.
    lines << byFolder;
    return lines.join(QLatin1Char('\n'));
}
