// A stand-in for udisks2 on a test's private bus: one card drive with two mounted file
// systems and one unmounted, and the system disk. Each call that changes something is
// appended to the log file before it is answered. Unmount, Mount, SetLabel and Format change
// the state later lists show; SetLabel and Format refuse a mounted file system, as udisks2
// does for FAT. A format runs as a job whose progress (25, 50, 75 %) steps on at each object
// list read while it runs; Job.Cancel ends it cancelled. With `logind` the fake also answers
// logind's Inhibit and logs when the inhibitor's descriptor is let go.
//
//   fake_udisks2 <bus address> <log file> [busy-sdb2] [refuse-eject] [no-eject] [format-fail] [logind]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QSocketNotifier>
#include <unistd.h>

using InterfaceMap = QMap<QString, QVariantMap>;
using ObjectMap = QMap<QDBusObjectPath, InterfaceMap>;
Q_DECLARE_METATYPE(InterfaceMap)
Q_DECLARE_METATYPE(ObjectMap)

namespace {

// Every block device, drive and job object lives under this root; main registers it with SubPath,
// so calls to any child path reach the same handler.
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");

// udisks2 exposes device paths and mount points as NUL-terminated byte arrays, so a zero byte is
// appended: "/dev/sdb1" becomes 10 bytes.
QByteArray Bytes(const QString& path)
{
    return path.toUtf8() + '\0';
}

// Answers calls on every path under kRoot, keyed by the last path segment ("sdb2" for
// .../block_devices/sdb2). State lives in per-name maps that Objects() turns into a fresh snapshot
// on each read.
class FakeUDisks2 : public QDBusVirtualObject {
public:
    // sdb3 gets an empty list, so it starts unmounted; sdb has no entry. Only sda1 and sdb1 get a
    // UUID; the others report an empty one through value().
    FakeUDisks2(QString log, QStringList options) : m_log(std::move(log)), m_options(std::move(options))
    {
        m_mounts[QStringLiteral("sda1")] = QStringList{QStringLiteral("/")};
        m_mounts[QStringLiteral("sdb1")] = QStringList{QStringLiteral("/media/u/VUDAR")};
        m_mounts[QStringLiteral("sdb2")] = QStringList{QStringLiteral("/media/u/DATA"), QStringLiteral("/mnt/data")};
        m_mounts[QStringLiteral("sdb3")] = QStringList();
        m_labels[QStringLiteral("sdb1")] = QStringLiteral("VUDAR");
        m_labels[QStringLiteral("sdb2")] = QStringLiteral("DATA");
        m_labels[QStringLiteral("sdb3")] = QStringLiteral("SPARE");
        m_uuids[QStringLiteral("sda1")] = QStringLiteral("0b5e1d2c-6f1a-4c8e-9d3b-2a7f5e4c1b00");
        m_uuids[QStringLiteral("sdb1")] = QStringLiteral("1A2B-3C4D");
    }

    QString introspect(const QString&) const override { return QString(); }

