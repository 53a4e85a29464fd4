#pragma once
// Whether a card's device refuses writes: a write-protected card, not a card the system mounted
// read-only (its device takes writes; mounted again, it can be written). An SD card's lock switch, or a loop device attached
// read-only, sets the kernel's read-only flag: the device still opens for writing, and only the
// first write fails (EPERM). So the flag is read first, then an open for writing tried where
// this user has the right to write the device.

#include <QString>

namespace platform {

// True when the block device (or the whole disk of a partition) is marked read-only, or when
// an open for writing fails with EROFS, EACCES or EPERM although this user may write it. The
// system's words in `why`. A device that does not exist is not write-protected: the format's
// own steps tell that it is gone.
bool DeviceWriteProtected(const QString& device, QString* why = nullptr);

} // namespace platform
