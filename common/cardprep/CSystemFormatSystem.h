#pragma once
// The card formatter's device actions on this machine: udisks2 whenever it answers; where it
// does not and the program runs as root, the direct way (the kernel's umount and mount,
// mkfs.fat, fatlabel). Anyone else is told before anything is done that udisks2 is needed.
// The way is chosen again at each Unavailable(), which the card preparation asks first.

#include "CCardFormatter.h"
#include "platform/CUDisks2Client.h"

#include <QDBusConnection>
#include <memory>

namespace platform {
class IVolumeInfo;
}

namespace sdcard {

class CSystemFormatSystem : public IFormatSystem {
public:
    // The system bus and the process's own rights.
    explicit CSystemFormatSystem(const platform::IVolumeInfo& volumes);
    // A test hands in its bus, the udisks2 and direct ways, and whether it counts as root.
    CSystemFormatSystem(const QDBusConnection& bus, std::unique_ptr<IFormatSystem> udisks,
                        std::unique_ptr<IFormatSystem> direct, bool root);

    QString Unavailable() override;
    // The way in use: udisks2 or the direct one; none before Unavailable() found one.
    const IFormatSystem* Way() const { return m_way; }
    const IFormatSystem* UDisksWay() const { return m_udisks.get(); }
    const IFormatSystem* DirectWay() const { return m_direct.get(); }

    bool CanWriteDevice(const QString& device) const override;
    platform::VolumeResult Unmount(const QString& device) override;
    QString Mount(const QString& device, QString* error) override;
    platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                      const std::function<bool(int)>& progress) override;
    platform::VolumeResult SetLabel(const QString& device, const QString& label) override;
    platform::ProcessResult Run(const QString& program, const QStringList& args) override;
    std::shared_ptr<void> KeepAwake() override;

private:
    IFormatSystem* Current();

    QDBusConnection m_bus;
    platform::CUDisks2Client m_client;
    std::unique_ptr<IFormatSystem> m_udisks;
    std::unique_ptr<IFormatSystem> m_direct;
    bool m_root = false;
    IFormatSystem* m_way = nullptr;
};

} // namespace sdcard
