/*
 * Carries out the card formatter's device actions through a udisks2 client on one bus. Unmount,
 * mount, vfat format and relabel are forwarded to that client, programs run directly as this user,
 * and sleep is held off through the same bus.
 */
#include "CUDisks2FormatSystem.h"

#include "platform/SleepInhibitor.h"

#include <QCoreApplication>
#include <QFile>
#include <unistd.h>

namespace sdcard {

CUDisks2FormatSystem::CUDisks2FormatSystem() : CUDisks2FormatSystem(QDBusConnection::systemBus()) {}

CUDisks2FormatSystem::CUDisks2FormatSystem(const QDBusConnection& bus) : m_bus(bus), m_udisks(bus) {}

bool CUDisks2FormatSystem::CanWriteDevice(const QString& device) const
{
    // access() checks the real user's rights; an empty device is refused before any system call.
    return !device.isEmpty() && ::access(QFile::encodeName(device).constData(), W_OK) == 0;
}

platform::VolumeResult CUDisks2FormatSystem::Unmount(const QString& device)
{
    return m_udisks.Unmount(device);
}

QString CUDisks2FormatSystem::Mount(const QString& device, QString* error)
{
    return m_udisks.Mount(device, error);
}

platform::VolumeResult CUDisks2FormatSystem::FormatVfat(const QString& device, const QString& label, bool erase,
                                                        const std::function<bool(int)>& progress)
{
    return m_udisks.Format(device, QStringLiteral("vfat"), label, erase, progress);
}

platform::VolumeResult CUDisks2FormatSystem::SetLabel(const QString& device, const QString& label)
{
    return m_udisks.SetLabel(device, label);
}

platform::ProcessResult CUDisks2FormatSystem::Run(const QString& program, const QStringList& args)
{
    return platform::RunProcessKeepingErrors(program, args);
}

std::shared_ptr<void> CUDisks2FormatSystem::KeepAwake()
{
    // An application without a name still gives the inhibitor a name to show; the returned handle
    // holds sleep off while it is kept.
    const QString who = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("card format")
                                                                       : QCoreApplication::applicationName();
    return platform::InhibitSleep(m_bus, who, QStringLiteral("Formatting a memory card"));
}

} // namespace sdcard
