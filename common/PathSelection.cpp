#include "PathSelection.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Typed paths are taken only as absolute ones: the program's working folder means nothing to
// the user.
bool IsExistingFolder(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

} // namespace

bool IsRejectedSelection(const QString& path, int mode, const platform::IVolumeInfo& volumes)
{
    if (mode != 0)
        return IsRejectedRemovable(path, volumes);
    if (!IsExistingFolder(path))
        return true;
    const auto mount = volumes.MountOf(path);
    if (!mount)
        return true;
    if (mount->removable || mount->network || mount->optical)
        return !volumes.IsQueryable(*mount);
    return false;
}

bool IsRejectedRemovable(const QString& path, const platform::IVolumeInfo& volumes)
{
    if (!IsExistingFolder(path))
        return true;
    const auto mount = volumes.MountOf(path);
    return !mount || !mount->removable || mount->systemDisk || !volumes.IsQueryable(*mount);
}

QString ResolveShortcut(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return info.symLinkTarget();
    return path;
}
