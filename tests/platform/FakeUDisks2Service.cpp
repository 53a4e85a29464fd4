// A stand-in for udisks2 on a test's private bus: one card drive with two mounted file
// systems and one unmounted, and the system disk. Each Unmount, Eject and PowerOff call is
// appended to the log file before it is answered.
//
//   fake_udisks2 <bus address> <log file> [busy-sdb2] [refuse-eject] [no-eject]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>

using InterfaceMap = QMap<QString, QVariantMap>;
using ObjectMap = QMap<QDBusObjectPath, InterfaceMap>;
Q_DECLARE_METATYPE(InterfaceMap)
Q_DECLARE_METATYPE(ObjectMap)

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");

QByteArray Bytes(const QString& path)
{
    return path.toUtf8() + '\0';
}

class FakeUDisks2 : public QDBusVirtualObject {
public:
    FakeUDisks2(QString log, QStringList options) : m_log(std::move(log)), m_options(std::move(options)) {}

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        if (m.member() == QLatin1String("GetManagedObjects")) {
            bus.send(m.createReply(QVariant::fromValue(Objects())));
            return true;
        }
        if (m.member() != QLatin1String("Unmount") && m.member() != QLatin1String("Eject")
            && m.member() != QLatin1String("PowerOff"))
            return false;
        const QString name = m.path().section(QLatin1Char('/'), -1);
        Log(m.member() + QLatin1Char(' ') + name);
        if (m.member() == QLatin1String("Unmount") && name == QLatin1String("sdb2") && m_options.contains(QLatin1String("busy-sdb2")))
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                                        QStringLiteral("Error unmounting /dev/sdb2: target is busy")));
        else if (m.member() == QLatin1String("Eject") && m_options.contains(QLatin1String("refuse-eject")))
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                        QStringLiteral("Error ejecting /dev/sdb: the drive refused")));
        else
            bus.send(m.createReply());
        return true;
    }

private:
    void Log(const QString& line) const
    {
        QFile f(m_log);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8() + '\n');
    }

    ObjectMap Objects() const
    {
        ObjectMap objects;
        const auto block = [&](const char* name, const char* drive, const QString& label, const QStringList& mounts,
                               bool filesystem) {
            InterfaceMap i;
            i[QStringLiteral("org.freedesktop.UDisks2.Block")] = {
                {QStringLiteral("Device"), Bytes(QStringLiteral("/dev/") + QLatin1String(name))},
                {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(kRoot + QStringLiteral("/drives/") + QLatin1String(drive)))},
                {QStringLiteral("IdLabel"), label}};
            if (filesystem) {
                QByteArrayList points;
                for (const QString& p : mounts)
                    points << Bytes(p);
                i[QStringLiteral("org.freedesktop.UDisks2.Filesystem")] = {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}};
            }
            objects[QDBusObjectPath(kRoot + QStringLiteral("/block_devices/") + QLatin1String(name))] = i;
        };
        block("sda1", "disk", QString(), {QStringLiteral("/")}, true);
        block("sdb", "card", QString(), {}, false);
        block("sdb1", "card", QStringLiteral("VUDAR"), {QStringLiteral("/media/u/VUDAR")}, true);
        block("sdb2", "card", QStringLiteral("DATA"), {QStringLiteral("/media/u/DATA"), QStringLiteral("/mnt/data")}, true);
        block("sdb3", "card", QStringLiteral("SPARE"), {}, true);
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
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ObjectMap>();
    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("fake-udisks2"));
    FakeUDisks2 service(args[2], args.mid(3));
    if (!bus.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.UDisks2")))
        return 1;
    return app.exec();
}
