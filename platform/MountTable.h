#pragma once
// The kernel's table of mounted file systems (mountinfo) and what sysfs says about the disks
// under them. Both roots are parameters so tests can hand in trees of their own.

#include "VolumeInfo.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {

struct MountEntry {
    QString mountPoint;
    QString device;
    QString fsType;
    QByteArray majorMinor; // "8:17"
    bool readOnly = false;
};

inline constexpr const char* kMountInfoPath = "/proc/self/mountinfo";
inline constexpr const char* kSysRoot = "/sys";

// The lines of a mountinfo text in their order; malformed lines are skipped.
std::vector<MountEntry> ParseMountTable(const QByteArray& text);
// Reads and parses the table at `path` (at most 8 MiB); empty when it cannot be read.
std::vector<MountEntry> ReadMountTable(const QString& path);

// The entry's mount with its kind: network and optical from the type, removable and system
// disk from the sysfs tree at `sysRoot`. `table` is the whole table the entry came from (the
// system disk is the disk of the mount on "/").
MountInfo ClassifyMount(const MountEntry& entry, const std::vector<MountEntry>& table, const QString& sysRoot);

} // namespace platform
