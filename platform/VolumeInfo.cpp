/*
 * Answers volume questions from the running system, rereading the mount table at each call rather
 * than caching it. Each Sources field that is left empty selects a system read: the constructor
 * fills empty paths with the system defaults, and an empty function means the real query is made.
 * Labels and identities try several readers in turn and stop at the first that answers.
 */
#include "VolumeInfo.h"

#include "BlkidLabel.h"
#include "CUDisks2Client.h"
#include "MountTable.h"
#include "UdevFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// Absolute path with symbolic links of its existing part resolved.
QString ResolvedPath(const QString& path)
{
    // A relative path is made absolute against the current folder. Trailing components that do not
    // exist are moved into `rest`, so canonicalFilePath, which gives nothing for a missing path,
    // resolves the part that exists. Example: with only /media/card present, "/media/card/new/x"
    // leaves existing "/media/card" and rest "new/x".
    QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString existing = clean;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // The first component is missing too: "/nope" gives rest "nope" under "/".
        if (slash <= 0) {
            rest = existing.mid(1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
            existing = QStringLiteral("/");
            break;
        }
        rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing.truncate(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    // A path that exists but cannot be canonicalized is used as it is.
    if (canonical.isEmpty())
        canonical = existing;
    if (rest.isEmpty())
        return canonical;
    // The root already ends with a slash, so no "//" is formed.
    return canonical.endsWith(QLatin1Char('/')) ? canonical + rest : canonical + QLatin1Char('/') + rest;
}

// "/" holds every absolute path; any other mount point holds itself and what lies below a
// separator, so "/media/card" does not hold "/media/card2".
bool Holds(const QString& mountPoint, const QString& path)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

CSystemVolumeInfo::CSystemVolumeInfo() : CSystemVolumeInfo(Sources{}) {}

// Only the path fields get defaults; the function fields stay empty and so choose the system's own
// readers.
CSystemVolumeInfo::CSystemVolumeInfo(Sources sources) : m_sources(std::move(sources))
{
    if (m_sources.mountInfo.isEmpty())
        m_sources.mountInfo = QLatin1String(kMountInfoPath);
    if (m_sources.sysRoot.isEmpty())
        m_sources.sysRoot = QLatin1String(kSysRoot);
    if (m_sources.udevData.isEmpty())
        m_sources.udevData = QLatin1String(kUdevDataRoot);
    if (m_sources.diskLinks.isEmpty())
        m_sources.diskLinks = QLatin1String(kDiskLinksRoot);
}

std::optional<MountInfo> CSystemVolumeInfo::MountOf(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const std::vector<MountEntry> table = ReadMountTable(m_sources.mountInfo);
    const QString target = ResolvedPath(path);
    const MountEntry* best = nullptr;
    for (const MountEntry& e : table) {
        // The longest mount point holds the path; of equal ones the last mounted covers the rest.
        if (Holds(e.mountPoint, target) && (!best || e.mountPoint.size() >= best->mountPoint.size()))
            best = &e;
    }
    if (!best)
        return std::nullopt;
    // The entry is classified with the whole table and the sysfs root at hand.
    return ClassifyMount(*best, table, m_sources.sysRoot);
}

bool CSystemVolumeInfo::IsQueryable(const MountInfo& mount) const
{
    struct statvfs st {};
    // Success means the file system answered; a missing medium or an unreachable share makes
    // statvfs fail.
    return ::statvfs(QFile::encodeName(mount.mountPoint).constData(), &st) == 0;
}

std::vector<MountInfo> CSystemVolumeInfo::Mounts() const
{
    const std::vector<MountEntry> table = ReadMountTable(m_sources.mountInfo);
    std::vector<MountInfo> mounts;
    mounts.reserve(table.size());
    for (const MountEntry& e : table)
        mounts.push_back(ClassifyMount(e, table, m_sources.sysRoot));
    return mounts;
}

std::optional<QString> CSystemVolumeInfo::Label(const MountInfo& mount) const
{
    // An injected reader answers alone, even when it gives nothing.
    if (m_sources.label)
        return m_sources.label(mount);
    // Only block devices under /dev are looked up; network sources and other pseudo sources have
    // no label here.
    if (!mount.device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    // udisks2 answers for every user; reading the device itself usually needs root; udev
    // publishes the label for every user where neither answers (no udisks2 on the desktop).
    const CUDisks2Client udisks;
    // udisks2 is asked only when Unavailable() reports nothing; when it gives no label, libblkid
    // and then udev are tried.
    if (udisks.Unavailable().isEmpty()) {
        if (std::optional<QString> label = udisks.Label(mount.device))
            return label;
    }
    if (std::optional<QString> label = ReadBlkidLabel(mount.device))
        return label;
    return ReadUdevLabel(mount.device, m_sources.udevData, m_sources.diskLinks);
}

LabelFault CSystemVolumeInfo::WhyNoLabel(const MountInfo& mount) const
{
    // Nothing can be told for an injected reader or a source that is not a block device.
    if (m_sources.label || !mount.device.startsWith(QLatin1String("/dev/")))
        return LabelFault::Unknown;
    // The device is opened only to learn whether this user may read it and is closed at once.
    // EACCES or EPERM gives NoAccess; any other failure gives Unknown; a successful open means the
    // device is readable, so the missing label is put down to no known file system.
    const int fd = ::open(QFile::encodeName(mount.device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? LabelFault::NoAccess : LabelFault::Unknown;
    ::close(fd);
    return LabelFault::NoFileSystem;
}

std::optional<QString> CSystemVolumeInfo::FileSystemId(const QString& device) const
{
    return ReadFileSystemId(m_sources, device);
}

IVolumeInfo::FileSystemIdReader CSystemVolumeInfo::FileSystemIdRead() const
{
    // The lambda holds a copy of the sources and calls a static function, so it keeps working
    // after this object is gone.
    return [sources = m_sources](const QString& device) { return ReadFileSystemId(sources, device); };
}

std::optional<QString> CSystemVolumeInfo::ReadFileSystemId(const Sources& sources, const QString& device)
{
    std::optional<QString> id;
    if (sources.fileSystemId) {
        // An injected reader replaces all three system readers.
        id = sources.fileSystemId(device);
    } else if (device.startsWith(QLatin1String("/dev/"))) {
        // The device itself tells what is in the reader this moment; udev's database holds what
        // it read there at the last change of medium, for every user; udisks2 repeats it.
        id = ReadBlkidFileSystemId(device);
        if (!id)
            id = ReadUdevFileSystemId(device, sources.udevData, sources.diskLinks);
        if (!id) {
            const CUDisks2Client udisks;
            if (udisks.Unavailable().isEmpty())
                id = udisks.FileSystemId(device);
        }
    }
    // Blank or whitespace-only answers count as nothing; the rest are brought to one form so ids
    // from different readers compare equal.
    if (!id || id->trimmed().isEmpty())
        return std::nullopt;
    return CanonicalFileSystemId(*id);
}

bool PathOnMount(const QString& path, const QString& mountPoint)
{
    if (path.isEmpty() || mountPoint.isEmpty())
        return false;
    const QString mount = QDir::cleanPath(mountPoint);
    const QString cleaned = QDir::cleanPath(path);
    // A mount point of "/" already ends with the separator and is used as the prefix as it is; any
    // other gets one added, so "/media/card" does not match "/media/card2".
    return cleaned == mount || cleaned.startsWith(mount.endsWith(QLatin1Char('/')) ? mount : mount + QLatin1Char('/'));
}

QString CanonicalFileSystemId(const QString& id)
{
    // Eight hex digits with or without a dash are taken as a volume serial: "1a2b3c4d" becomes
    // "1A2B-3C4D".
    static const QRegularExpression serial(QStringLiteral("^([0-9A-Fa-f]{4})-?([0-9A-Fa-f]{4})$"));
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const QString trimmed = id.trimmed();
    if (const QRegularExpressionMatch m = serial.match(trimmed); m.hasMatch())
        return (m.captured(1) + QLatin1Char('-') + m.captured(2)).toUpper();
    if (uuid.match(trimmed).hasMatch())
        return trimmed.toLower();
    // Anything else keeps its case and is only trimmed.
    return trimmed;
}

std::optional<VolumeSpace> CSystemVolumeInfo::Space(const QString& mountPoint) const
{
    return m_sources.space ? m_sources.space(mountPoint) : StatvfsSpace(mountPoint);
}

std::optional<quint64> CSystemVolumeInfo::DeviceBytes(const QString& device) const
{
    // sysfs gives the size in 512-byte units whatever the device's sector size.
    if (!device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    // The device node is resolved first, so a symbolic link to it leads to the kernel's name for
    // the block device; a device that does not exist gives an empty name and nothing.
    const QString name = QFileInfo(device).canonicalFilePath().section(QLatin1Char('/'), -1);
    QFile file(m_sources.sysRoot + QStringLiteral("/class/block/") + name + QStringLiteral("/size"));
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const quint64 sectors = QString::fromLatin1(file.readAll()).trimmed().toULongLong(&ok);
    if (!ok || sectors == 0)
        return std::nullopt;
    // Example: 62333952 units give 31914983424 bytes. A size of zero, such as a reader with no
    // card, was refused above.
    return sectors * 512;
}

QStringList CSystemVolumeInfo::OtherPartitions(const QString& device) const
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    const QString resolved = QFileInfo(device).canonicalFilePath();
    // When the node cannot be resolved, the name as given is used.
    const QString name = (resolved.isEmpty() ? device : resolved).section(QLatin1Char('/'), -1);
    // sysfs keeps a disk's partitions as folders of the disk's folder, each with a partition file.
    const QString self = QFileInfo(m_sources.sysRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
    // No partition file means `device` is a whole disk, which has no other partitions.
    if (name.isEmpty() || self.isEmpty() || !QFileInfo::exists(self + QStringLiteral("/partition")))
        return {};
    const QDir disk(QFileInfo(self).path());
    QStringList others;
    // Entries are listed sorted by name; folders of the disk that have no partition file are not
    // partitions and are skipped.
    for (const QString& entry : disk.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry != name && QFileInfo::exists(disk.filePath(entry) + QStringLiteral("/partition")))
            others << QStringLiteral("/dev/") + entry;
    }
    return others;
}

VolumeResult CSystemVolumeInfo::Eject(const QString& mountPoint) const
{
    // A new udisks2 client is made for each request.
    return CUDisks2Client().UnmountAndEject(mountPoint);
}

std::optional<VolumeSpace> StatvfsSpace(const QString& mountPoint)
{
    struct statvfs st {};
    if (mountPoint.isEmpty() || ::statvfs(QFile::encodeName(mountPoint).constData(), &st) != 0)
        return std::nullopt;
    // The block counts are in units of f_frsize; f_bsize is used where f_frsize is zero. f_bavail
    // counts only the blocks available to unprivileged users.
    const quint64 unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    return VolumeSpace{quint64(st.f_bavail) * unit, quint64(st.f_blocks) * unit};
}

const IVolumeInfo& SystemVolumeInfo()
{
    // Built with the default sources on first use; the language makes that first construction
    // thread-safe.
    static const CSystemVolumeInfo info;
    return info;
}

} // namespace platform
