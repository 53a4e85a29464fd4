#pragma once
// A file system's label and identity as the system's device manager (udev) published them for
// every user: its device database (<dataRoot>/b<major>:<minor>, the device numbers from the
// device node), else the links it makes by label and by UUID (<linksRoot>/by-label,
// <linksRoot>/by-uuid). What `lsblk -o LABEL,UUID` shows without privileges; used where the
// device itself cannot be read and udisks2 is not running.

#include <QString>
#include <optional>

namespace platform {

inline constexpr const char* kUdevDataRoot = "/run/udev/data";
inline constexpr const char* kDiskLinksRoot = "/dev/disk";

// The label of the file system on `device` (empty when it has none); nothing when udev tells
// nothing of a file system there.
std::optional<QString> ReadUdevLabel(const QString& device, const QString& dataRoot, const QString& linksRoot);

// The identity (UUID, volume serial) of the file system on `device`; nothing when udev tells none.
std::optional<QString> ReadUdevFileSystemId(const QString& device, const QString& dataRoot, const QString& linksRoot);

// A udev-encoded name ("MY\x20CARD") as text: each \xNN is the byte NN of its UTF-8.
QString DecodeUdevString(const QString& encoded);

} // namespace platform
