#pragma once
// Mounted file systems, asked by path: where a folder lives and what kind of medium holds it.
// Code that decides by volume takes an IVolumeInfo, so tests hand it a fake.

#include <QString>
#include <optional>

namespace platform {

struct MountInfo {
    QString mountPoint;
    QString device;  // the mount's source, such as /dev/sdb1 or server:/share
    QString fsType;  // vfat, ext4, nfs, iso9660, udf, ...
    bool readOnly = false;
    bool removable = false;   // a medium that can leave the machine: USB drive, SD card in any reader
    bool systemDisk = false;  // on the disk that holds the running system (never offered for formatting)
    bool network = false;
    bool optical = false;
};

class IVolumeInfo {
public:
    virtual ~IVolumeInfo() = default;
    // The mount that holds `path` (which need not exist); empty when no mount does.
    virtual std::optional<MountInfo> MountOf(const QString& path) const = 0;
    // Whether the file system of a mount answers (medium present, share reachable).
    virtual bool IsQueryable(const MountInfo& mount) const = 0;
};

// The running system's mounts, read from /proc/self/mountinfo at each question, with the
// removable flag from sysfs (an SD card counts in a built-in reader too) and the system-disk
// flag for mounts on the disk of the root file system.
class CSystemVolumeInfo : public IVolumeInfo {
public:
    std::optional<MountInfo> MountOf(const QString& path) const override;
    bool IsQueryable(const MountInfo& mount) const override;
};

// One shared instance of the system's volume information.
const IVolumeInfo& SystemVolumeInfo();

} // namespace platform
