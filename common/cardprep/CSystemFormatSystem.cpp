/*
 * Picks one of two formatters for each device action and forwards the call to it. The udisks2 one
 * is used while the udisks2 client reports no reason it is unavailable. Otherwise the direct one
 * is used, when the process counts as root and a direct way was given. Unavailable() makes the
 * choice and stores it in m_way. Every forwarding method except CanWriteDevice goes through
 * Current(), which makes the choice on first need and answers with kNoWay's failure when none is
 * found.
 */
#include "CSystemFormatSystem.h"

#include "CDirectFormatSystem.h"
#include "CUDisks2FormatSystem.h"
#include "platform/SleepInhibitor.h"

#include <QCoreApplication>
#include <unistd.h>

namespace sdcard {

// Root is judged by the effective user id, not the real one.
CSystemFormatSystem::CSystemFormatSystem(const platform::IVolumeInfo& volumes)
    : CSystemFormatSystem(QDBusConnection::systemBus(), nullptr, std::make_unique<CDirectFormatSystem>(volumes),
                          ::geteuid() == 0)
{
}

// A null udisks way is replaced by one on the same bus; a null direct way stays null, which leaves
// only udisks2 to choose.
CSystemFormatSystem::CSystemFormatSystem(const QDBusConnection& bus, std::unique_ptr<IFormatSystem> udisks,
                                         std::unique_ptr<IFormatSystem> direct, bool root)
    : m_bus(bus),
      m_client(bus),
      m_udisks(udisks ? std::move(udisks) : std::make_unique<CUDisks2FormatSystem>(bus)),
      m_direct(std::move(direct)),
      m_root(root)
{
}

QString CSystemFormatSystem::Unavailable()
{
    const QString why = m_client.Unavailable();
    if (why.isEmpty()) {
        m_way = m_udisks.get();
        return {};
    }
    // Reached only when the client gave a reason; that reason is returned only when no direct way
    // can stand in.
    if (m_root && m_direct) {
        m_way = m_direct.get();
        return {};
    }
    m_way = nullptr;
    return why;
}

IFormatSystem* CSystemFormatSystem::Current()
{
    // A way once chosen is kept: Unavailable() is asked again only while none has been found.
    if (!m_way)
        Unavailable();
    return m_way;
}

namespace {

const QString kNoWay = QStringLiteral("udisks2 is not running");

} // namespace

bool CSystemFormatSystem::CanWriteDevice(const QString& device) const
{
    // Reads m_way without choosing one, so this is false before a way has been found.
    return m_way && m_way->CanWriteDevice(device);
}

platform::VolumeResult CSystemFormatSystem::Unmount(const QString& device)
{
    IFormatSystem* way = Current();
    return way ? way->Unmount(device) : platform::VolumeResult{false, kNoWay};
}

QString CSystemFormatSystem::Mount(const QString& device, QString* error)
{
    IFormatSystem* way = Current();
    if (way)
        return way->Mount(device, error);
    if (error)
        *error = kNoWay;
    return {};
}

platform::VolumeResult CSystemFormatSystem::FormatVfat(const QString& device, const QString& label, bool erase,
                                                       const std::function<bool(int)>& progress)
{
    IFormatSystem* way = Current();
    return way ? way->FormatVfat(device, label, erase, progress) : platform::VolumeResult{false, kNoWay};
}

platform::VolumeResult CSystemFormatSystem::SetLabel(const QString& device, const QString& label)
{
    IFormatSystem* way = Current();
    return way ? way->SetLabel(device, label) : platform::VolumeResult{false, kNoWay};
}

platform::ProcessResult CSystemFormatSystem::Run(const QString& program, const QStringList& args)
{
    IFormatSystem* way = Current();
    if (way)
        return way->Run(program, args);
    platform::ProcessResult r;
    r.error = kNoWay;
    return r;
}

std::shared_ptr<void> CSystemFormatSystem::KeepAwake()
{
    if (IFormatSystem* way = Current())
        return way->KeepAwake();
    return nullptr;
}

} // namespace sdcard
