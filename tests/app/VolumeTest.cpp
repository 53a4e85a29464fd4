/*
 * Checks which save folders are refused and which monitor a screen point belongs to.
 * IsUnusableSaveFolder is driven first through FakeVolumes, which answers every path with one
 * chosen mount and one reachability flag, and then through the system's volume info on a real
 * scratch folder. CMonitorList takes a function that lists monitor rectangles; the tests give it
 * fixed lists and count its calls to show it runs once, on first use.
 */
#include "roadlens/app/CMonitorList.h"
#include "roadlens/app/SaveFolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Volumes as a test describes them: one mount for every path under the scratch folder.
class FakeVolumes : public platform::IVolumeInfo {
public:
    // The mount reported for every path, where nullopt means no mount was found.
    std::optional<platform::MountInfo> mount;
    bool queryable = true;

    std::optional<platform::MountInfo> MountOf(const QString&) const override { return mount; }
    bool IsQueryable(const platform::MountInfo&) const override { return queryable; }
};

// Every fake mount sits at /media/card, and only the four kind flags differ.
platform::MountInfo Mount(bool removable, bool network, bool optical, bool readOnly)
{
    platform::MountInfo m;
    m.mountPoint = QStringLiteral("/media/card");
    m.removable = removable;
    m.network = network;
    m.optical = optical;
    m.readOnly = readOnly;
    return m;
}

TEST(SaveFolder, UnusableByMountKind)
{
    testenv::ScratchDir dir;
    const QString existing = dir.Path();
    const QString missing = dir.File(QStringLiteral("not-yet"));
    const struct {
        const char* what;
        QString path;
        bool checkIfMissing;
        std::optional<platform::MountInfo> mount;
        bool queryable;
        int unusable;
    } cases[] = {
        {"fixed disk", existing, false, Mount(false, false, false, false), true, 0},
        {"read-only fixed disk", existing, false, Mount(false, false, false, true), true, 0},
        {"missing folder", missing, false, Mount(false, false, false, false), true, 1},
        {"missing folder, allowed", missing, true, Mount(false, false, false, false), true, 0},
        {"no mount", existing, false, std::nullopt, true, 1},
        {"card present", existing, false, Mount(true, false, false, false), true, 0},
        {"card gone", existing, false, Mount(true, false, false, false), false, 1},
        {"share reachable", existing, false, Mount(false, true, false, false), true, 0},
        {"share unreachable", existing, false, Mount(false, true, false, false), false, 1},
        {"pressed disc", existing, false, Mount(false, false, true, true), true, 1},
        {"rewritable disc", existing, false, Mount(false, false, true, false), true, 0},
        {"empty path", QString(), true, Mount(false, false, false, false), true, 1},
    };
    // A read-only fixed disk passes but a read-only disc does not, and the card and share cases
    // fail only when their mount is not queryable. With checkIfMissing set a missing folder
    // passes, though an empty path never does.
    for (const auto& c : cases) {
        FakeVolumes volumes;
        volumes.mount = c.mount;
        volumes.queryable = c.queryable;
        EXPECT_EQ(IsUnusableSaveFolder(c.path, c.checkIfMissing, volumes), c.unusable) << c.what;
    }
}

TEST(SaveFolder, SystemVolumesFindTheMountOfAScratchFolder)
{
    testenv::ScratchDir dir;
    // A path two levels below the scratch folder that does not exist still maps to a mount.
    const auto mount = platform::SystemVolumeInfo().MountOf(dir.File(QStringLiteral("missing/deeper")));
    ASSERT_TRUE(mount.has_value());
    EXPECT_TRUE(dir.Path().startsWith(mount->mountPoint) || mount->mountPoint == QLatin1String("/"));
    EXPECT_TRUE(platform::SystemVolumeInfo().IsQueryable(*mount));
    EXPECT_EQ(IsUnusableSaveFolder(dir.Path(), false), 0);
    // value() throws if /proc/self has no mount, which fails the test.
    EXPECT_FALSE(platform::SystemVolumeInfo().MountOf(QStringLiteral("/proc/self")).value().removable);
    // The running system's root is never a card to prepare.
    const auto root = platform::SystemVolumeInfo().MountOf(QStringLiteral("/"));
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->systemDisk);
}

TEST(MonitorList, PointsFallOnTheNearestMonitorByColumns)
{
    // Rectangles are given as left, top, right, bottom, and the second list puts the right-hand
    // monitor first.
    const CMonitorList sideBySide([] { return QList<RECT>{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}; });
    const CMonitorList rightFirst([] { return QList<RECT>{{1920, 0, 3840, 1080}, {0, 0, 1920, 1080}}; });
    const struct {
        const CMonitorList* list;
        int x, y, monitor;
    } cases[] = {
        {&sideBySide, 10, 10, 0},    {&sideBySide, 2000, 500, 1}, {&sideBySide, 2000, 1050, 1},
        {&sideBySide, -100, 500, 0}, {&sideBySide, 3500, 10, 1},  {&rightFirst, 4000, 10, 1},
        {&rightFirst, 1000, 2000, 1}, {&rightFirst, 1920, 0, 0},
    };
    // Points outside every rectangle still get a monitor, as (2000, 1050) below monitor 1 but
    // inside its columns shows. (1920, 0) goes to the monitor starting at 1920, so a right edge
    // belongs to the next monitor.
    for (const auto& c : cases)
        EXPECT_EQ(c.list->MonitorFromPoint(c.x, c.y), c.monitor) << c.x << ',' << c.y;

    const CMonitorList gap([] { return QList<RECT>{{0, 0, 100, 100}, {200, 0, 300, 100}}; });
    EXPECT_EQ(gap.MonitorFromPoint(150, 50), 0);
    EXPECT_EQ(sideBySide.GetMonitorRect(1), (RECT{1920, 0, 3200, 1024}));
    // Indexes out of range give an empty RECT.
    EXPECT_EQ(sideBySide.GetMonitorRect(2), RECT{});
    EXPECT_EQ(sideBySide.GetMonitorRect(-1), RECT{});
    // With no monitors the answer is 0.
    EXPECT_EQ(CMonitorList([] { return QList<RECT>{}; }).MonitorFromPoint(5, 5), 0);
}

TEST(MonitorList, EnumeratesOnceOnFirstUse)
{
    int calls = 0;
    QList<RECT> screens{{0, 0, 800, 600}};
    CMonitorList list([&] {
        ++calls;
        return screens;
    });
    // Constructing the list does not enumerate; the first GetCount does.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(list.GetCount(), 1);
    screens.append({800, 0, 1600, 600}); // plugged in while running
    // A screen added later is not seen, so (900, 10) on it still maps to monitor 0.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.MonitorFromPoint(900, 10), 0);
    EXPECT_EQ(calls, 1);
}

} // namespace
