/*
 * Builds a VolumeIdentity from a mount and compares two of them. VolumeIdentityOfPath asks the
 * IVolumeInfo for the mount that holds a path, then VolumeIdentityOf copies that mount's device
 * and folder and reads the file system's identity at that moment.
 */
#include "VolumeIdentity.h"

namespace platform {

VolumeIdentity VolumeIdentityOf(const IVolumeInfo& volumes, const MountInfo& mount)
{
    VolumeIdentity identity;
    identity.mountPoint = mount.mountPoint;
    // Trailing slashes are dropped but one character is kept, so "/media/card//" becomes
    // "/media/card" and "/" stays "/".
    while (identity.mountPoint.size() > 1 && identity.mountPoint.endsWith(QLatin1Char('/')))
        identity.mountPoint.chop(1);
    identity.device = mount.device;
    identity.fileSystemId = volumes.FileSystemId(mount.device);
    return identity;
}

bool SameFileSystem(const VolumeIdentity& a, const VolumeIdentity& b)
{
    if (a.fileSystemId && b.fileSystemId)
        return *a.fileSystemId == *b.fileSystemId;
    if (a.fileSystemId || b.fileSystemId)
        return false;
    // Only reached when neither identity was read.
    return a.device == b.device && a.mountPoint == b.mountPoint;
}

std::optional<VolumeIdentity> VolumeIdentityOfPath(const IVolumeInfo& volumes, const QString& path)
{
    const std::optional<MountInfo> mount = volumes.MountOf(path);
    if (!mount)
        return std::nullopt;
    return VolumeIdentityOf(volumes, *mount);
}

} // namespace platform
