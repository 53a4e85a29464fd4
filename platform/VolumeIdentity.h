#pragma once
// A mounted file system known by what it is, not only by where it is: its own identity (the
// UUID, a FAT file system's volume serial) with its device and the folder it is mounted on.
// The same reader at the same folder can hold another card; the identity tells them apart.

#include "VolumeInfo.h"

#include <QString>
#include <optional>

namespace platform {

struct VolumeIdentity {
    QString mountPoint; // without a trailing separator, "/" for the root
    QString device;
    std::optional<QString> fileSystemId; // nothing: it could not be read

    // The same file system at the same place: the same device on the same folder with the
    // same identity.
    bool operator==(const VolumeIdentity& other) const = default;
};

// Whether `a` and `b` are the same file system, wherever each is mounted: the same identity
// where both were read (a card pulled and put back may come back at another folder or
// device); where neither was read, the same device on the same folder, as nothing better is
// known. One read and one not are not known to be the same.
bool SameFileSystem(const VolumeIdentity& a, const VolumeIdentity& b);

// The identity of `mount`, its file system read now.
VolumeIdentity VolumeIdentityOf(const IVolumeInfo& volumes, const MountInfo& mount);
// The identity of the mount that holds `path` now; nothing when no mount holds it.
std::optional<VolumeIdentity> VolumeIdentityOfPath(const IVolumeInfo& volumes, const QString& path);

} // namespace platform
