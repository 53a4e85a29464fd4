// The mount table and sysfs readers on trees the test writes, and the mount watcher on an
// injected table and, as root, on a real tmpfs mount.
#include "platform/CMountWatcher.h"
#include "platform/BlkidLabel.h"
#include "platform/MountTable.h"
#include "platform/Process.h"
#include "platform/UdevFileSystem.h"
#include "platform/VolumeIdentity.h"
#include "support/TestEnv.h"
#include "tests/common/FakeVolumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// sda: fixed disk with the system on sda1; sdb: USB stick; mmcblk0: SD card in a built-in
// reader (removable 0, type SD); mmcblk1: eMMC (type MMC).
const char* const kTable =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "22 21 8:2 / /home rw shared:2 - ext4 /dev/sda2 rw\n"
    "23 21 8:17 / /media/u/VUDAR rw shared:3 - vfat /dev/sdb1 rw\n"
    "24 21 179:1 / /media/u/SD\\040CARD ro shared:4 - vfat /dev/mmcblk0p1 rw\n"
    "25 21 179:9 / /mnt/emmc rw shared:5 - ext4 /dev/mmcblk1p1 rw\n"
    "26 21 0:40 / /mnt/share rw shared:6 - nfs4 server:/share rw\n"
    "27 21 0:41 / /mnt/disc ro shared:7 - iso9660 /dev/sr0 ro\n"
    "bad line\n";

// Creates the parent folders first. A failed write fails the test through ASSERT_TRUE, which
// returns from this helper only, so the caller keeps running.
void Write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(testenv::WriteAll(path, text));
}

// Builds a fake sysfs disk under sys/devices/x/block/<name>: its removable flag, an optional
// device/type, and one partition named <name>1, or <name>p1 for names starting with mmc. A link
// under sys/dev/block named major:minor+1 points at that partition, so a table line's major:minor
// field resolves to it. For example, sdb at 8,16 gives sdb1 and link 8:17, matching the
// /media/u/VUDAR line.
void Disk(const QString& sys, const QString& name, int major, int minor, const char* removable, const char* type)
{
    const QString disk = sys + QStringLiteral("/devices/x/block/") + name;
    Write(disk + QStringLiteral("/removable"), removable);
    if (type)
        Write(disk + QStringLiteral("/device/type"), type);
    const QString part = name + (name.startsWith(QLatin1String("mmc")) ? QStringLiteral("p1") : QStringLiteral("1"));
    Write(disk + QLatin1Char('/') + part + QStringLiteral("/partition"), "1");
    QDir().mkpath(sys + QStringLiteral("/dev/block"));
    // The relative target climbs from sys/dev/block back to sys and then into devices.
    QFile::link(QStringLiteral("../../devices/x/block/%1/%2").arg(name, part),
                sys + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor + 1));
    // sda also gets a second partition, sda2, linked as 8:2, to match the /home line.
    if (name == QLatin1String("sda")) {
        Write(disk + QStringLiteral("/sda2/partition"), "2");
        QFile::link(QStringLiteral("../../devices/x/block/sda/sda2"), sys + QStringLiteral("/dev/block/8:2"));
    }
}

