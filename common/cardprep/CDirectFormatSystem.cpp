/*
 * Implements IFormatSystem for a root process with direct kernel mount and umount calls. Unmount
 * records each device it accepts in m_cards and where that device was mounted in m_mountPoints.
 * Mount, SetLabel and CanWriteDevice act only on devices in m_cards, so Unmount must come first,
 * and Mount puts the card back on the recorded folder. The kernel calls and the file-system probe
 * are virtual, so a test can replace them.
 */
#include "CDirectFormatSystem.h"

#include "CardFormatRules.h"
#include "platform/BlkidLabel.h"
#include "platform/VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace sdcard {

CDirectFormatSystem::CDirectFormatSystem(const platform::IVolumeInfo& volumes) : m_volumes(volumes) {}

bool CDirectFormatSystem::CanWriteDevice(const QString& device) const
{
    // access() checks the device node for write permission; a device that Unmount never accepted
    // is refused before that check.
    return m_cards.contains(device) && ::access(QFile::encodeName(device).constData(), W_OK) == 0;
}

platform::VolumeResult CDirectFormatSystem::Unmount(const QString& device)
{
    std::vector<platform::MountInfo> mounts;
    for (const platform::MountInfo& m : m_volumes.Mounts()) {
        // An empty device name matches no mount, so it is refused below.
        if (!device.isEmpty() && m.device == device)
            mounts.push_back(m);
    }
    if (mounts.empty()) {
        if (m_cards.contains(device))
            return {true, {}};  // unmounted already
        return {false, QStringLiteral("%1 is not a mounted card").arg(device)};
    }
    for (const platform::MountInfo& m : mounts) {
        // A single mount on a fixed drive or a system disk refuses the whole device before any of
        // its mounts is taken down.
        if (!m.removable || m.systemDisk)
            return {false, QStringLiteral("%1 is not on a removable card").arg(m.mountPoint)};
    }
    m_cards.insert(device);
    // Where the card in the reader is mounted now: a reader gives the same device to card after
    // card, each at the folder its user chose.
    m_mountPoints[device] = mounts.front().mountPoint;
    // A mount inside another goes first.
    std::sort(mounts.begin(), mounts.end(), [](const platform::MountInfo& a, const platform::MountInfo& b) {
        // Longer paths come first: /media/card/sub (15 characters) is unmounted before /media/card
        // (11), which the kernel refuses as busy while another file system is mounted inside it.
        return a.mountPoint.size() > b.mountPoint.size();
    });
    for (const platform::MountInfo& m : mounts) {
        const platform::VolumeResult r = UnmountFolder(m.mountPoint);
        // The first failure stops the loop; mounts unmounted before it stay unmounted, and the
        // device stays in m_cards.
        if (!r.ok)
            return r;
    }
    return {true, {}};
}

QString CDirectFormatSystem::Mount(const QString& device, QString* error)
{
    // Every failure returns an empty string, so a caller tells failure by an empty result and
    // reads the reason from error when it passed one.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!m_cards.contains(device))
        return fail(QStringLiteral("%1 is not a card this program unmounted").arg(device));
    for (const platform::MountInfo& m : m_volumes.Mounts()) {
        if (m.device == device)
            return m.mountPoint;  // mounted already
    }
    // This is the device's first mount at the time Unmount last ran.
    const QString folder = m_mountPoints.value(device);
    if (folder.isEmpty())
        return fail(QStringLiteral("no folder is known to mount %1 on").arg(device));
    // Never over another file system: what is mounted there stays in sight.
    for (const platform::MountInfo& m : m_volumes.Mounts()) {
        // Paths are cleaned first, so /media/card/ and /media/card count as one folder.
        if (QDir::cleanPath(m.mountPoint) == QDir::cleanPath(folder))
            return fail(QStringLiteral("%1 holds another mounted file system (%2); the card was not mounted over it")
                            .arg(folder, m.device));
    }
    // FAT after mkfs.fat; after a format that failed or was cancelled before it wrote, whatever
    // the card held (a card may carry another file system).
    const std::optional<QString> type = FileSystemType(device);
    // FileSystemType's answer is passed to mount() as the type; without an answer the card stays
    // unmounted.
    if (!type)
        return fail(QStringLiteral("no file system can be found on %1; it was not mounted").arg(device));
    // mkpath succeeds when the folder exists, and when it has gone it makes it together with any
    // missing parents.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const platform::VolumeResult r = MountFolder(device, *type, folder);
    if (!r.ok)
        return fail(r.error);
    return folder;
}

platform::VolumeResult CDirectFormatSystem::FormatVfat(const QString& device, const QString&, bool,
                                                       const std::function<bool(int)>&)
{
    return {false, QStringLiteral("%1 cannot be written by this user, and udisks2 is not running").arg(device)};
}

platform::VolumeResult CDirectFormatSystem::SetLabel(const QString& device, const QString& label)
{
    if (!m_cards.contains(device))
        return {false, QStringLiteral("%1 is not a card this program unmounted").arg(device)};
    const platform::ProcessResult r = Run(SystemProgram(QStringLiteral("fatlabel")), {device, label});
    // The tool counts as failed when it did not start, crashed or returned a nonzero exit code;
    // the error text comes from the process result.
    if (!r.started || r.crashed || r.exitCode != 0)
        return {false, r.error};
    return {true, {}};
}

platform::ProcessResult CDirectFormatSystem::Run(const QString& program, const QStringList& args)
{
    return platform::RunProcessKeepingErrors(program, args);
}

platform::VolumeResult CDirectFormatSystem::UnmountFolder(const QString& mountPoint)
{
    // UMOUNT_NOFOLLOW keeps umount2 from following a symbolic link at the mount point; errno's
    // text goes into the failure.
    if (::umount2(QFile::encodeName(mountPoint).constData(), UMOUNT_NOFOLLOW) != 0)
        return {false, QStringLiteral("%1: %2").arg(mountPoint, QString::fromLocal8Bit(std::strerror(errno)))};
    return {true, {}};
}

platform::VolumeResult CDirectFormatSystem::MountFolder(const QString& device, const QString& fsType,
                                                        const QString& mountPoint)
{
    // As a desktop mounts a card: no programs or devices run from it; a FAT card's names as
    // written, in UTF-8.
    const bool fat = fsType == QLatin1String("vfat");
    // Other file systems get no option string, only the flags, and mount with their defaults.
    const QByteArray options = fat ? QByteArray("shortname=mixed,utf8=1,flush") : QByteArray();
    if (::mount(QFile::encodeName(device).constData(), QFile::encodeName(mountPoint).constData(),
                fsType.toLatin1().constData(), MS_NOSUID | MS_NODEV, fat ? options.constData() : nullptr)
        != 0)
        return {false, QStringLiteral("%1 (%2) on %3: %4")
                           .arg(device, fsType, mountPoint, QString::fromLocal8Bit(std::strerror(errno)))};
    return {true, {}};
}

std::optional<QString> CDirectFormatSystem::FileSystemType(const QString& device) const
{
    return platform::ReadBlkidFileSystemType(device);
}

} // namespace sdcard
