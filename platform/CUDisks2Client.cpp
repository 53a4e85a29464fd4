/*
 * Drives udisks2 over the system D-Bus with blocking calls. Each operation first fetches the whole
 * managed-object tree into an Objects snapshot of blocks, drives and jobs. It then finds its block
 * by device path, or its drive by mount point, refuses fixed drives, and calls a Filesystem, Block
 * or Drive method on the object found. Format instead sends an asynchronous call and, until the
 * answer comes, polls the job objects to report progress and to cancel when asked. Mount first
 * waits for a freshly made file system to be listed. All of this blocks the calling thread, and
 * Mount and Format sleep between polls.
 */
#include "CUDisks2Client.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QStringList>
#include <QThread>
#include <limits>
#include <vector>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kJob = QStringLiteral("org.freedesktop.UDisks2.Job");
// Bound on the read-only calls: the object list, the activatable names and a job's Cancel.
constexpr int kQueryTimeoutMs = 25000;
// Unmounting flushes what is still cached for the card, which can take a while.
constexpr int kActionTimeoutMs = 300000;
// A full format zeroes the whole card first: it ends when the job ends.
constexpr int kNoTimeout = std::numeric_limits<int>::max();
// Pause between polls, used by Format while its job runs and by Mount while it waits for a new
// file system.
constexpr int kJobPollMs = 200;
// With kJobPollMs, Mount sleeps at most 25 × 200 ms = 5 s, plus the time of each query, before
// giving up on a new file system.
constexpr int kNewFilesystemTries = 25;

// One object with the Block interface. Its mount points are read only when the object also has the
// Filesystem interface, so a block without a file system always has none.
struct Block {
    QString path;
    QString device;
    QString drive;
    QString label;
    QString uuid;
    bool filesystem = false;
    QStringList mountPoints;
};

struct Drive {
    QString path;
    bool removable = false; // by udisks2's reckoning: removable media, flash cards, hot-plug buses
    bool ejectable = false;
    bool canPowerOff = false;
};

// A udisks2 job. Format matches it to its block through the object paths in `objects`.
struct Job {
    QString path;
    QStringList objects;  // the object paths it works on
    double progress = 0;  // 0 to 1
    bool progressValid = false;
};

// One snapshot of udisks2's objects. When `error` is set, the lists are empty.
struct Objects {
    std::vector<Block> blocks;
    std::vector<Drive> drives;
    std::vector<Job> jobs;
    QString error;

    // The first block with exactly this device path; the pointer lives only as long as this
    // snapshot.
    const Block* BlockOf(const QString& device) const
    {
        for (const Block& b : blocks)
            if (b.device == device)
                return &b;
        return nullptr;
    }

    // A fixed disk, the disk the system runs from, or a drive udisks2 does not list.
    bool IsFixed(const QString& drive) const
    {
        // An empty path or "/" means the block names no drive, and such a block counts as fixed.
        if (drive.isEmpty() || drive == QLatin1String("/"))
            return true;
        // A drive with any block mounted at "/" is fixed, whatever udisks2 says about whether it
        // is removable.
        for (const Block& b : blocks)
            if (b.drive == drive && b.mountPoints.contains(QStringLiteral("/")))
                return true;
        for (const Drive& d : drives)
            if (d.path == drive)
                return !d.removable;
        // A drive that udisks2 does not list counts as fixed, so every operation refuses it.
        return true;
    }
};

// udisks2 writes paths as byte arrays with a closing NUL.
QString PathBytes(const QByteArray& bytes)
{
    // Cuts at the first NUL; bytes without one are taken whole.
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromLocal8Bit(nul < 0 ? bytes : bytes.left(nul));
}

// Object paths may arrive still marshalled as a D-Bus argument or already turned into a list; both
// are read.
QStringList ObjectPathList(const QVariant& value)
{
    QStringList paths;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusObjectPath path;
            arg >> path;
            paths << path.path();
        }
        arg.endArray();
    } else {
        for (const QDBusObjectPath& path : qvariant_cast<QList<QDBusObjectPath>>(value))
            paths << path.path();
    }
    return paths;
}

// Mount points arrive as an array of byte arrays. A value that is not a marshalled argument yields
// no paths.
QStringList PathList(const QVariant& value)
{
    QStringList paths;
    if (!value.canConvert<QDBusArgument>())
        return paths;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QByteArray bytes;
        arg >> bytes;
        paths << PathBytes(bytes);
    }
    arg.endArray();
    return paths;
}

