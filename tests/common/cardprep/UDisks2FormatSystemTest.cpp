// The card formatter on the udisks2 format system, against the fake udisks2 (and logind) on a
// private bus: the job's progress and cancel, failures, the big card's relabel, and the sleep
// inhibitor. The device is never opened here: the device-write path is switched off.
#include "common/cardprep/CUDisks2FormatSystem.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>

using namespace sdcard;

namespace {

// udisks2 only: a test must never reach mkfs.fat on a device name of the fake.
class UDisksOnly : public CUDisks2FormatSystem {
public:
    using CUDisks2FormatSystem::CUDisks2FormatSystem;
    bool CanWriteDevice(const QString&) const override { return false; }
};

class Percents : public IFormatProgress {
public:
    QList<int> seen;
    void Percent(int percent) override { seen << percent; }
};

FormatTarget Card(quint64 gb, const QString& mountPoint = QStringLiteral("/media/u/VUDAR"))
{
    return {QStringLiteral("/dev/sdb1"), mountPoint, gb << 30, 512};
}

class UDisks2FormatSystemTest : public PrivateBus {
protected:
    // Waits until the log holds `text`, which the fake writes on its own time.
    bool LogHas(const QString& text)
    {
        QElapsedTimer t;
        t.start();
        while (!Log().contains(text) && t.elapsed() < 10000)
            QThread::msleep(20);
        return Log().contains(text);
    }
};

} // namespace

TEST_F(UDisks2FormatSystemTest, FullFormatFollowsTheJobAndMountsTheCardAgain)
{
    StartFake({});
    UDisksOnly system(Client());
    CCardFormatter formatter(system);
    Percents progress;
    const FormatOutcome out = formatter.Format(Card(16), false, progress);
    EXPECT_EQ(out.state, FormatState::Success) << out.error.toStdString();
    EXPECT_TRUE(out.began);
    EXPECT_EQ(out.mountPoint, QStringLiteral("/media/u/VUDAR"));
    EXPECT_EQ(progress.seen, (QList<int>{25, 50, 75, 100}));
    // No logind on this bus: the format went on without an inhibitor.
    EXPECT_EQ(Log().toStdString(), "Unmount sdb1\nFormat sdb1 vfat label=VUDAR erase=zero\nJob done\nMount sdb1\n");
}

TEST_F(UDisks2FormatSystemTest, FailedCancelledAndQuickFormats)
{
    struct Case {
        const char* what;
        QStringList options;
        bool quick;
        int cancelAt;  // the percent at which the user cancels; 0: never
        FormatState state;
        const char* reason;
        const char* calls;
    } const cases[] = {
        {"job fails", {QStringLiteral("format-fail")}, false, 0, FormatState::Failed, "Input/output error",
         "Unmount sdb1\nFormat sdb1 vfat label=VUDAR erase=zero\nJob failed\nMount sdb1\n"},
        // The job had begun on the card: the quick format's job leaves it an empty file system.
        {"cancel at 50 %", {}, false, 50, FormatState::Cancelled, "cancelled",
         "Unmount sdb1\nFormat sdb1 vfat label=VUDAR erase=zero\nCancel 1\nFormat sdb1 vfat label=VUDAR erase=\nJob done\n"
         "Mount sdb1\n"},
        {"quick format", {}, true, 0, FormatState::Success, "",
         "Unmount sdb1\nFormat sdb1 vfat label=VUDAR erase=\nJob done\nMount sdb1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.File(QStringLiteral("calls.log")));
        StartFake(c.options);
        UDisksOnly system(Client());
        CCardFormatter formatter(system);
        class CancelAt : public Percents {
        public:
            CancelAt(CCardFormatter& f, int at) : m_formatter(f), m_at(at) {}
            void Percent(int percent) override
            {
                Percents::Percent(percent);
                if (percent == m_at)
                    m_formatter.Cancel();
            }
            CCardFormatter& m_formatter;
            int m_at;
        } progress(formatter, c.cancelAt);
        const FormatOutcome out = formatter.Format(Card(16), c.quick, progress);
        EXPECT_EQ(out.state, c.state) << out.error.toStdString();
        EXPECT_TRUE(out.began);
        EXPECT_TRUE(out.error.contains(QLatin1String(c.reason))) << out.error.toStdString();
        EXPECT_EQ(Log().toStdString(), c.calls);
        if (c.quick) {
            EXPECT_EQ(progress.seen, QList<int>{100});
        }
        ::kill(pid_t(service.processId()), SIGTERM);
        service.waitForFinished(10000);
    }
}

TEST_F(UDisks2FormatSystemTest, LabelIsSetOnlyWhileUnmounted)
{
    StartFake({});
    UDisksOnly system(Client());
    const platform::VolumeResult mounted = system.SetLabel(QStringLiteral("/dev/sdb1"), QStringLiteral("NEW"));
    EXPECT_FALSE(mounted.ok);
    EXPECT_TRUE(mounted.error.contains(QLatin1String("mounted"))) << mounted.error.toStdString();
    ASSERT_TRUE(system.Unmount(QStringLiteral("/dev/sdb1")).ok);
    EXPECT_TRUE(system.Unmount(QStringLiteral("/dev/sdb1")).ok);  // not mounted: nothing to do
    EXPECT_TRUE(system.SetLabel(QStringLiteral("/dev/sdb1"), QStringLiteral("NEW")).ok);
    QString error;
    EXPECT_EQ(system.Mount(QStringLiteral("/dev/sdb1"), &error), QStringLiteral("/media/u/NEW"));
    // Mounted already: its present mount point, no second mount.
    EXPECT_EQ(system.Mount(QStringLiteral("/dev/sdb1"), &error), QStringLiteral("/media/u/NEW"));
    EXPECT_EQ(system.Mount(QStringLiteral("/dev/sdz9"), &error), QString());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Log().toStdString(), "SetLabel sdb1 NEW\nUnmount sdb1\nSetLabel sdb1 NEW\nMount sdb1\n");
}

