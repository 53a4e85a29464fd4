// The recorder's cards among the system's mounts: the mount table and sysfs are trees the
// test writes, labels and sizes come from tables, and the master marker from a generated card.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/chooser/RecorderCards.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Block devices as sysfs shows them, and the table that mounts them. Every mount point is a
// real folder under the scratch folder, so the master marker can be looked for.
//
//   8:0   sda      fixed disk; sda1 on "/" (the system disk), sda2 labelled VUDAR
//   8:16  sdb..    USB sticks (removable 1), one partition each
//   179:0 mmcblk0  SD card in a built-in reader: removable 0, device/type SD
class SystemTree {
public:
    // Scratch folder that holds the sys tree, the mnt folders and the mountinfo file that Cards
    // writes.
    testenv::ScratchDir dir;
    // Mountinfo lines gathered by Mount. They reach the disk only when Cards writes them out, so
    // mounts added after a Cards call count only on the next call.
    QByteArray table;
    // Labels keyed by mount point. A mount point with no entry makes the label source return
    // nullopt, which stands for a label that cannot be read, not an empty one.
    QMap<QString, QString> labels;
    // Free and total bytes keyed by mount point. A mount point with no entry makes the space
    // source return nullopt.
    QMap<QString, platform::VolumeSpace> spaces;
    // Mount ID written as the first field of the next mountinfo line. It starts at 1 and goes up
    // by one with each Mount.
    int next = 1;

    // The fixed disk sda has sda1 (8:1) mounted on "/". mmcblk0 is also created fixed, but as SD,
    // so tests can mount its partitions at 179:1 onward.
    SystemTree()
    {
        Disk("sda", "8:0", false);
        Mount("8:1", "/dev/sda1", "/", "ext4");
        Disk("mmcblk0", "179:0", false, true);
    }

    QString Sys() const { return dir.File(QStringLiteral("sys")); }
    QString Folder(const QString& name) const { return dir.File(QStringLiteral("mnt/") + name); }

    // Creates the parent folders before writing. The ASSERT_TRUE inside this void helper returns
    // only from the helper, so a failed write does not stop the caller.
    void Write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(testenv::WriteAll(path, text));
    }

    // A whole disk with partitions 1 to 4 (major:minor+1 ..).
    void Disk(const QString& name, const QString& majorMinor, bool removable, bool sd = false)
    {
        const QString disk = Sys() + QStringLiteral("/devices/bus/block/") + name;
        Write(disk + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
        if (sd)
            Write(disk + QStringLiteral("/device/type"), "SD\n");
        // For example, "8:16" splits into "8" and "16". The string is assumed to hold exactly one
        // colon.
        const QStringList mm = majorMinor.split(QLatin1Char(':'));
        for (int p = 1; p <= 4; ++p) {
            // SD disks put a "p" before the partition number (mmcblk0p1); the others do not
            // (sdb1).
            const QString part = name + (sd ? QStringLiteral("p") : QString()) + QString::number(p);
            Write(disk + QLatin1Char('/') + part + QStringLiteral("/partition"), QByteArray::number(p));
            QDir().mkpath(Sys() + QStringLiteral("/dev/block"));
            // Links sys/dev/block/<major>:<minor+p> to the partition's folder, relative to
            // dev/block. For example, sdb at 8:16 with p = 2 gives dev/block/8:18 pointing to
            // ../../devices/bus/block/sdb/sdb2.
            QFile::link(QStringLiteral("../../devices/bus/block/%1/%2").arg(name, part),
                        Sys() + QStringLiteral("/dev/block/%1:%2").arg(mm[0]).arg(mm[1].toInt() + p));
        }
    }

    void Mount(const QString& majorMinor, const QString& device, const QString& mountPoint, const QString& type)
    {
        // A mountinfo line holds the mount ID, parent 1, major:minor, root "/", mount point,
        // options, the optional field shared:1, then "-", the fs type, the source and its options.
        // The first arg fills %1; the second fills %2 to %5 in order.
        table += QStringLiteral("%1 1 %2 / %3 rw,relatime shared:1 - %4 %5 rw\n")
                     .arg(next++)
                     .arg(majorMinor, mountPoint, type, device)
                     .toUtf8();
    }

    // A mount of a folder under the scratch folder, labelled and sized.
    QString MountCard(const QString& majorMinor, const QString& device, const QString& name, const QString& label,
                      quint64 freeBytes = quint64(3) << 30, quint64 totalBytes = quint64(30) << 30)
    {
        const QString folder = Folder(name);
        QDir().mkpath(folder);
        Mount(majorMinor, device, folder, QStringLiteral("vfat"));
        labels[folder] = label;
        spaces[folder] = {freeBytes, totalBytes};
        return folder;
    }

    // The lambdas capture this and read labels and spaces when the sources are called. Entries
    // changed between MountCard and Cards therefore take effect.
    std::vector<RecorderCard> Cards(std::vector<UnidentifiedVolume>* unidentified = nullptr)
    {
        const QString mountInfo = dir.File(QStringLiteral("mountinfo"));
        EXPECT_TRUE(testenv::WriteAll(mountInfo, table));
        platform::CSystemVolumeInfo::Sources sources;
        sources.mountInfo = mountInfo;
        sources.sysRoot = Sys();
        sources.label = [this](const platform::MountInfo& m) {
            return labels.contains(m.mountPoint) ? std::optional<QString>(labels[m.mountPoint]) : std::nullopt;
        };
        sources.space = [this](const QString& mountPoint) {
            return spaces.contains(mountPoint) ? std::optional<platform::VolumeSpace>(spaces[mountPoint]) : std::nullopt;
        };
        return FindRecorderCards(platform::CSystemVolumeInfo(sources), unidentified);
    }
};

