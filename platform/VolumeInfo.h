#pragma once
// Mounted file systems, asked by path: where a folder lives and what kind of medium holds it.
// Code that decides by volume takes an IVolumeInfo, so tests hand it a fake.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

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

struct VolumeSpace {
    quint64 freeBytes = 0;  // available to this user
    quint64 totalBytes = 0;
};

// Why a file system's label could not be read.
enum class LabelFault {
    Unknown,
    NoAccess,     // this user may not read the device, and no service tells its label
    NoFileSystem, // the device can be read but holds no file system that is known
};

struct VolumeResult {
    bool ok = false;
    QString error; // why not, when not ok
    bool serviceMissing = false; // udisks2 could not be reached: nothing was tried
};

class IVolumeInfo {
public:
    virtual ~IVolumeInfo() = default;
    // The mount that holds `path` (which need not exist); empty when no mount does.
    virtual std::optional<MountInfo> MountOf(const QString& path) const = 0;
    // Whether the file system of a mount answers (medium present, share reachable).
    virtual bool IsQueryable(const MountInfo& mount) const = 0;

    // Every mounted file system, in the order it was mounted. A source that only answers
    // for paths lists none.
    virtual std::vector<MountInfo> Mounts() const { return {}; }
    // The file system's label (empty when it has none); nothing when it cannot be read.
    virtual std::optional<QString> Label(const MountInfo& mount) const { return std::nullopt; }
    // Why Label gives nothing for `mount`, as far as can be told.
    virtual LabelFault WhyNoLabel(const MountInfo& mount) const { return LabelFault::Unknown; }
    // Free and total bytes of the file system mounted at `mountPoint`; nothing when the
    // query fails.
    virtual std::optional<VolumeSpace> Space(const QString& mountPoint) const { return std::nullopt; }
    // The identity of the file system on the block device `device` (/dev/sdb1), read from the
    // device now: its UUID, a FAT file system's volume serial (CanonicalFileSystemId's form,
    // whichever source gave it); nothing when it cannot be read.
    // A card put into the reader in another's place has another (VolumeIdentity).
    virtual std::optional<QString> FileSystemId(const QString& device) const { return std::nullopt; }
    // FileSystemId as a read that holds what it needs, for a thread that may end after this
    // object. The default asks this object, which must then outlive the read.
    using FileSystemIdReader = std::function<std::optional<QString>(const QString& device)>;
    virtual FileSystemIdReader FileSystemIdRead() const
    {
        return [this](const QString& device) { return FileSystemId(device); };
    }
    // Size in bytes of the block device `device` (/dev/sdb1); nothing when it cannot be read.
    virtual std::optional<quint64> DeviceBytes(const QString& device) const { return std::nullopt; }
    // The other partitions of the disk that holds the partition `device` (/dev/sdb2 beside
    // /dev/sdb1), in the disk's order; none for a whole disk, a disk's only partition, or when
    // the system does not tell.
    virtual QStringList OtherPartitions(const QString& device) const { return {}; }
    // Unmounts every file system of the drive that holds `mountPoint`, then ejects the drive
    // (or powers it off where it cannot be ejected). Fails with the reason when a file system
    // is busy or a request is refused; nothing is tried after a failure.
    virtual VolumeResult Eject(const QString& mountPoint) const
    {
        return {false, QStringLiteral("Ejecting is not supported here")};
    }
};

// The running system's mounts, read from mountinfo at each question, with the removable
// flag from sysfs (an SD card counts in a built-in reader too) and the system-disk flag for
// mounts on the disk of the root file system. Labels come from udisks2, else from libblkid
// (the device itself, which ordinary users seldom may read), else from what udev published
// for every user. File system identities come from libblkid where the device can be read
// (what is on it now), else from udev's database (no bus round trip, and there where udisks2
// is not running), else from udisks2 (which holds udev's word, for systems that hide /run/udev).
// Sizes from statvfs; ejecting goes through udisks2.
class CSystemVolumeInfo : public IVolumeInfo {
public:
    struct Sources {
        QString mountInfo;   // empty: the process's own table
        QString sysRoot;     // empty: /sys
        QString udevData;    // empty: /run/udev/data
        QString diskLinks;   // empty: /dev/disk (by-label, by-uuid)
        std::function<std::optional<QString>(const MountInfo&)> label;   // empty: udisks2, libblkid, udev
        std::function<std::optional<QString>(const QString&)> fileSystemId; // empty: libblkid, udev, udisks2
        std::function<std::optional<VolumeSpace>(const QString&)> space; // empty: statvfs
    };

    CSystemVolumeInfo();
    explicit CSystemVolumeInfo(Sources sources);

    std::optional<MountInfo> MountOf(const QString& path) const override;
    bool IsQueryable(const MountInfo& mount) const override;
    std::vector<MountInfo> Mounts() const override;
    std::optional<QString> Label(const MountInfo& mount) const override;
    LabelFault WhyNoLabel(const MountInfo& mount) const override;
    std::optional<VolumeSpace> Space(const QString& mountPoint) const override;
    std::optional<QString> FileSystemId(const QString& device) const override;
    FileSystemIdReader FileSystemIdRead() const override;
    std::optional<quint64> DeviceBytes(const QString& device) const override;
    QStringList OtherPartitions(const QString& device) const override;
    VolumeResult Eject(const QString& mountPoint) const override;

private:
    static std::optional<QString> ReadFileSystemId(const Sources& sources, const QString& device);

    Sources m_sources;
};

// A file system identity in one form whatever gave it: a FAT or exFAT volume serial as blkid
// writes it ("1A2B-3C4D", upper case, with the dash), a UUID in lower case, anything else as given.
QString CanonicalFileSystemId(const QString& id);

// Free and total bytes from statvfs; nothing when it fails.
std::optional<VolumeSpace> StatvfsSpace(const QString& mountPoint);

// Whether `path` is `mountPoint` or lies below it, by their names alone (no file system is asked):
// two cards whose paths share a first letter are different cards. An empty one never matches.
bool PathOnMount(const QString& path, const QString& mountPoint);

// One shared instance of the system's volume information.
const IVolumeInfo& SystemVolumeInfo();

} // namespace platform
