/*
 * Checks in a fixed order whether a folder can take saved files, asking the volume interface which
 * mount holds the path and whether it answers.
 */
#include "SaveFolder.h"

#include <QFileInfo>

int IsUnusableSaveFolder(const QString& path, bool checkIfMissing, const platform::IVolumeInfo& volumes)
{
    if (path.isEmpty())
        return 1;
    // A missing folder gets past this only when checkIfMissing is set, and is then judged by what
    // MountOf reports for its path.
    if (!QFileInfo(path).isDir() && !checkIfMissing)
        return 1;
    const auto mount = volumes.MountOf(path);
    if (!mount)
        return 1;
    if (mount->removable || mount->network)
        return volumes.IsQueryable(*mount) ? 0 : 1;
    if (mount->optical && mount->readOnly)
        return 1;
    return 0;
}