// The table has seven valid lines plus "bad line", and exactly seven mounts are expected in table
// order, so the malformed line is skipped. sda1 and sda2 share the disk of / and count as system
// disk. sdb is removable through its removable flag, mmcblk0 through type SD despite removable 0,
// while the MMC-type mmcblk1 is not. nfs4 counts as network, iso9660 as optical, and the ro mount
// option sets readOnly.
TEST(MountTable, KindsFromTheTableAndSysfs)
{
    testenv::ScratchDir dir;
    const QString sys = dir.File(QStringLiteral("sys"));
    Disk(sys, QStringLiteral("sda"), 8, 0, "0\n", nullptr);
    Disk(sys, QStringLiteral("sdb"), 8, 16, "1\n", nullptr);
    Disk(sys, QStringLiteral("mmcblk0"), 179, 0, "0\n", "SD\n");
    Disk(sys, QStringLiteral("mmcblk1"), 179, 8, "0\n", "MMC\n");
    Write(dir.File(QStringLiteral("mountinfo")), kTable);

    const struct {
        const char* mountPoint;
        bool removable, systemDisk, network, optical, readOnly;
    } cases[] = {
        {"/", false, true, false, false, false},
        {"/home", false, true, false, false, false},
        {"/media/u/VUDAR", true, false, false, false, false},
        {"/media/u/SD CARD", true, false, false, false, true},
        {"/mnt/emmc", false, false, false, false, false},
        {"/mnt/share", false, false, true, false, false},
        {"/mnt/disc", false, false, false, true, true},
    };
    // Points the reader at the table and the fake sysfs tree written above.
    platform::CSystemVolumeInfo::Sources sources;
    sources.mountInfo = dir.File(QStringLiteral("mountinfo"));
    sources.sysRoot = sys;
    const std::vector<platform::MountInfo> mounts = platform::CSystemVolumeInfo(sources).Mounts();
    ASSERT_EQ(mounts.size(), std::size(cases));
    for (size_t i = 0; i < mounts.size(); ++i) {
        const auto& c = cases[i];
        const platform::MountInfo& m = mounts[i];
        // The table's "\040" escape must come back as a space in "/media/u/SD CARD".
        EXPECT_EQ(m.mountPoint, QString::fromUtf8(c.mountPoint));
        EXPECT_EQ(m.removable, c.removable) << c.mountPoint;
        EXPECT_EQ(m.systemDisk, c.systemDisk) << c.mountPoint;
        EXPECT_EQ(m.network, c.network) << c.mountPoint;
        EXPECT_EQ(m.optical, c.optical) << c.mountPoint;
        EXPECT_EQ(m.readOnly, c.readOnly) << c.mountPoint;
    }
    // The device is the mount source field from the table line.
    EXPECT_EQ(mounts[3].device, QStringLiteral("/dev/mmcblk0p1"));
    // No table: no mounts, and no mount for a path.
    sources.mountInfo = dir.File(QStringLiteral("missing"));
    EXPECT_TRUE(platform::CSystemVolumeInfo(sources).Mounts().empty());
    EXPECT_FALSE(platform::CSystemVolumeInfo(sources).MountOf(QStringLiteral("/home")).has_value());
}

// Records the watcher's signals as "+point" or "-point". offThread becomes true if any handler
// runs on a thread other than the application's main thread. The lambdas capture this, so an
// Events object must outlive the signals it watches.
struct Events {
    QStringList seen; // "+/mnt/x" or "-/mnt/x"
    bool offThread = false;

    void Watch(platform::CMountWatcher& w)
    {
        QObject::connect(&w, &platform::CMountWatcher::Mounted, [this](const platform::MountInfo& m) {
            seen << QLatin1Char('+') + m.mountPoint;
            offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        });
        QObject::connect(&w, &platform::CMountWatcher::Unmounted, [this](const platform::MountInfo& m) {
            seen << QLatin1Char('-') + m.mountPoint;
            offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        });
    }
    int Count(const QString& what) const { return int(seen.count(what)); }
};

// A partition's siblings on its disk, from sysfs: a card with two partitions names the other.
TEST(MountTable, OtherPartitionsOfTheSameDisk)
{
    testenv::ScratchDir dir;
    const QString sys = dir.File(QStringLiteral("sys"));
    Disk(sys, QStringLiteral("sda"), 8, 0, "0\n", nullptr);
    Disk(sys, QStringLiteral("sdb"), 8, 16, "1\n", nullptr);
    QDir().mkpath(sys + QStringLiteral("/class/block"));
    for (const char* name : {"sda", "sda/sda1", "sda/sda2", "sdb", "sdb/sdb1"})
        QFile::link(QStringLiteral("../../devices/x/block/") + QLatin1String(name),
                    sys + QStringLiteral("/class/block/") + QString::fromLatin1(name).section(QLatin1Char('/'), -1));
    platform::CSystemVolumeInfo::Sources sources;
    sources.sysRoot = sys;
    const platform::CSystemVolumeInfo volumes(sources);
    EXPECT_EQ(volumes.OtherPartitions(QStringLiteral("/dev/sda1")), QStringList{"/dev/sda2"});
    EXPECT_EQ(volumes.OtherPartitions(QStringLiteral("/dev/sda2")), QStringList{"/dev/sda1"});
    EXPECT_EQ(volumes.OtherPartitions(QStringLiteral("/dev/sdb1")), QStringList());
    EXPECT_EQ(volumes.OtherPartitions(QStringLiteral("/dev/sda")), QStringList()); // a whole disk
    EXPECT_EQ(volumes.OtherPartitions(QStringLiteral("/dev/sdz1")), QStringList());
}

