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

// The folder itself, links resolved, so a link on one volume into another counts as the other.
QString WhereItLies(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

bool IsRejectedSelection(const QString& path, int mode, const platform::IVolumeInfo& volumes)
{
    if (mode != 0)
        return IsRejectedRemovable(path, volumes);
    if (!IsExistingFolder(path))
        return true;
    const auto mount = volumes.MountOf(WhereItLies(path));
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
    const auto mount = volumes.MountOf(WhereItLies(path));
    return !mount || !mount->removable || mount->systemDisk || !volumes.IsQueryable(*mount);
}

QString ResolveShortcut(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return info.symLinkTarget();
    return path;
}
