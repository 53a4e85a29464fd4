#pragma once
// The card formatter's device actions where udisks2 does not answer and the program runs as
// root: the kernel's umount and mount calls, mkfs.fat and fatlabel run from argument vectors.
// Only a device whose every mount is on a removable drive, and on no disk of the running
// system, is touched; the card goes back to the folder it was mounted on.

#include "CCardFormatter.h"

#include <QMap>
#include <QSet>

namespace platform {
class IVolumeInfo;
}

namespace sdcard {

class CDirectFormatSystem : public IFormatSystem {
public:
    explicit CDirectFormatSystem(const platform::IVolumeInfo& volumes);

    // A card this object has unmounted, and that this user may open for writing.
    bool CanWriteDevice(const QString& device) const override;
    // Unmounts every mount of the device, the deepest first; remembers where it was mounted
    // (each time: the same device holds card after card).
    platform::VolumeResult Unmount(const QString& device) override;
    // Mounts the card again where it was, as the file system it holds now (a format that failed
    // or was cancelled before it wrote leaves the one it had); the folder is made when it has
    // gone. Refused when another file system is mounted on that folder now, or when what the
    // card holds cannot be told.
    QString Mount(const QString& device, QString* error) override;
    // Formatting without writing the device needs udisks2: always refused here.
    platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                      const std::function<bool(int)>& progress) override;
    // fatlabel on the unmounted card.
    platform::VolumeResult SetLabel(const QString& device, const QString& label) override;
    platform::ProcessResult Run(const QString& program, const QStringList& args) override;

protected:
    // The kernel's calls; a test replaces them, so that nothing is mounted there.
    virtual platform::VolumeResult UnmountFolder(const QString& mountPoint);
    virtual platform::VolumeResult MountFolder(const QString& device, const QString& fsType, const QString& mountPoint);
    // The type of the file system on the device now; nothing when it cannot be told.
    virtual std::optional<QString> FileSystemType(const QString& device) const;

private:
    const platform::IVolumeInfo& m_volumes;
    QSet<QString> m_cards;                // devices seen mounted on a removable drive only
    QMap<QString, QString> m_mountPoints; // device → where it was last unmounted from
};

} // namespace sdcard