// Two FAT file systems with their own volume serials, as two cards: libblkid tells them apart
// by what is on the device, whatever its name; a device without a file system has none.
TEST(VolumeIdentity, FatVolumeSerialFromTheDevice)
{
    // Skips when mkfs.fat is not installed. Each image is an 8 MiB file (8 << 20 bytes), formatted
    // with the given volume id when a serial is passed; an empty serial leaves it unformatted. A
    // serial of 1A2B3C4D must read back as "1A2B-3C4D", while the blank image and a missing file
    // both give no id.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), {"/usr/sbin", "/sbin"});
    if (mkfs.isEmpty())
        GTEST_SKIP() << "dosfstools missing";
    testenv::ScratchDir dir;
    const auto image = [&](const QString& name, const QString& serial) {
        const QString path = dir.File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(8) << 20));
        f.close();
        if (!serial.isEmpty())
            EXPECT_EQ(platform::RunProcessAndWait(mkfs, {QStringLiteral("-i"), serial, path}).exitCode, 0);
        return path;
    };
    const QString a = image(QStringLiteral("a.img"), QStringLiteral("1A2B3C4D"));
    const QString b = image(QStringLiteral("b.img"), QStringLiteral("5E6F7A8B"));
    EXPECT_EQ(platform::ReadBlkidFileSystemId(a), std::optional<QString>(QStringLiteral("1A2B-3C4D")));
    EXPECT_EQ(platform::ReadBlkidFileSystemId(b), std::optional<QString>(QStringLiteral("5E6F-7A8B")));
    EXPECT_FALSE(platform::ReadBlkidFileSystemId(image(QStringLiteral("blank.img"), QString())).has_value());
    EXPECT_FALSE(platform::ReadBlkidFileSystemId(dir.File(QStringLiteral("missing.img"))).has_value());
}

// A card is its file system's identity with its device and folder: the same reader on the same
// folder with another file system is another card; two whose identity cannot be read are told
// apart by device and folder alone.
TEST(VolumeIdentity, SameOnlyWithTheSameFileSystem)
{
    // The card at /media/u/VUDAR first has no file system id. Its identity repeats across calls
    // and changes when an id is recorded or the id changes. With the same id, it still changes
    // when the device moves to /dev/sdc1.
    FakeVolumes volumes;
    volumes.Add(QStringLiteral("/")).device = QStringLiteral("/dev/sda1");
    const QString device = volumes.AddCard(QStringLiteral("/media/u/VUDAR"), QStringLiteral("VUDAR")).device;
    const auto now = [&] { return platform::VolumeIdentityOfPath(volumes, QStringLiteral("/media/u/VUDAR/config")); };

    const auto unread = now();
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->mountPoint, QStringLiteral("/media/u/VUDAR"));
    EXPECT_EQ(unread->device, device);
    EXPECT_EQ(now(), unread);
    volumes.fileSystemIds[device] = QStringLiteral("1A2B-3C4D");
    const auto a = now();
    EXPECT_NE(a, unread);
    EXPECT_EQ(now(), a);
    volumes.fileSystemIds[device] = QStringLiteral("5E6F-7A8B");
    EXPECT_NE(now(), a);
    volumes.fileSystemIds[device] = QStringLiteral("1A2B-3C4D");
    volumes.mounts.back().device = QStringLiteral("/dev/sdc1");
    // At this point /dev/sdc1 has no id recorded, so the identity is an unread one on another
    // device.
    EXPECT_NE(now(), a);
    // Put back at another device, or at another folder: the same file system all the same.
    volumes.fileSystemIds[QStringLiteral("/dev/sdc1")] = QStringLiteral("1A2B-3C4D");
    // Once /dev/sdc1 carries the same id, SameFileSystem matches despite the different device, and
    // likewise for a different mount point. An unread identity matches only itself: one at another
    // folder, or one compared with a read identity, does not.
    EXPECT_TRUE(platform::SameFileSystem(*now(), *a));
    platform::VolumeIdentity elsewhere = *a;
    elsewhere.mountPoint = QStringLiteral("/media/u/VUDAR1");
    EXPECT_TRUE(platform::SameFileSystem(elsewhere, *a));
    EXPECT_FALSE(platform::SameFileSystem(elsewhere, *unread)); // one read, one not
    platform::VolumeIdentity unreadElsewhere = *unread;
    unreadElsewhere.mountPoint = elsewhere.mountPoint;
    EXPECT_FALSE(platform::SameFileSystem(unreadElsewhere, *unread));
    EXPECT_TRUE(platform::SameFileSystem(*unread, *unread));
    // Gone, its folder left: the folder is on the system's disk now.
    volumes.mounts.pop_back();
    EXPECT_EQ(now()->mountPoint, QStringLiteral("/"));
}

