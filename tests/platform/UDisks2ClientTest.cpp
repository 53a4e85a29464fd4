// The udisks2 client against the fake service on a private bus: unmount order, eject or power
// off, failures with their reason, labels, and a bus without udisks2.
#include "platform/CUDisks2Client.h"
#include "support/TestEnv.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// A private bus: dbus-daemon started here and stopped by its process id.
class PrivateBus : public ::testing::Test {
protected:
    testenv::ScratchDir dir;
    QProcess daemon;
    QString address;

    void SetUp() override
    {
        const QByteArray config =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
            "<listen>unix:dir=" + QFile::encodeName(dir.Path()) + "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
            "<allow own=\"*\"/><allow user=\"*\"/></policy></busconfig>\n";
        ASSERT_TRUE(testenv::WriteAll(dir.File(QStringLiteral("bus.conf")), config));
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + dir.File(QStringLiteral("bus.conf")),
                                                     QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted(10000)) << "dbus-daemon: " << daemon.errorString().toStdString();
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        for (QProcess* p : {&service, &daemon})
            if (p->processId() > 0) {
                ::kill(pid_t(p->processId()), SIGTERM);
                p->waitForFinished(10000);
            }
    }

    QDBusConnection Client() { return QDBusConnection::connectToBus(address, QStringLiteral("client")); }

    QProcess service;
    QString Log() const { return QString::fromUtf8(testenv::ReadAll(dir.File(QStringLiteral("calls.log")))); }

    // Starts the fake and waits until it owns its name.
    void StartFake(const QStringList& options)
    {
        service.start(QStringLiteral(RL_FAKE_UDISKS2), QStringList{address, dir.File(QStringLiteral("calls.log"))} + options);
        ASSERT_TRUE(service.waitForStarted(10000));
        QDBusConnection bus = Client();
        QElapsedTimer t;
        t.start();
        while (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UDisks2")).value()
               && t.elapsed() < 10000)
            QThread::msleep(20);
    }
};

TEST_F(PrivateBus, UnmountsEachFileSystemOfTheDriveThenEjects)
{
    const struct {
        const char* what;
        QStringList options;
        bool ok;
        const char* reason;
        const char* calls;
    } cases[] = {
        {"eject", {}, true, "", "Unmount sdb1\nUnmount sdb2\nEject card\n"},
        {"power off without eject", {QStringLiteral("no-eject")}, true, "", "Unmount sdb1\nUnmount sdb2\nPowerOff card\n"},
        {"busy file system", {QStringLiteral("busy-sdb2")}, false, "target is busy", "Unmount sdb1\nUnmount sdb2\n"},
        {"refused eject", {QStringLiteral("refuse-eject")}, false, "the drive refused",
         "Unmount sdb1\nUnmount sdb2\nEject card\n"},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.File(QStringLiteral("calls.log")));
        StartFake(c.options);
        const platform::CUDisks2Client client(Client());
        EXPECT_TRUE(client.Unavailable().isEmpty()) << c.what;
        const platform::VolumeResult r = client.UnmountAndEject(QStringLiteral("/media/u/VUDAR"));
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1String(c.reason))) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(Log().toStdString(), c.calls) << c.what;
        ::kill(pid_t(service.processId()), SIGTERM);
        service.waitForFinished(10000);
    }
}

TEST_F(PrivateBus, LabelsAndUnknownMounts)
{
    StartFake({});
    const platform::CUDisks2Client client(Client());
    EXPECT_EQ(client.Label(QStringLiteral("/dev/sdb1")), QStringLiteral("VUDAR"));
    EXPECT_EQ(client.Label(QStringLiteral("/dev/sda1")), QString());
    EXPECT_FALSE(client.Label(QStringLiteral("/dev/sdz9")).has_value());
    // The system disk is never touched; an unknown mount point is refused.
    for (const char* mount : {"/", "/media/u/NOTHING"}) {
        const platform::VolumeResult r = client.UnmountAndEject(QLatin1String(mount));
        EXPECT_FALSE(r.ok) << mount;
        EXPECT_FALSE(r.error.isEmpty()) << mount;
    }
    EXPECT_EQ(Log().toStdString(), "");
}

TEST_F(PrivateBus, WithoutUDisks2TheClientSaysSo)
{
    const platform::CUDisks2Client client(Client());
    EXPECT_EQ(client.Unavailable(), QStringLiteral("udisks2 is not available on the system bus"));
    const platform::VolumeResult r = client.UnmountAndEject(QStringLiteral("/media/u/VUDAR"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, client.Unavailable());
    EXPECT_FALSE(client.Label(QStringLiteral("/dev/sdb1")).has_value());
}

} // namespace
