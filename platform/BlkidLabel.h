#pragma once
// A file system's label read from its block device with libblkid (needs read access to the
// device, which ordinary users seldom have; udisks2 answers for them).

#include <QString>
#include <optional>

namespace platform {

// The label of the file system on `device` (empty when it has none); nothing when the device
// cannot be read or holds no known file system.
std::optional<QString> ReadBlkidLabel(const QString& device);

} // namespace platform