// Falls back to the error name when the reply carries no message text.
QString ErrorText(const QDBusMessage& reply)
{
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

QDBusMessage Call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    // ObjectManager calls take no arguments. The UDisks2 methods called through here take an
    // options dictionary, which is sent empty.
    if (interface != QLatin1String("org.freedesktop.DBus.ObjectManager"))
        message << QVariantMap();
    return bus.call(message, QDBus::Block, timeoutMs);
}

Objects ManagedObjects(const QDBusConnection& bus)
{
    Objects objects;
    const QDBusMessage reply =
        Call(bus, kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"),
             kQueryTimeoutMs);
    // A failed call, a reply without arguments, or a reply of another shape leaves every list
    // empty and records why in `error`.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || !reply.arguments().first().canConvert<QDBusArgument>()) {
        objects.error = reply.type() == QDBusMessage::ErrorMessage ? ErrorText(reply)
                                                                    : QStringLiteral("udisks2 gave no object list");
        return objects;
    }
    // The reply maps each object path to its interfaces and each interface to its properties.
    // Every begin needs its matching end in this order, or the reader loses its place in the
    // following entries.
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    arg.beginMap();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        arg.beginMapEntry();
        arg >> path;
        QMap<QString, QVariantMap> interfaces;
        arg.beginMap();
        while (!arg.atEnd()) {
            QString name;
            QVariantMap props;
            arg.beginMapEntry();
            arg >> name >> props;
            arg.endMapEntry();
            interfaces.insert(name, props);
        }
        arg.endMap();
        arg.endMapEntry();

        // One object may carry several of the Block, Drive and Job interfaces, so each is checked
        // on its own.
        if (interfaces.contains(kBlock)) {
            const QVariantMap& b = interfaces[kBlock];
            Block block;
            block.path = path.path();
            block.device = PathBytes(b.value(QStringLiteral("Device")).toByteArray());
            block.drive = qvariant_cast<QDBusObjectPath>(b.value(QStringLiteral("Drive"))).path();
            block.label = b.value(QStringLiteral("IdLabel")).toString();
            block.uuid = b.value(QStringLiteral("IdUUID")).toString();
            block.filesystem = interfaces.contains(kFilesystem);
            if (block.filesystem)
                block.mountPoints = PathList(interfaces[kFilesystem].value(QStringLiteral("MountPoints")));
            objects.blocks.push_back(block);
        }
        if (interfaces.contains(kDrive)) {
            const QVariantMap& d = interfaces[kDrive];
            objects.drives.push_back({path.path(), d.value(QStringLiteral("Removable")).toBool(),
                                      d.value(QStringLiteral("Ejectable")).toBool(),
                                      d.value(QStringLiteral("CanPowerOff")).toBool()});
        }
        if (interfaces.contains(kJob)) {
            const QVariantMap& j = interfaces[kJob];
            objects.jobs.push_back({path.path(), ObjectPathList(j.value(QStringLiteral("Objects"))),
                                    j.value(QStringLiteral("Progress")).toDouble(),
                                    j.value(QStringLiteral("ProgressValid")).toBool()});
        }
    }
    arg.endMap();
    return objects;
}

} // namespace

CUDisks2Client::CUDisks2Client() : m_bus(QDBusConnection::systemBus()) {}

CUDisks2Client::CUDisks2Client(const QDBusConnection& bus) : m_bus(bus) {}

// Empty when udisks2 is running, or when the bus can start it on demand; otherwise the reason it
// cannot be used.
QString CUDisks2Client::Unavailable() const
{
    const QString missing = QStringLiteral("udisks2 is not available on the system bus");
    if (!m_bus.isConnected() || !m_bus.interface())
        return QStringLiteral("The system bus cannot be reached");
    // A registered name settles it at once. Otherwise the bus is asked whether it could activate
    // the service on the first call.
    if (m_bus.interface()->isServiceRegistered(kService).value())
        return QString();
    const QDBusMessage reply = m_bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")),
        QDBus::Block, kQueryTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toStringList().contains(kService))
        return QString();
    return missing;
}

// Nothing when no listed block has this device path, which includes udisks2 failing to list its
// objects. A block without a label yields an empty string.
std::optional<QString> CUDisks2Client::Label(const QString& device) const
{
    const Objects objects = ManagedObjects(m_bus);
    for (const Block& b : objects.blocks)
        if (b.device == device)
            return b.label;
    return std::nullopt;
}