    // Dispatch looks at the member name only, not the interface; returning false leaves a call
    // unhandled for QtDBus to deal with.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        // The last path component, e.g. "sdb2"; a call on the root object itself gives "UDisks2".
        const QString name = m.path().section(QLatin1Char('/'), -1);
        const QString member = m.member();
        if (member == QLatin1String("GetManagedObjects")) {
            // The job ends at the first read after its last step was shown.
            if (m_job.type() != QDBusMessage::InvalidMessage && m_step >= 3) {
                // Trace: Format sets step 0; read 1 shows 0.25 and makes it 1, read 2 shows 0.5,
                // read 3 shows 0.75 and makes it 3; read 4 ends the job here.
                const bool fail = m_options.contains(QLatin1String("format-fail"));
                Log(fail ? QStringLiteral("Job failed") : QStringLiteral("Job done"));
                // Only a successful format applies the requested label; a failed one leaves the
                // old label in place.
                if (!fail)
                    m_labels[m_jobBlock] = m_jobLabel;
                // The delayed Format caller is answered before this read's own reply goes out.
                bus.send(fail ? m_job.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                                       QStringLiteral("Error wiping device: Input/output error"))
                              : m_job.createReply());
                // An invalid message marks "no job", which drops the job object from Objects() and
                // stops the step count.
                m_job = QDBusMessage();
            }
            // Built after a possible finish, so the list already carries the new label and no job
            // entry.
            bus.send(m.createReply(QVariant::fromValue(Objects())));
            // Incremented after the reply, so the reply showed the progress of the step before
            // this increment.
            if (m_job.type() != QDBusMessage::InvalidMessage)
                ++m_step;
            return true;
        }
        // Matched on the member only, so Cancel on any path, not just the job, cancels. The Cancel
        // call is answered first, then any pending Format gets the Cancelled error. The label is
        // left unchanged.
        if (member == QLatin1String("Cancel")) {
            Log(QStringLiteral("Cancel ") + name);
            bus.send(m.createReply());
            if (m_job.type() != QDBusMessage::InvalidMessage)
                bus.send(m_job.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Cancelled"),
                                                QStringLiteral("Job was cancelled")));
            m_job = QDBusMessage();
            return true;
        }
        if (member == QLatin1String("Format")) {
            // Format's arguments are (type, options). The options dict arrives as a QDBusArgument
            // that qdbus_cast unpacks; a missing one gives an empty map.
            const QVariantMap options = qdbus_cast<QVariantMap>(m.arguments().value(1));
            Log(QStringLiteral("Format %1 %2 label=%3 erase=%4")
                    .arg(name, m.arguments().value(0).toString(), options.value(QStringLiteral("label")).toString(),
                         options.value(QStringLiteral("erase")).toString()));
            // Checked after logging, so refused attempts also appear in the log. A name without a
            // mount entry, such as "sdb", reads as unmounted and may be formatted.
            if (!m_mounts.value(name).isEmpty()) {
                bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                                            QStringLiteral("Error formatting /dev/%1: device is mounted").arg(name)));
                return true;
            }
            // Answered when the job ends.
            m.setDelayedReply(true);
            // The call message is kept so that its reply or error can be created when the job
            // ends.
            m_job = m;
            m_jobBlock = name;
            m_jobLabel = options.value(QStringLiteral("label")).toString();
            // Any non-empty erase value counts, e.g. "zero". That makes the job report Operation
            // format-erase and a valid progress.
            m_jobErase = !options.value(QStringLiteral("erase")).toString().isEmpty();
            m_step = 0;
            return true;
        }
        if (member == QLatin1String("Mount")) {
            Log(QStringLiteral("Mount ") + name);
            if (!m_mounts.value(name).isEmpty()) {
                bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.AlreadyMounted"),
                                            QStringLiteral("Device /dev/%1 is already mounted").arg(name)));
                return true;
            }
            // The mount point comes from the current label, falling back to the device name: after
            // SetLabel sdb3 CAM, mounting gives /media/u/CAM.
            const QString point = QStringLiteral("/media/u/") + m_labels.value(name, name);
            m_mounts[name] = QStringList{point};
            // The reply carries the new mount path as a string.
            bus.send(m.createReply(point));
            return true;
        }
        if (member == QLatin1String("SetLabel")) {
            const QString label = m.arguments().value(0).toString();
            Log(QStringLiteral("SetLabel %1 %2").arg(name, label));
            // Only an unmounted file system can be relabelled; a mounted one gets an error and
            // keeps its label.
            if (!m_mounts.value(name).isEmpty()) {
                bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                            QStringLiteral("Cannot change the label of mounted vfat /dev/%1").arg(name)));
                return true;
            }
            m_labels[name] = label;
            bus.send(m.createReply());
            return true;
        }
        // Eject and PowerOff are logged and acknowledged without changing any state.
        if (member != QLatin1String("Unmount") && member != QLatin1String("Eject") && member != QLatin1String("PowerOff"))
            return false;
        Log(member + QLatin1Char(' ') + name);
        // busy-sdb2 only affects Unmount of sdb2. refuse-eject affects Eject on any path.
        if (member == QLatin1String("Unmount") && name == QLatin1String("sdb2") && m_options.contains(QLatin1String("busy-sdb2")))
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                                        QStringLiteral("Error unmounting /dev/sdb2: target is busy")));
        else if (member == QLatin1String("Eject") && m_options.contains(QLatin1String("refuse-eject")))
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                        QStringLiteral("Error ejecting /dev/sdb: the drive refused")));
        else {
            // A successful Unmount clears every mount point of the name; sdb2 loses both of its
            // own.
            if (member == QLatin1String("Unmount"))
                m_mounts[name].clear();
            bus.send(m.createReply());
        }
        return true;
    }

    // The file is opened and closed for each line, so a test reading it between calls sees every
    // line written so far. If the open fails, the line is dropped.
    void Log(const QString& line) const
    {
        QFile f(m_log);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8() + '\n');
    }

    ObjectMap Objects() const
    {
        ObjectMap objects;
        // Every block gets the Block interface. Only file systems also get Filesystem with
        // MountPoints, so the whole drive sdb has none.
        const auto block = [&](const char* name, const char* drive, bool filesystem) {
            // value() yields an empty label for names without one, such as sda1 and sdb.
            const QString label = m_labels.value(QLatin1String(name));
            const QStringList mounts = m_mounts.value(QLatin1String(name));
            InterfaceMap i;
            i[QStringLiteral("org.freedesktop.UDisks2.Block")] = {
                {QStringLiteral("Device"), Bytes(QStringLiteral("/dev/") + QLatin1String(name))},
                {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(kRoot + QStringLiteral("/drives/") + QLatin1String(drive)))},
                {QStringLiteral("IdLabel"), label},
                {QStringLiteral("IdUUID"), m_uuids.value(QLatin1String(name))}};
            if (filesystem) {
                QByteArrayList points;
                for (const QString& p : mounts)
                    points << Bytes(p);
                // MountPoints is a list of NUL-terminated byte arrays, which relies on
                // QByteArrayList being registered in main.
                i[QStringLiteral("org.freedesktop.UDisks2.Filesystem")] = {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}};
            }
            objects[QDBusObjectPath(kRoot + QStringLiteral("/block_devices/") + QLatin1String(name))] = i;
        };
        block("sda1", "disk", true);
        block("sdb", "card", false);
        block("sdb1", "card", true);
        block("sdb2", "card", true);
        block("sdb3", "card", true);
        // The job object exists only while a Format is pending. Its Objects entry names the block
        // being formatted.
        if (m_job.type() != QDBusMessage::InvalidMessage) {
            const QDBusObjectPath target(kRoot + QStringLiteral("/block_devices/") + m_jobBlock);
            // Progress is 0.25 × (step + 1): 0.25, 0.5, 0.75 for steps 0 to 2. ProgressValid is
            // true only for an erasing format.
            objects[QDBusObjectPath(kRoot + QStringLiteral("/jobs/1"))] = {
                {QStringLiteral("org.freedesktop.UDisks2.Job"),
                 {{QStringLiteral("Operation"), m_jobErase ? QStringLiteral("format-erase") : QStringLiteral("format-mkfs")},
                  {QStringLiteral("Progress"), 0.25 * (m_step + 1)},
                  {QStringLiteral("ProgressValid"), m_jobErase},
                  {QStringLiteral("Cancelable"), true},
                  {QStringLiteral("Objects"), QVariant::fromValue(QList<QDBusObjectPath>{target})}}}};
        }
        // no-eject only changes the advertised Ejectable flag; Eject calls are still answered.
        const bool eject = !m_options.contains(QLatin1String("no-eject"));
        objects[QDBusObjectPath(kRoot + QStringLiteral("/drives/card"))] = {
            {QStringLiteral("org.freedesktop.UDisks2.Drive"),
             {{QStringLiteral("Removable"), true}, {QStringLiteral("Ejectable"), eject}, {QStringLiteral("CanPowerOff"), true}}}};
        objects[QDBusObjectPath(kRoot + QStringLiteral("/drives/disk"))] = {
            {QStringLiteral("org.freedesktop.UDisks2.Drive"),
             {{QStringLiteral("Removable"), false}, {QStringLiteral("Ejectable"), false}, {QStringLiteral("CanPowerOff"), false}}}};
        return objects;
    }

    QString m_log;
    QStringList m_options;
    // An empty or absent list means unmounted; Format, Mount and SetLabel test this with
    // isEmpty().
    QMap<QString, QStringList> m_mounts;
    QMap<QString, QString> m_labels;
    QMap<QString, QString> m_uuids;
    QDBusMessage m_job;  // the Format call, answered when its job ends
    QString m_jobBlock;
    QString m_jobLabel;
    bool m_jobErase = false;
    // Object list reads counted since the current Format began.
    int m_step = 0;
};