TEST_F(UDisks2FormatSystemTest, BigCardIsEmptiedAndRelabelledWhileUnmounted)
{
    StartFake({});
    const QString root = dir.File(QStringLiteral("card"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/media/normal")));
    ASSERT_TRUE(testenv::WriteAll(root + QStringLiteral("/media/normal/a.mp4"), "old"));
    // The card comes back under its new label; the test's folder stands for that mount.
    class MountedHere : public UDisksOnly {
    public:
        MountedHere(const QDBusConnection& bus, QString folder) : UDisksOnly(bus), m_folder(std::move(folder)) {}
        QString Mount(const QString& device, QString* error) override
        {
            const QString at = UDisksOnly::Mount(device, error);
            return at == QLatin1String("/media/u/VUDAR") ? m_folder : at;
        }
        QString m_folder;
    } system(Client(), root);
    CCardFormatter formatter(system);
    Percents progress;
    const FormatOutcome out = formatter.Format(Card(64, QStringLiteral("/media/u/OLD")), true, progress);
    EXPECT_EQ(out.state, FormatState::Success) << out.error.toStdString();
    EXPECT_EQ(out.mountPoint, root);
    EXPECT_TRUE(QDir(root).isEmpty());
    EXPECT_EQ(Log().toStdString(), "Unmount sdb1\nSetLabel sdb1 VUDAR\nMount sdb1\n");
}

TEST_F(UDisks2FormatSystemTest, OnlyRemovableDevicesAreTouched)
{
    StartFake({});
    UDisksOnly system(Client());
    for (const char* device : {"/dev/sda1", "/dev/sdz9"}) {
        SCOPED_TRACE(device);
        EXPECT_FALSE(system.FormatVfat(QLatin1String(device), QStringLiteral("VUDAR"), true, {}).ok);
        EXPECT_FALSE(system.SetLabel(QLatin1String(device), QStringLiteral("VUDAR")).ok);
        EXPECT_FALSE(system.Unmount(QLatin1String(device)).ok);
    }
    EXPECT_EQ(Log().toStdString(), "");

    // Writing to the device itself: only where this user may open it for writing.
    const CUDisks2FormatSystem real(Client());
    ASSERT_TRUE(testenv::WriteAll(dir.File(QStringLiteral("image")), "x"));
    EXPECT_TRUE(real.CanWriteDevice(dir.File(QStringLiteral("image"))));
    EXPECT_FALSE(real.CanWriteDevice(dir.File(QStringLiteral("missing"))));
    EXPECT_FALSE(real.CanWriteDevice(QString()));
}

TEST_F(UDisks2FormatSystemTest, SleepIsInhibitedWhileTheFormatRuns)
{
    StartFake({QStringLiteral("logind")});
    UDisksOnly system(Client());
    CCardFormatter formatter(system);
    Percents progress;
    EXPECT_EQ(formatter.Format(Card(16), false, progress).state, FormatState::Success);
    ASSERT_TRUE(LogHas(QStringLiteral("Released")));
    EXPECT_EQ(Log().toStdString(),
              "Inhibit sleep:idle block\nUnmount sdb1\nFormat sdb1 vfat label=VUDAR erase=zero\nJob done\nMount sdb1\n"
              "Released\n");
}