// Nothing also when udisks2 knows the block but reports an empty UUID.
std::optional<QString> CUDisks2Client::FileSystemId(const QString& device) const
{
    const Objects objects = ManagedObjects(m_bus);
    for (const Block& b : objects.blocks)
        if (b.device == device && !b.uuid.isEmpty())
            return b.uuid;
    return std::nullopt;
}

VolumeResult CUDisks2Client::UnmountAndEject(const QString& mountPoint) const
{
    const QString unavailable = Unavailable();
    if (!unavailable.isEmpty())
        return {false, unavailable, true};
    const Objects objects = ManagedObjects(m_bus);
    if (!objects.error.isEmpty())
        return {false, QStringLiteral("udisks2 cannot list the drives: %1").arg(objects.error)};

    // The drive of the last block mounted at `mountPoint`. It stays empty when none is, and
    // IsFixed then refuses.
    QString drive;
    for (const Block& b : objects.blocks)
        if (b.mountPoints.contains(mountPoint))
            drive = b.drive;
    // Never the disk the system runs from, nor any fixed disk.
    if (objects.IsFixed(drive))
        return {false, QStringLiteral("No removable drive is mounted at %1").arg(mountPoint)};

    // Every mounted file system on the drive is unmounted before the drive is ejected, not only
    // the one at `mountPoint`. The first failure stops the loop and leaves the remaining ones
    // mounted.
    for (const Block& b : objects.blocks) {
        if (b.drive != drive || !b.filesystem || b.mountPoints.isEmpty())
            continue;
        const QDBusMessage reply = Call(m_bus, b.path, kFilesystem, QStringLiteral("Unmount"), kActionTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {false, QStringLiteral("Cannot unmount %1: %2").arg(b.mountPoints.join(QStringLiteral(", ")),
                                                                        ErrorText(reply))};
    }
    for (const Drive& d : objects.drives) {
        if (d.path != drive)
            continue;
        // A drive that can neither eject nor power off is left in place, and the result is still
        // success once it is unmounted.
        if (!d.ejectable && !d.canPowerOff)
            break;
        // Eject is chosen when the drive offers both.
        const QString method = d.ejectable ? QStringLiteral("Eject") : QStringLiteral("PowerOff");
        const QDBusMessage reply = Call(m_bus, d.path, kDrive, method, kActionTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {false, QStringLiteral("The drive was unmounted but cannot be ejected: %1").arg(ErrorText(reply))};
    }
    return {true, QString()};
}

namespace {

// The block device `device` on a removable drive, or the reason why not.
const Block* RemovableBlock(const Objects& objects, const QString& device, QString* error)
{
    // Checked in this order, so a failed listing is reported ahead of an unknown device, and an
    // unknown device ahead of a fixed drive.
    if (!objects.error.isEmpty()) {
        *error = QStringLiteral("udisks2 cannot list the drives: %1").arg(objects.error);
        return nullptr;
    }
    const Block* block = objects.BlockOf(device);
    if (!block) {
        *error = QStringLiteral("udisks2 does not know %1").arg(device);
        return nullptr;
    }
    if (objects.IsFixed(block->drive)) {
        *error = QStringLiteral("%1 is not on a removable drive").arg(device);
        return nullptr;
    }
    return block;
}

} // namespace

VolumeResult CUDisks2Client::Unmount(const QString& device) const
{
    QString error;
    const Objects objects = ManagedObjects(m_bus);
    const Block* block = RemovableBlock(objects, device, &error);
    if (!block)
        return {false, error};
    // A block without a file system, or one not mounted, counts as already unmounted.
    if (!block->filesystem || block->mountPoints.isEmpty())
        return {true, QString()};
    const QDBusMessage reply = Call(m_bus, block->path, kFilesystem, QStringLiteral("Unmount"), kActionTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {false, QStringLiteral("Cannot unmount %1: %2").arg(device, ErrorText(reply))};
    return {true, QString()};
}

// Returns a mount point, the existing one if the file system is already mounted. On failure it
// returns empty and writes the reason into `error` when that is given.
QString CUDisks2Client::Mount(const QString& device, QString* error) const
{
    Objects objects = ManagedObjects(m_bus);
    // A file system made on the device by another program shows once udev has looked again.
    for (int tries = 0; tries < kNewFilesystemTries; ++tries) {
        // The wait ends when the block shows a file system. It also ends at once when the listing
        // fails or the device is unknown, so only a known block without a file system is waited
        // for.
        const Block* block = objects.BlockOf(device);
        if (!objects.error.isEmpty() || !block || block->filesystem)
            break;
        QThread::msleep(kJobPollMs);
        objects = ManagedObjects(m_bus);
    }
    const Block* block = objects.BlockOf(device);
    QString why;
    if (!objects.error.isEmpty())
        why = QStringLiteral("udisks2 cannot list the drives: %1").arg(objects.error);
    else if (!block || !block->filesystem)
        why = QStringLiteral("udisks2 knows no file system on %1").arg(device);
    else if (!block->mountPoints.isEmpty())
        return block->mountPoints.first();
    // An empty `why` here means the block has a file system and no mount point.
    if (why.isEmpty()) {
        const QDBusMessage reply = Call(m_bus, block->path, kFilesystem, QStringLiteral("Mount"), kActionTimeoutMs);
        // udisks2's Mount answers with the mount point it chose; an empty answer counts as a
        // failure.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && !reply.arguments().first().toString().isEmpty())
            return reply.arguments().first().toString();
        why = QStringLiteral("Cannot mount %1: %2").arg(device, ErrorText(reply));
    }
    if (error)
        *error = why;
    return QString();
}

VolumeResult CUDisks2Client::SetLabel(const QString& device, const QString& label) const
{
    QString error;
    const Objects objects = ManagedObjects(m_bus);
    const Block* block = RemovableBlock(objects, device, &error);
    if (!block)
        return {false, error};
    QDBusMessage message = QDBusMessage::createMethodCall(kService, block->path, kFilesystem, QStringLiteral("SetLabel"));
    // SetLabel takes the label before the options dictionary, so the message is built here rather
    // than through Call.
    message << label << QVariantMap();
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, kActionTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {false, QStringLiteral("Cannot set the label of %1: %2").arg(device, ErrorText(reply))};
    return {true, QString()};
}

VolumeResult CUDisks2Client::Format(const QString& device, const QString& type, const QString& label, bool erase,
                                    const std::function<bool(int)>& progress) const
{
    QString error;
    const Objects objects = ManagedObjects(m_bus);
    const Block* block = RemovableBlock(objects, device, &error);
    if (!block)
        return {false, error};
    // Jobs list the block by this object path, so the polling loop matches them against it.
    const QString blockPath = block->path;
    QVariantMap options{{QStringLiteral("label"), label}};
    // With "zero", udisks2 overwrites the whole device before making the file system, which is the
    // long full format.
    if (erase)
        options.insert(QStringLiteral("erase"), QStringLiteral("zero"));
    QDBusMessage message = QDBusMessage::createMethodCall(kService, blockPath, kBlock, QStringLiteral("Format"));
    message << type << options;
    // udisks2 answers when the job has ended; meanwhile its job object tells the progress.
    QDBusPendingCall pending = m_bus.asyncCall(message, kNoTimeout);
    bool cancelled = false;
    while (!pending.isFinished()) {
        QThread::msleep(kJobPollMs);
        // After a cancel, or when there is no callback, the loop only waits and no longer reads
        // the job list.
        if (cancelled || !progress)
            continue;
        // Uses the first job that lists this block and reports valid progress. The fraction
        // becomes a percentage, so 0.374 is reported as 37.
        for (const Job& job : ManagedObjects(m_bus).jobs) {
            if (!job.objects.contains(blockPath) || !job.progressValid)
                continue;
            // A false return from the callback cancels the job once. The pending call then ends
            // with an error, which is reported as a cancellation.
            if (!progress(int(job.progress * 100))) {
                Call(m_bus, job.path, kJob, QStringLiteral("Cancel"), kQueryTimeoutMs);
                cancelled = true;
            }
            break;
        }
    }
    pending.waitForFinished();
    const QDBusMessage reply = pending.reply();
    // A successful reply counts as success even after a cancel request, when the job had already
    // finished.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {false, cancelled ? QStringLiteral("The format of %1 was cancelled").arg(device)
                                 : QStringLiteral("Cannot format %1: %2").arg(device, ErrorText(reply))};
    return {true, QString()};
}

} // namespace platform
