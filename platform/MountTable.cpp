/*
 * Turns mountinfo text into mount entries and classifies each mount by its type and the sysfs
 * tree. ReadMountTable reads the file up to a cap and passes the bytes to ParseMountTable, which
 * keeps one MountEntry per well-formed line. ClassifyMount takes one entry with the whole table:
 * network and optical come from the type and device name, while removable and system disk come
 * from resolving the entry's block device, and the root mount's, to whole-disk folders under
 * sysRoot.
 */
#include "MountTable.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

constexpr qint64 kMaxMountTable = 8 * 1024 * 1024;

// Mount points in mountinfo escape blanks, tabs, newlines and backslashes as \ooo.
QString UnescapeOctal(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash needs three more bytes after it; otherwise, or when they are not octal
        // digits, it is copied as is. Example: "a\040b" becomes "a b".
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
    // Each comma-separated item must match exactly, so "ro" is found in "ro,relatime" but not in
    // "errors=remount-ro".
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
QString DiskOfMount(const QString& sysRoot, const QByteArray& majorMinor, const QString& device)
{
    // Example: "8:17" resolves to a folder ending in sda/sda1, which holds a partition file, so
    // its parent folder sda is returned.
    QString dev = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + QString::fromLatin1(majorMinor)).canonicalFilePath();
    if (dev.isEmpty() && device.startsWith(QLatin1String("/dev/")))
        dev = QFileInfo(sysRoot + QStringLiteral("/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    if (dev.isEmpty())
        return dev;
    if (QFileInfo::exists(dev + QStringLiteral("/partition")))
        dev = QFileInfo(dev).path();
    return dev;
}

QByteArray ReadSysValue(const QString& path)
{
    QFile f(path);
    // Returns empty when the file cannot be opened, which IsRemovableDisk treats as not removable.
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

} // namespace

std::vector<MountEntry> ParseMountTable(const QByteArray& text)
{
    std::vector<MountEntry> table;
    for (const QByteArray& line : text.split('\n')) {
        // Field 2 is major:minor, 4 the mount point and 5 the mount options, then optional fields
        // up to "-", followed by type, source and super options. The empty piece after the last
        // newline fails the check and is skipped.
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 6 || dash < 6 || dash + 2 >= f.size())
            continue;
        MountEntry e;
        e.mountPoint = UnescapeOctal(f[4]);
        e.majorMinor = f[2];
        e.fsType = QString::fromUtf8(f[dash + 1]);
        e.device = UnescapeOctal(f[dash + 2]);
        // The mount is read-only if either its own options or the super options list "ro".
        e.readOnly = HasOption(f[5], "ro") || (dash + 3 < f.size() && HasOption(f[dash + 3], "ro"));
        table.push_back(std::move(e));
    }
    return table;
}

std::vector<MountEntry> ReadMountTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Kernel tables report no size; read until the end.
    QByteArray text;
    // Each read asks only for what is left below the cap, and an empty chunk ends the loop.
    while (text.size() < kMaxMountTable) {
        const QByteArray chunk = file.read(kMaxMountTable - text.size());
        if (chunk.isEmpty())
            break;
        text += chunk;
    }
    return ParseMountTable(text);
}

MountInfo ClassifyMount(const MountEntry& entry, const std::vector<MountEntry>& table, const QString& sysRoot)
{
    MountInfo m;
    m.mountPoint = entry.mountPoint;
    m.device = entry.device;
    m.fsType = entry.fsType;
    m.readOnly = entry.readOnly;
    m.network = IsNetworkType(m.fsType);
    m.optical = m.fsType == QLatin1String("iso9660") || m.fsType == QLatin1String("udf")
                || m.device.startsWith(QLatin1String("/dev/sr"));
    // Network mounts skip the sysfs lookups, so removable and systemDisk keep their defaults.
    if (m.network)
        return m;
    // The file system last mounted on "/" is the one in use.
    const MountEntry* root = nullptr;
    // There is no break, so a later "/" entry replaces an earlier one.
    for (const MountEntry& e : table)
        if (e.mountPoint == QLatin1String("/"))
            root = &e;
    const QString disk = DiskOfMount(sysRoot, entry.majorMinor, entry.device);
    m.removable = IsRemovableDisk(disk);
    // A mount on "/" always counts; any other counts only when its own disk is known and equals
    // the root mount's disk.
    m.systemDisk = m.mountPoint == QLatin1String("/")
                   || (root && !disk.isEmpty() && disk == DiskOfMount(sysRoot, root->majorMinor, root->device));
    return m;
}

} // namespace platform
