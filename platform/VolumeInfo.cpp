#include "VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/statvfs.h>

namespace platform {

namespace {

constexpr qint64 kMaxMountTable = 8 * 1024 * 1024;

// Mount points in mountinfo escape blanks, tabs, newlines and backslashes as \ooo.
QString UnescapeOctal(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

bool HasOption(const QByteArray& options, const char* option)
{
    for (const QByteArray& o : options.split(','))
        if (o == option)
            return true;
    return false;
}

bool IsNetworkType(const QString& fsType)
{
    static const QStringList kTypes = {
        QStringLiteral("nfs"),  QStringLiteral("nfs4"),   QStringLiteral("cifs"),      QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("9p"),    QStringLiteral("ceph"),      QStringLiteral("glusterfs"),
        QStringLiteral("afs"),  QStringLiteral("fuse.sshfs"), QStringLiteral("davfs"), QStringLiteral("fuse.rclone"),
    };
    return kTypes.contains(fsType);
}

// The sysfs folder of the whole disk that holds a mount's block device, found by its
// major:minor numbers or, for file systems that report none (btrfs), by the device name;
// empty when neither leads to one.
QString DiskOfMount(const QByteArray& majorMinor, const QString& device)
{
    QString dev = QFileInfo(QStringLiteral("/sys/dev/block/") + QString::fromLatin1(majorMinor)).canonicalFilePath();
    if (dev.isEmpty() && device.startsWith(QLatin1String("/dev/")))
        dev = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    if (dev.isEmpty())
        return dev;
    if (QFileInfo::exists(dev + QStringLiteral("/partition")))
        dev = QFileInfo(dev).path();
    return dev;
}

QByteArray ReadSysValue(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
}

bool IsRemovableDisk(const QString& disk)
{
    if (disk.isEmpty())
        return false;
    if (ReadSysValue(disk + QStringLiteral("/removable")) == "1")
        return true;
    // Built-in card readers report the card's disk as fixed; the card itself says it is one.
    return QFileInfo(disk).fileName().startsWith(QLatin1String("mmcblk"))
           && ReadSysValue(disk + QStringLiteral("/device/type")) == "SD";
}

// Absolute path with symbolic links of its existing part resolved.
QString ResolvedPath(const QString& path)
{
    QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString existing = clean;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            rest = existing.mid(1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
            existing = QStringLiteral("/");
            break;
        }
        rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing.truncate(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    if (rest.isEmpty())
        return canonical;
    return canonical.endsWith(QLatin1Char('/')) ? canonical + rest : canonical + QLatin1Char('/') + rest;
}

bool Holds(const QString& mountPoint, const QString& path)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

std::optional<MountInfo> CSystemVolumeInfo::MountOf(const QString& path) const
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (path.isEmpty() || !table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = table.read(kMaxMountTable);
    const QString target = ResolvedPath(path);

    std::optional<MountInfo> best;
    QByteArray bestMajorMinor;
    QByteArray rootMajorMinor;
    QString rootDevice;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 6 || dash < 6 || dash + 2 >= f.size())
            continue;
        const QString mountPoint = UnescapeOctal(f[4]);
        if (mountPoint == QLatin1String("/")) {
            rootMajorMinor = f[2];
            rootDevice = UnescapeOctal(f[dash + 2]);
        }
        if (!Holds(mountPoint, target))
            continue;
        // The longest mount point holds the path; of equal ones the last mounted covers the rest.
        if (best && mountPoint.size() < best->mountPoint.size())
            continue;
        MountInfo m;
        m.mountPoint = mountPoint;
        m.fsType = QString::fromUtf8(f[dash + 1]);
        m.device = UnescapeOctal(f[dash + 2]);
        m.readOnly = HasOption(f[5], "ro") || (dash + 3 < f.size() && HasOption(f[dash + 3], "ro"));
        m.network = IsNetworkType(m.fsType);
        m.optical = m.fsType == QLatin1String("iso9660") || m.fsType == QLatin1String("udf")
                    || m.device.startsWith(QLatin1String("/dev/sr"));
        best = m;
        bestMajorMinor = f[2];
    }
    if (best && !best->network) {
        const QString disk = DiskOfMount(bestMajorMinor, best->device);
        best->removable = IsRemovableDisk(disk);
        best->systemDisk = best->mountPoint == QLatin1String("/")
                           || (!disk.isEmpty() && disk == DiskOfMount(rootMajorMinor, rootDevice));
    }
    return best;
}

bool CSystemVolumeInfo::IsQueryable(const MountInfo& mount) const
{
    struct statvfs st {};
    return ::statvfs(QFile::encodeName(mount.mountPoint).constData(), &st) == 0;
}

const IVolumeInfo& SystemVolumeInfo()
{
    static const CSystemVolumeInfo info;
    return info;
}

} // namespace platform