// logind's Inhibit: hands out one end of a pipe and logs when the caller has closed its copy.
class FakeLogind : public QDBusVirtualObject {
public:
    // Holds the udisks2 object only to share its log. main declares the service first, so the
    // service outlives this object.
    explicit FakeLogind(FakeUDisks2& log) : m_log(log) {}
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        if (m.member() != QLatin1String("Inhibit"))
            return false;
        // Logs arguments 0 and 3 of Inhibit, which are what and mode.
        m_log.Log(QStringLiteral("Inhibit %1 %2").arg(m.arguments().value(0).toString(), m.arguments().value(3).toString()));
        int ends[2];
        // If no pipe can be made, the call is left unhandled.
        if (::pipe(ends) != 0)
            return false;
        // QDBusUnixFileDescriptor duplicates the descriptor, so closing our write end afterwards
        // leaves the caller's copy as the only one.
        bus.send(m.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        ::close(ends[1]);
        // The read end sees end of file once the caller closes its copy. Any bytes written before
        // that are read and ignored.
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [this, notifier, fd = ends[0]] {
            char c;
            if (::read(fd, &c, 1) <= 0) {
                m_log.Log(QStringLiteral("Released"));
                // The notifier is disabled before the descriptor is closed, so it no longer fires
                // for that descriptor.
                notifier->setEnabled(false);
                ::close(fd);
            }
        });
        return true;
    }

private:
    FakeUDisks2& m_log;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Needs at least the bus address and the log file; exits with 2 otherwise.
    if (args.size() < 3)
        return 2;
    // The types must be registered before the first GetManagedObjects reply is marshalled.
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ObjectMap>();
    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("fake-udisks2"));
    // All arguments after the log file become options, including the word logind.
    FakeUDisks2 service(args[2], args.mid(3));
    FakeLogind logind(service);
    // login1 is claimed before UDisks2, so once the UDisks2 name appears, Inhibit is already
    // served. Either failing exits with 1.
    if (args.contains(QLatin1String("logind"))
        && (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind)
            || !bus.registerService(QStringLiteral("org.freedesktop.login1"))))
        return 1;
    // SubPath routes every path below kRoot, such as block_devices/sdb2 and jobs/1, to the
    // service.
    if (!bus.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.UDisks2")))
        return 1;
    return app.exec();
}
