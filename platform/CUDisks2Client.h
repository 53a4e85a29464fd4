#pragma once
// udisks2 over D-Bus: labels of block devices, and unmounting and ejecting a drive. Every
// call blocks the calling thread until udisks2 answers.

#include "VolumeInfo.h"

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace platform {

class CUDisks2Client {
public:
    // The system bus unless a test hands in a bus of its own.
    CUDisks2Client();
    explicit CUDisks2Client(const QDBusConnection& bus);

    // Empty when udisks2 is on the bus (running or startable on demand), else why not.
    QString Unavailable() const;

    // IdLabel of the block device `device` (/dev/sdb1); nothing when udisks2 does not know it.
    std::optional<QString> Label(const QString& device) const;

    // Unmounts each mounted file system of the drive that holds the file system mounted at
    // `mountPoint`, then ejects the drive, or powers it off when it offers no eject (a card
    // in a built-in reader offers neither: unmounting is all). Stops at the first failure. A
    // drive udisks2 does not call removable, or that holds "/", is refused untouched.
    VolumeResult UnmountAndEject(const QString& mountPoint) const;

private:
    QDBusConnection m_bus;
};

} // namespace platform
