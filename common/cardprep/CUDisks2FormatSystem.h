#pragma once
// The card formatter's device actions on a real machine: mkfs.fat through the process runner
// where this user may write to the device, udisks2 for everything else, and logind to keep
// the machine awake while a card is formatted.

#include "CCardFormatter.h"
#include "platform/CUDisks2Client.h"

#include <QDBusConnection>

namespace sdcard {

class CUDisks2FormatSystem : public IFormatSystem {
public:
    // udisks2 and logind on the system bus, unless a test hands in a bus of its own.
    CUDisks2FormatSystem();
    explicit CUDisks2FormatSystem(const QDBusConnection& bus);

    // Whether this user may open the device for writing (root, the disk group).
    bool CanWriteDevice(const QString& device) const override;
    platform::VolumeResult Unmount(const QString& device) override;
    QString Mount(const QString& device, QString* error) override;
    platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                      const std::function<bool(int)>& progress) override;
    platform::VolumeResult SetLabel(const QString& device, const QString& label) override;
    platform::ProcessResult Run(const QString& program, const QStringList& args) override;
    std::shared_ptr<void> KeepAwake() override;

private:
    QDBusConnection m_bus;
    platform::CUDisks2Client m_udisks;
};

} // namespace sdcard
