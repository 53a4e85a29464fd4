// The udisks2 client against the fake service on a private bus: unmount order, eject or power
// off, failures with their reason, labels and file system identities, and a bus without udisks2.
#include "platform/CUDisks2Client.h"
#include "support/PrivateBus.h"

#include <signal.h>

namespace {

TEST_F(PrivateBus, UnmountsEachFileSystemOfTheDriveThenEjects)
{
    // Each case gives the fake its options, whether the result is ok, text the error must contain
    // (an empty reason matches any error), and the exact calls the fake must log.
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
        // The calls log is cleared before each case so the comparison below sees only this case's
        // calls.
        QFile::remove(dir.File(QStringLiteral("calls.log")));
        StartFake(c.options);
        const platform::CUDisks2Client client(Client());
        // An empty Unavailable() means the client found udisks2 on the bus.
        EXPECT_TRUE(client.Unavailable().isEmpty()) << c.what;
        const platform::VolumeResult r = client.UnmountAndEject(QStringLiteral("/media/u/VUDAR"));
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error.toStdString();
        EXPECT_FALSE(r.serviceMissing) << c.what;
        EXPECT_TRUE(r.error.contains(QLatin1String(c.reason))) << c.what << ": " << r.error.toStdString();
        // A busy sdb2 stops before any eject, while a refused eject still shows the Eject call:
        // every file system is unmounted before the drive is ejected or powered off.
        EXPECT_EQ(Log().toStdString(), c.calls) << c.what;
        ::kill(pid_t(service.processId()), SIGTERM);
        // Waiting for the fake to exit lets the next case start a fresh service with its own
        // options.
        service.waitForFinished(10000);
    }
}

TEST_F(PrivateBus, LabelsAndUnknownMounts)
{
    StartFake({});
    const platform::CUDisks2Client client(Client());
    EXPECT_EQ(client.Label(QStringLiteral("/dev/sdb1")), QStringLiteral("VUDAR"));
    // A known device without a label gives an empty value; an unknown device gives no value at
    // all.
    EXPECT_EQ(client.Label(QStringLiteral("/dev/sda1")), QString());
    EXPECT_FALSE(client.Label(QStringLiteral("/dev/sdz9")).has_value());
    EXPECT_EQ(client.FileSystemId(QStringLiteral("/dev/sdb1")), std::optional<QString>(QStringLiteral("1A2B-3C4D")));
    // A known device can still have no file system identity.
    EXPECT_FALSE(client.FileSystemId(QStringLiteral("/dev/sdb2")).has_value());
    EXPECT_FALSE(client.FileSystemId(QStringLiteral("/dev/sdz9")).has_value());
    // The system disk is never touched; an unknown mount point is refused.
    for (const char* mount : {"/", "/media/u/NOTHING"}) {
        const platform::VolumeResult r = client.UnmountAndEject(QLatin1String(mount));
        EXPECT_FALSE(r.ok) << mount;
        EXPECT_FALSE(r.error.isEmpty()) << mount;
    }
    // Neither refused mount point reached the fake, so nothing was logged.
    EXPECT_EQ(Log().toStdString(), "");
}

TEST_F(PrivateBus, WithoutUDisks2TheClientSaysSo)
{
    // No fake is started, so the bus has no udisks2.
    const platform::CUDisks2Client client(Client());
    EXPECT_EQ(client.Unavailable(), QStringLiteral("udisks2 is not available on the system bus"));
    const platform::VolumeResult r = client.UnmountAndEject(QStringLiteral("/media/u/VUDAR"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, client.Unavailable());
    // Only a missing service sets this flag; the failures in the first test leave it false.
    EXPECT_TRUE(r.serviceMissing);
    EXPECT_FALSE(client.Label(QStringLiteral("/dev/sdb1")).has_value());
}

} // namespace
