// Which paths the folder browser accepts in its two modes.
#include "FakeVolumes.h"
#include "common/PathSelection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A scratch folder with a fixed disk at its top and, inside it, a card, an empty card reader,
// a network share, a removable disk that holds the system and an optical disc.
struct Volumes {
    // Each Volumes object makes its own scratch folder, so the folders, links and mounts below are
    // fresh for every test that builds one.
    testenv::ScratchDir dir;
    FakeVolumes volumes;

    // The root mount stands for the fixed disk at the top, so a folder such as fixed that lies
    // under no later mount falls to it. The broken link points at gone, which is never made.
    // Reader and share are listed as silent, so they count as mounts that do not answer.
    Volumes()
    {
        volumes.Add(QStringLiteral("/"));
        for (const char* name : {"fixed", "card/DCIM", "reader", "share", "sysusb", "disc"})
            QDir().mkpath(Path(name));
        QFile file(Path("fixed/notes.txt"));
        (void)file.open(QIODevice::WriteOnly);
        QFile::link(Path("fixed"), Path("fixed-link"));
        QFile::link(Path("fixed/notes.txt"), Path("file-link"));
        QFile::link(Path("gone"), Path("broken-link"));
        volumes.Add(Path("card")).removable = true;
        volumes.Add(Path("reader")).removable = true;
        volumes.silent.insert(Path("reader"));
        volumes.Add(Path("share")).network = true;
        volumes.silent.insert(Path("share"));
        // The system disk is marked removable too, so only its systemDisk flag can make the card
        // mode refuse it.
        platform::MountInfo& sys = volumes.Add(Path("sysusb"));
        sys.removable = true;
        sys.systemDisk = true;
        volumes.Add(Path("disc")).optical = true;
    }

    // Under the scratch folder as the system resolves it, as the browser sees folders.
    QString Path(const char* name) const
    {
        // canonicalFilePath resolves any links in the scratch folder's own path. Expected paths
        // then match those that the selection checks and ResolveShortcut work with.
        return QFileInfo(dir.Path()).canonicalFilePath() + QLatin1Char('/') + QString::fromUtf8(name);
    }
};

// Mode 0 is the folder mode and mode 1 the card mode, as the case columns show. The folder mode
// accepts an existing folder on a mount that answers, links to folders included. The card mode
// also needs a removable mount that is not the system disk, so fixed, sysusb and disc pass only as
// folders.
TEST(PathSelection, BothModes)
{
    const Volumes v;
    const struct {
        const char* what;
        QString path;
        bool rejectedAsFolder;
        bool rejectedAsCard;
    } cases[] = {
        {"folder on a fixed disk", v.Path("fixed"), false, true},
        {"card root", v.Path("card"), false, false},
        {"folder on the card", v.Path("card/DCIM"), false, false},
        {"missing folder on the card", v.Path("card/nothing"), true, true},
        {"reader without a card", v.Path("reader"), true, true},
        {"share that does not answer", v.Path("share"), true, true},
        {"removable disk holding the system", v.Path("sysusb"), false, true},
        {"optical disc that answers", v.Path("disc"), false, true},
        {"a file", v.Path("fixed/notes.txt"), true, true},
        {"link to a folder", v.Path("fixed-link"), false, true},
        {"link to a file", v.Path("file-link"), true, true},
        {"broken link", v.Path("broken-link"), true, true},
        {"missing folder", v.Path("gone"), true, true},
        {"relative path", QStringLiteral("fixed"), true, true},
        {"empty", QString(), true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRejectedSelection(c.path, 0, v.volumes), c.rejectedAsFolder) << c.what;
        EXPECT_EQ(IsRejectedSelection(c.path, 1, v.volumes), c.rejectedAsCard) << c.what;
        // IsRejectedRemovable must agree with the card mode in every case.
        EXPECT_EQ(IsRejectedRemovable(c.path, v.volumes), c.rejectedAsCard) << c.what;
    }
    // No mount at all: refused.
    FakeVolumes none;
    // With no mounts known, even an existing folder is refused in both modes.
    EXPECT_TRUE(IsRejectedSelection(v.Path("fixed"), 0, none));
    EXPECT_TRUE(IsRejectedSelection(v.Path("card"), 1, none));
}

TEST(PathSelection, ShortcutsResolveToTheirTargets)
{
    const Volumes v;
    EXPECT_EQ(ResolveShortcut(v.Path("fixed-link")), v.Path("fixed"));
    EXPECT_EQ(ResolveShortcut(v.Path("file-link")), v.Path("fixed/notes.txt"));
    // A broken link comes back as the link path itself, and a plain folder comes back unchanged.
    EXPECT_EQ(ResolveShortcut(v.Path("broken-link")), v.Path("broken-link"));
    EXPECT_EQ(ResolveShortcut(v.Path("fixed")), v.Path("fixed"));
}

} // namespace