// What udev publishes for every user, read where the device itself cannot be: its database
// record of the device (found by the device node's numbers; /dev/null stands for a card's
// node), else its links by label and by UUID. A label keeps the characters the database
// escapes, and a volume serial comes out in blkid's form whatever form the source gives.
TEST(VolumeIdentity, LabelAndIdentityFromTheDeviceManager)
{
    // /dev/null serves as the device node. Its udev record file is named "c" followed by its major
    // and minor numbers, and the test skips if it is not a character device.
    const QString node = QStringLiteral("/dev/null");
    struct stat st {};
    if (::stat(node.toLatin1().constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "no /dev/null";
    const QString record = QStringLiteral("c%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    const struct {
        const char* name;
        const char* database; // the record's text; nullptr: no record
        const char* labelLink; // a by-label link to the node
        const char* uuidLink;  // a by-uuid link to the node
        std::optional<QString> label;
        std::optional<QString> id;
    } cases[] = {
        {"database, label with a space", "S:disk/by-uuid/1A2B-3C4D\nE:ID_FS_TYPE=vfat\nE:ID_FS_LABEL=MY_CARD\n"
                                         "E:ID_FS_LABEL_ENC=MY\\x20CARD\nE:ID_FS_UUID=1A2B-3C4D\n",
         nullptr, nullptr, QStringLiteral("MY CARD"), QStringLiteral("1A2B-3C4D")},
        {"database, no label, serial in another form", "E:ID_FS_TYPE=vfat\nE:ID_FS_UUID=1a2b3c4d\n", nullptr, nullptr,
         QString(), QStringLiteral("1A2B-3C4D")},
        {"database, plain label only", "E:ID_FS_TYPE=vfat\nE:ID_FS_LABEL=VUDAR\nE:ID_FS_UUID_ENC=5E6F-7A8B\n", nullptr,
         nullptr, QStringLiteral("VUDAR"), QStringLiteral("5E6F-7A8B")},
        {"links only", nullptr, "SD\\x20CARD", "5e6f-7a8b", QStringLiteral("SD CARD"), QStringLiteral("5E6F-7A8B")},
        {"a record without a file system, a UUID link", "E:DEVTYPE=partition\n", nullptr,
         "0c4e5b7a-1d2f-4a3b-9c8d-7e6f5a4b3c2d", QString(), QStringLiteral("0c4e5b7a-1d2f-4a3b-9c8d-7e6f5a4b3c2d")},
        {"nothing published", "E:DEVTYPE=partition\n", nullptr, nullptr, std::nullopt, std::nullopt},
    };
    // Outcomes per case: the encoded label wins over the plain one, with \x20 becoming a space. A
    // record with a file system type but no label gives an empty label rather than none. The
    // serial and label come from links when there is no record, and a record without a file system
    // plus a UUID link gives an empty label and that UUID. Only when nothing is published are both
    // results empty optionals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::ScratchDir dir;
        const QString data = dir.File(QStringLiteral("data"));
        const QString links = dir.File(QStringLiteral("disk"));
        QDir().mkpath(data);
        QDir().mkpath(links + QStringLiteral("/by-label"));
        QDir().mkpath(links + QStringLiteral("/by-uuid"));
        // Links to other devices are passed over.
        QFile::link(QStringLiteral("/dev/zero"), links + QStringLiteral("/by-label/OTHER"));
        QFile::link(QStringLiteral("/dev/zero"), links + QStringLiteral("/by-uuid/9999-9999"));
        if (c.database)
            Write(data + QLatin1Char('/') + record, c.database);
        if (c.labelLink)
            ASSERT_TRUE(QFile::link(node, links + QStringLiteral("/by-label/") + QLatin1String(c.labelLink)));
        if (c.uuidLink)
            ASSERT_TRUE(QFile::link(node, links + QStringLiteral("/by-uuid/") + QLatin1String(c.uuidLink)));

        platform::CSystemVolumeInfo::Sources sources;
        sources.udevData = data;
        sources.diskLinks = links;
        const platform::CSystemVolumeInfo volumes(sources);
        platform::MountInfo mount;
        mount.mountPoint = QStringLiteral("/media/u/card");
        mount.device = node;
        EXPECT_EQ(volumes.Label(mount), c.label);
        EXPECT_EQ(volumes.FileSystemId(node), c.id);
    }
    // Every source's serial in one form.
    for (const char* form : {"1A2B-3C4D", "1a2b-3c4d", "1A2B3C4D", " 1a2b3C4d\n"})
        EXPECT_EQ(platform::CanonicalFileSystemId(QLatin1String(form)), QStringLiteral("1A2B-3C4D")) << form;
    // A 36-character UUID comes back lower-cased, while 16 hex digits pass through unchanged.
    EXPECT_EQ(platform::CanonicalFileSystemId(QStringLiteral("0C4E5B7A-1D2F-4A3B-9C8D-7E6F5A4B3C2D")),
              QStringLiteral("0c4e5b7a-1d2f-4a3b-9c8d-7e6f5a4b3c2d"));
    EXPECT_EQ(platform::CanonicalFileSystemId(QStringLiteral("1A2B3C4D5E6F7A8B")), QStringLiteral("1A2B3C4D5E6F7A8B"));
}

// The watcher takes an explicit table path and sys folder. Nothing is reported for the table as it
// stood first. After the rewrite, one Rescan reports /media/a removed before /media/b added; the
// unchanged root line reports nothing, and a second Rescan with no change adds no events.
TEST(MountWatcher, InjectedTableReportsEachChangeOnce)
{
    testenv::ScratchDir dir;
    const QString table = dir.File(QStringLiteral("mountinfo"));
    Write(table, "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n23 21 8:17 / /media/a rw - vfat /dev/sdb1 rw\n");
    platform::CMountWatcher watcher(table, dir.File(QStringLiteral("sys")));
    Events events;
    events.Watch(watcher);
    watcher.Rescan();
    EXPECT_TRUE(events.seen.isEmpty());
    Write(table, "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n24 21 8:33 / /media/b rw - vfat /dev/sdc1 rw\n");
    watcher.Rescan();
    watcher.Rescan();
    EXPECT_EQ(events.seen, QStringList({"-/media/a", "+/media/b"}));
}

TEST(MountWatcher, RealMountAndUnmountReachTheSubscriberOnTheInterfaceThread)
{
    testenv::ScratchDir dir;
    // The canonical path is used so the mount point string matches the resolved path the kernel
    // records for the mount.
    const QString point = QFileInfo(dir.Path()).canonicalFilePath() + QStringLiteral("/point");
    ASSERT_TRUE(QDir().mkpath(point));
    platform::CMountWatcher watcher;
    ASSERT_TRUE(watcher.IsWatching());
    Events events;
    events.Watch(watcher);
    const QByteArray target = QFile::encodeName(point);
    // Needs root and tmpfs; otherwise the test skips after checking only that the watcher is
    // watching.
    if (::geteuid() != 0 || ::mount("rl-test", target.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    // Processes events in 50 ms slices until the event is seen or 10 s pass. One more pass then
    // gives a duplicate report time to arrive, so the counts of exactly 1 are meaningful.
    const auto waitFor = [&](const QString& what) {
        QElapsedTimer t;
        t.start();
        while (events.Count(what) == 0 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    waitFor(QLatin1Char('+') + point);
    const int mounted = events.Count(QLatin1Char('+') + point);
    // MNT_DETACH detaches the mount even if the point is still in use.
    const bool unmountedOk = ::umount2(target.constData(), MNT_DETACH) == 0;
    ASSERT_TRUE(unmountedOk);
    waitFor(QLatin1Char('-') + point);
    EXPECT_EQ(mounted, 1);
    EXPECT_EQ(events.Count(QLatin1Char('-') + point), 1);
    // False means every Mounted and Unmounted signal reached its handler on the main thread, not
    // the watcher's own thread.
    EXPECT_FALSE(events.offThread);
}

} // namespace