// Keeps the cards' order and gives only the last part of each mount point.
QStringList Names(const std::vector<RecorderCard>& cards)
{
    QStringList names;
    for (const RecorderCard& c : cards)
        names << QFileInfo(c.mountPoint).fileName();
    return names;
}

TEST(RecorderCards, FirstFourRemovableVudarVolumesInMountPointOrder)
{
    SystemTree t;
    const char* sticks[] = {"sdb", "sdc", "sdd", "sde", "sdf"};
    // Mounted out of order; listed by mount point.
    const char* names[] = {"h", "e", "g", "d", "f"};
    // Stick i sits at 8:16*(i+1), and its partition 1 at the next minor (8:17, 8:33, ...). That is
    // the number that Disk linked under dev/block.
    for (int i = 0; i < 5; ++i) {
        t.Disk(QLatin1String(sticks[i]), QStringLiteral("8:%1").arg(16 * (i + 1)), true);
        t.MountCard(QStringLiteral("8:%1").arg(16 * (i + 1) + 1), QStringLiteral("/dev/%11").arg(QLatin1String(sticks[i])),
                    QLatin1String(names[i]), QStringLiteral("VUDAR"));
    }
    // Five VUDAR sticks give only the first four by mount point, so "h" is left out.
    EXPECT_EQ(Names(t.Cards()), QStringList({"d", "e", "f", "g"}));
}

TEST(RecorderCards, OnlyRemovableVolumesLabelledExactlyVudar)
{
    SystemTree t;
    t.Disk(QStringLiteral("sdb"), QStringLiteral("8:16"), true);
    // On sda, which is fixed, so it is left out despite the label.
    t.MountCard(QStringLiteral("8:2"), QStringLiteral("/dev/sda2"), QStringLiteral("a-fixed"), QStringLiteral("VUDAR"));
    t.MountCard(QStringLiteral("8:17"), QStringLiteral("/dev/sdb1"), QStringLiteral("b-lower"), QStringLiteral("vudar"));
    t.MountCard(QStringLiteral("8:18"), QStringLiteral("/dev/sdb2"), QStringLiteral("c-longer"), QStringLiteral("VUDAR1"));
    t.MountCard(QStringLiteral("8:19"), QStringLiteral("/dev/sdb3"), QStringLiteral("d-unreadable"), QStringLiteral("VUDAR"));
    // With its label entry removed, this volume's label cannot be read, so it cannot match.
    t.labels.remove(t.Folder(QStringLiteral("d-unreadable")));
    // mmcblk0 reports removable 0, yet its SD type lets it count.
    t.MountCard(QStringLiteral("179:1"), QStringLiteral("/dev/mmcblk0p1"), QStringLiteral("e-sd"), QStringLiteral("VUDAR"));
    EXPECT_EQ(Names(t.Cards()), QStringList({"e-sd"}));
}

