#pragma once
// udisks2 over D-Bus: labels of block devices, unmounting and ejecting a drive, and the card
// preparation's mount, unmount, relabel and format. Every call blocks the calling thread until
// udisks2 answers (a format until its job has ended).

#include "VolumeInfo.h"

#include <QDBusConnection>
#include <QString>
#include <functional>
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
    // IdUUID of the block device `device`: its file system's UUID or volume serial; nothing
    // when udisks2 does not know the device or tells none.
    std::optional<QString> FileSystemId(const QString& device) const;

    // Unmounts each mounted file system of the drive that holds the file system mounted at
    // `mountPoint`, then ejects the drive, or powers it off when it offers no eject (a card
    // in a built-in reader offers neither: unmounting is all). Stops at the first failure. A
    // drive udisks2 does not call removable, or that holds "/", is refused untouched. Without
    // udisks2 on the bus the result says so (serviceMissing).
    VolumeResult UnmountAndEject(const QString& mountPoint) const;

    // The file system on the block device `device` (/dev/sdb1). Unmount passes when it is not
    // mounted; Mount gives its mount point (the present one when it is mounted already), or
    // empty with the reason in `error`.
    VolumeResult Unmount(const QString& device) const;
    QString Mount(const QString& device, QString* error) const;
    // Relabels the file system; udisks2 refuses while a FAT file system is mounted.
    VolumeResult SetLabel(const QString& device, const QString& label) const;
    // Block.Format of `device` to `type` with `label`, zeroed first when `erase`. While the job
    // runs, `progress` gets its percent about five times a second (when the job tells one) and
    // cancels the job by returning false. Formatting, relabelling and unmounting refuse a device
    // on a drive udisks2 does not call removable, or on the disk that holds "/", untouched.
    VolumeResult Format(const QString& device, const QString& type, const QString& label, bool erase,
                        const std::function<bool(int)>& progress) const;

private:
    QDBusConnection m_bus;
};

} // namespace platform
