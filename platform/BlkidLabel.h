#pragma once
// A file system's label and identity read from its block device with libblkid (needs read access to the
// device, which ordinary users seldom have; udisks2 answers for them).

#include <QString>
#include <optional>

namespace platform {

// The label of the file system on `device` (empty when it has none); nothing when the device
// cannot be read or holds no known file system.
std::optional<QString> ReadBlkidLabel(const QString& device);

// The identity of the file system on `device`: its UUID, which for a FAT file system is its
// volume serial ("1A2B-3C4D"); nothing when the device cannot be read or its file system has none.
std::optional<QString> ReadBlkidFileSystemId(const QString& device);

// The type of the file system on `device` as the kernel names it ("vfat", "exfat", "ext4");
// nothing when the device cannot be read or holds no known file system.
std::optional<QString> ReadBlkidFileSystemType(const QString& device);

} // namespace platform