// A removable volume whose label cannot be read is named once per device, past the fourth card
// too; a fixed disk, and a mount whose medium does not answer, are not.
TEST(RecorderCards, RemovableVolumesWithUnreadableLabelsAreNamed)
{
    SystemTree t;
    t.Disk(QStringLiteral("sdb"), QStringLiteral("8:16"), true);
    t.Disk(QStringLiteral("sdc"), QStringLiteral("8:32"), true);
    const auto unreadable = [&](const QString& majorMinor, const QString& device, const QString& name) {
        // Mounts with an empty label, then removes the entry so the label reads as unreadable
        // rather than empty.
        const QString folder = t.MountCard(majorMinor, device, name, QString());
        t.labels.remove(folder);
        return folder;
    };
    unreadable(QStringLiteral("8:2"), QStringLiteral("/dev/sda2"), QStringLiteral("a-fixed"));
    const QString locked = unreadable(QStringLiteral("8:17"), QStringLiteral("/dev/sdb1"), QStringLiteral("b-locked"));
    // Removes the mount point folder: this mount is the one whose medium does not answer, and it
    // is not named.
    QDir().rmdir(unreadable(QStringLiteral("8:18"), QStringLiteral("/dev/sdb2"), QStringLiteral("c-silent")));
    t.MountCard(QStringLiteral("8:19"), QStringLiteral("/dev/sdb3"), QStringLiteral("d"), QStringLiteral("VUDAR"));
    // Uses the same device as b-locked (8:17, /dev/sdb1), so it is not named a second time.
    unreadable(QStringLiteral("8:17"), QStringLiteral("/dev/sdb1"), QStringLiteral("e-again"));
    // Partitions sdc1 to sdc4 (8:33 to 8:36). Together with d that makes five VUDAR cards, so by
    // mount point only d, f1, f2 and f3 are kept.
    for (int p = 1; p <= 4; ++p)
        t.MountCard(QStringLiteral("8:%1").arg(32 + p), QStringLiteral("/dev/sdc%1").arg(p),
                    QStringLiteral("f%1").arg(p), QStringLiteral("VUDAR"));
    // Mounted after the fourth card, and still named.
    const QString late = unreadable(QStringLiteral("8:20"), QStringLiteral("/dev/sdb4"), QStringLiteral("g-late"));

    std::vector<UnidentifiedVolume> unidentified;
    EXPECT_EQ(Names(t.Cards(&unidentified)), QStringList({"d", "f1", "f2", "f3"}));
    ASSERT_EQ(unidentified.size(), 2u);
    EXPECT_EQ(unidentified[0].mountPoint, locked);
    EXPECT_EQ(unidentified[0].device, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(unidentified[1].mountPoint, late);
    EXPECT_EQ(unidentified[1].device, QStringLiteral("/dev/sdb4"));
    // Not asked for: the same cards.
    EXPECT_EQ(Names(t.Cards()), QStringList({"d", "f1", "f2", "f3"}));
}

TEST(RecorderCards, EntryTextSizesAndMasterMark)
{
    SystemTree t;
    t.Disk(QStringLiteral("sdb"), QStringLiteral("8:16"), true);
    // One GiB, the unit behind every "GB" in the entry text.
    constexpr quint64 kGB = quint64(1) << 30;
    // 29.7249 GB total, 0.009 GB free.
    const QString master = t.MountCard(QStringLiteral("8:17"), QStringLiteral("/dev/sdb1"), QStringLiteral("e"),
                                       QStringLiteral("VUDAR"), quint64(0.009 * kGB), quint64(29.7249 * kGB));
    // Free sits just above 29.72 GiB and total just below 29.73 GiB. Both must print 29.72, which
    // shows the values are cut rather than rounded.
    t.MountCard(QStringLiteral("8:18"), QStringLiteral("/dev/sdb2"), QStringLiteral("f"), QStringLiteral("VUDAR"),
                quint64(29.72 * kGB) + 1, quint64(29.73 * kGB) - 1);
    t.MountCard(QStringLiteral("8:19"), QStringLiteral("/dev/sdb3"), QStringLiteral("g"), QStringLiteral("VUDAR"));
    // Without a space entry, both sizes print as "--".
    t.spaces.remove(t.Folder(QStringLiteral("g")));

    cardgen::Scenario s;
    s.durationSeconds = 4;
    s.width = 352;
    s.height = 240;
    s.fps = 2;
    s.eventCount = 0;
    s.masterMarker = true;
    QString error;
    // Writes a small generated card with the master marker into folder e.
    ASSERT_TRUE(cardgen::GenerateCard(s, master, &error)) << error.toStdString();

    const std::vector<RecorderCard> cards = t.Cards();
    ASSERT_EQ(cards.size(), 3u);
    // The star is added only when asked for and the card carries the marker. Without the star a
    // trailing space stays, as cards[1] and cards[2] show.
    EXPECT_EQ(CardEntryText(cards[0], true), master + QStringLiteral(" - VUDAR (0.00GB/29.72GB) \u2605"));
    EXPECT_EQ(CardEntryText(cards[0], false), master + QStringLiteral(" - VUDAR (0.00GB/29.72GB)"));
    EXPECT_EQ(CardEntryText(cards[1], true), t.Folder(QStringLiteral("f")) + QStringLiteral(" - VUDAR (29.72GB/29.72GB) "));
    EXPECT_EQ(CardEntryText(cards[2], true), t.Folder(QStringLiteral("g")) + QStringLiteral(" - VUDAR (--GB/--GB) "));
}

TEST(RecorderCards, DiskSizeIsCutToHundredthsOfGB)
{
    // Each case: kGB - 1 gives 0.99, not 1.00; 29.99999 GiB gives 29.99; 2 TiB gives 2048.
    constexpr quint64 kGB = quint64(1) << 30;
    const struct {
        quint64 bytes;
        float gb;
    } cases[] = {
        {0, 0.0f},
        {kGB - 1, 0.99f},
        {kGB, 1.0f},
        {quint64(29.99999 * kGB), 29.99f},
        {quint64(2) << 40, 2048.0f},
    };
    platform::CSystemVolumeInfo::Sources sources;
    for (const auto& c : cases) {
        // Captures c by reference and is set again for each case. Free equals total, so both
        // results should match.
        sources.space = [&](const QString&) { return std::optional<platform::VolumeSpace>({c.bytes, c.bytes}); };
        float freeGB = -1, totalGB = -1;
        EXPECT_TRUE(GetDiskSizeGB(QStringLiteral("/x"), freeGB, totalGB, platform::CSystemVolumeInfo(sources)));
        // Compares at two decimals so that float noise in the last bits does not fail the test.
        EXPECT_EQ(QString::asprintf("%.2f", double(totalGB)), QString::asprintf("%.2f", double(c.gb))) << c.bytes;
        EXPECT_EQ(freeGB, totalGB);
    }
    // The real statvfs: a missing folder fails, an existing one reads.
    float freeGB = -1, totalGB = -1;
    // A default SystemVolumeInfo reads the real file system.
    EXPECT_FALSE(GetDiskSizeGB(QStringLiteral("/no/such/folder"), freeGB, totalGB, platform::SystemVolumeInfo()));
    EXPECT_TRUE(GetDiskSizeGB(QDir::tempPath(), freeGB, totalGB, platform::SystemVolumeInfo()));
    EXPECT_GT(totalGB, 0.0f);
}

} // namespace
