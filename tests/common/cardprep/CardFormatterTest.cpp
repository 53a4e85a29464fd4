/*
 * Drives CCardFormatter through a fake IFormatSystem that writes each device action as a line of
 * text, and a ProgressLog that records each percent and each please-wait call; the tests then
 * compare both logs and the FormatOutcome flags with what each case expects. Some tests let the
 * fake's Run start the real mkfs.fat on an image file and inspect the result with blkid, fsck.fat
 * and mtools, skipping when those tools are absent. Subclasses override RemoveCardEntry and
 * SyncDevice to inject failures and cancels, and the fake's atPercent, atUnmount and atRun
 * callbacks let a test cancel or change the image at an exact point.
 */
#include "common/cardprep/CCardFormatter.h"
#include "platform/DeviceWriteProtected.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace sdcard;

namespace {

// 16 * 1024 * kMiBytes is 16 GiB, below the big-card size, and 64 * 1024 * kMiBytes is above it;
// the size decides which way each test's card takes.
constexpr quint64 kMiBytes = quint64(1) << 20;

// Device actions written to a log; mkfs.fat runs for real when the test asks (on an image
// file only).
class FakeFormatSystem : public IFormatSystem {
public:
    // This is CanWriteDevice's answer. The cases show that true routes the format through mkfs.fat
    // via Run, and false through FormatVfat.
    bool writable = true;
    // When set, Run hands program and args, -i included, to RunProcessAndWait instead of returning
    // the scripted exitCode.
    bool runForReal = false;
    // Scripted exit code of Run when it does not run for real; a nonzero value also sets the error
    // text.
    int exitCode = 0;
    // Scripted results returned by Unmount, by FormatVfat once its percents are reported, and by
    // SetLabel.
    platform::VolumeResult unmountResult{true, {}};
    platform::VolumeResult formatResult{true, {}};
    platform::VolumeResult labelResult{true, {}};
    // This is what Mount returns. The tests clear it and set mountError to script a failed
    // remount.
    QString mountAt = "/media/user/VUDAR";
    QString mountError;
    // Percents that FormatVfat passes one by one to the formatter's progress callback; a false
    // answer ends the job with "job cancelled".
    std::vector<int> jobPercents{10, 40, 70, 100};
    // HasProgram answers with these for mkfs.fat and fatlabel, and reports any other program
    // present.
    bool haveMkfs = true;
    bool haveFatlabel = true;
    bool writeProtected = false;         // else the device's own answer
    std::function<void(int)> atPercent;  // the test's hand on the job
    std::function<void()> atUnmount;     // and on the unmount
    std::function<void()> atRun;         // and on mkfs.fat
    QStringList log;
    QStringList serials;                 // mkfs.fat's -i values, kept out of the log

    bool CanWriteDevice(const QString&) const override { return writable; }
    // When writeProtected is false it defers to IFormatSystem's own check. Otherwise it reports
    // the device read-only with the exact text the refusal test expects as out.error.
    bool WriteProtected(const QString& device, QString* why) const override
    {
        if (!writeProtected)
            return IFormatSystem::WriteProtected(device, why);
        *why = device + ": Read-only file system";
        return true;
    }
    bool HasProgram(const QString& name) const override
    {
        return name == "mkfs.fat" ? haveMkfs : name != "fatlabel" || haveFatlabel;
    }
    platform::VolumeResult Unmount(const QString& device) override
    {
        log << "unmount " + device;
        // atUnmount runs after the unmount is logged, so a cancel placed there comes after the
        // card left its mount point but before anything is written.
        if (atUnmount)
            atUnmount();
        return unmountResult;
    }
    QString Mount(const QString& device, QString* error) override
    {
        log << "mount " + device;
        // The error pointer may be null, and the text is written only through a real pointer. An
        // empty mountAt with a mountError is how a failed remount is scripted.
        if (error)
            *error = mountError;
        return mountAt;
    }
    platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                      const std::function<bool(int)>& progress) override
    {
        // The erase flag appears as 1 or 0, as in "format /dev/sdz1 VUDAR erase=1" for a full
        // format.
        log << QString("format %1 %2 erase=%3").arg(device, label).arg(erase);
        // atPercent sees each percent before the formatter does, so a cancel at 40 makes
        // progress(40) return false on that same step.
        for (int p : jobPercents) {
            if (atPercent)
                atPercent(p);
            if (!progress(p))
                return {false, "job cancelled"};
        }
        return formatResult;
    }
    platform::VolumeResult SetLabel(const QString& device, const QString& label) override
    {
        log << "label " + device + " " + label;
        return labelResult;
    }
    platform::ProcessResult Run(const QString& program, const QStringList& args) override
    {
        QStringList shown = args;
        // mkfs.fat's -i value differs on every format, so it is moved to serials and the pair is
        // dropped from the logged text. For example, "-F 32 -s 64 -n VUDAR -i 00AB00CD /dev/sdz1"
        // is logged as "mkfs.fat -F 32 -s 64 -n VUDAR /dev/sdz1".
        if (const qsizetype i = shown.indexOf("-i"); i >= 0 && i + 1 < shown.size()) {
            serials << shown[i + 1];
            shown.remove(i, 2);
        }
        // Only the program's file name is logged, so a full path found on the system still matches
        // "mkfs.fat ...".
        log << QFileInfo(program).fileName() + " " + shown.join(' ');
        if (atRun)
            atRun();
        // The real run gets the untouched args, -i included; only the logged copy loses it.
        if (runForReal)
            return platform::RunProcessAndWait(program, args);
        // A scripted result whose error text is set only when exitCode is nonzero.
        return {true, exitCode, false, exitCode ? "exit code" : ""};
    }
};

// Records every progress call in order, percents as numbers and "wait"/"close" for the please-wait
// dialog; the tests compare the whole list.
class ProgressLog : public IFormatProgress {
public:
    QStringList log;
    void Percent(int percent) override { log << QString::number(percent); }
    void WaitShow() override { log << "wait"; }
    void WaitClose() override { log << "close"; }
};

// Searches only /usr/sbin, /sbin and /usr/bin, not PATH; an empty result is the tests' cue to
// skip.
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin"});
}

// Runs a program and waits up to 60 s, then returns only its standard output. The exit code is
// stored only when a pointer is given.
QString Output(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace


// Runs the real mkfs.fat on sparse images through a quick format on the writable path. The 3000
// MiB image must come out FAT32 and the 1 GiB image FAT16, both labelled VUDAR with 64-sector
// clusters, and the progress log must hold a single "100".
TEST(CardFormatter, FormatsAnImageFileWithFat32OrFat16AndThirtyTwoKiBClusters)
{
    if (Tool("mkfs.fat").isEmpty() || Tool("blkid").isEmpty() || Tool("fsck.fat").isEmpty() || Tool("minfo").isEmpty())
        GTEST_SKIP() << "dosfstools, mtools or blkid missing";
    struct Case {
        const char* name;
        quint64 bytes;
        const char* version;
    } cases[] = {{"3000 kMiBytes", 3000 * kMiBytes, "FAT32"}, {"1 GB", 1024 * kMiBytes, "FAT16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(c.bytes)));  // sparse, like truncate
        f.close();
        FakeFormatSystem system;
        system.runForReal = true;
        ProgressLog progress;
        CCardFormatter formatter(system);
        // Target fields are the device, its current mount point, its size in bytes and its sector
        // size; the new mount point comes from the fake's mountAt.
        const FormatOutcome out = formatter.Format({image, "/media/user/OLD", c.bytes, 512}, true, progress);
        EXPECT_EQ(out.state, FormatState::Success) << out.error.toStdString();
        EXPECT_EQ(out.mountPoint, "/media/user/VUDAR");
        EXPECT_EQ(progress.log, QStringList{"100"});

        const QString blkid = Output(Tool("blkid"), {"-p", "-o", "export", image});
        EXPECT_TRUE(blkid.contains("LABEL=VUDAR\n")) << blkid.toStdString();
        EXPECT_TRUE(blkid.contains("TYPE=vfat\n")) << blkid.toStdString();
        EXPECT_TRUE(blkid.contains(QString("VERSION=%1\n").arg(c.version))) << blkid.toStdString();
        int fsck = -1;
        Output(Tool("fsck.fat"), {"-n", image}, &fsck);
        EXPECT_EQ(fsck, 0);
        const QString minfo = Output(Tool("minfo"), {"-i", image, "::"});
        // minfo counts the cluster in sectors: 64 × 512 bytes is the 32 KiB the rules keep.
        EXPECT_TRUE(minfo.contains("cluster size: 64 sectors")) << minfo.toStdString();
        EXPECT_TRUE(minfo.contains("sector size: 512 bytes")) << minfo.toStdString();
    }
}

// The real mkfs.fat succeeds but the remount fails. The outcome is Failed at the Mount step with
// the mount's text, yet began and formatted are set. remountError stays empty because the mount's
// failure is itself the main error.
TEST(CardFormatter, AFormatWhoseRemountFailsIsReportedFormattedAndEmpty)
{
    if (Tool("mkfs.fat").isEmpty() || Tool("fsck.fat").isEmpty() || Tool("mdir").isEmpty())
        GTEST_SKIP() << "dosfstools or mtools missing";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(3200 * kMiBytes)));
    f.close();
    FakeFormatSystem system;
    system.runForReal = true;
    system.mountAt.clear();
    system.mountError = "No such device";
    ProgressLog progress;
    const FormatOutcome out = CCardFormatter(system).Format({image, "/media/user/OLD", 3200 * kMiBytes, 512}, true, progress);
    EXPECT_EQ(out.state, FormatState::Failed);
    EXPECT_TRUE(out.began);
    EXPECT_TRUE(out.formatted);
    EXPECT_EQ(out.step, FormatStep::Mount);
    EXPECT_EQ(out.error, "No such device");
    EXPECT_TRUE(out.remountError.isEmpty());
    // The card holds a new, empty file system.
    int fsck = -1;
    Output(Tool("fsck.fat"), {"-n", image}, &fsck);
    EXPECT_EQ(fsck, 0);
    // mdir -b lists bare names, so an empty listing shows the new file system holds nothing.
    const QString listing = Output(Tool("mdir"), {"-i", image, "-b", "::"});
    EXPECT_TRUE(listing.trimmed().isEmpty()) << listing.toStdString();
}

// With a 16 GiB card, below the big-card size, the device's writability picks the tool. A card
// that is not writable goes through FormatVfat, with erase=1 for a full format and erase=0 for a
// quick one; a writable card with a quick format runs mkfs.fat. Every path unmounts first and
// mounts last.
TEST(CardFormatter, PathTakenByDeviceAccessAndFormatKind)
{
    struct Case {
        const char* name;
        bool writable;
        bool quick;
        QStringList log;
    } cases[] = {
        {"udisks2, full", false, false,
         {"unmount /dev/sdz1", "format /dev/sdz1 VUDAR erase=1", "mount /dev/sdz1"}},
        {"udisks2, quick", false, true,
         {"unmount /dev/sdz1", "format /dev/sdz1 VUDAR erase=0", "mount /dev/sdz1"}},
        {"mkfs.fat, quick", true, true,
         {"unmount /dev/sdz1", "mkfs.fat -F 32 -s 64 -n VUDAR /dev/sdz1", "mount /dev/sdz1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFormatSystem system;
        system.writable = c.writable;
        ProgressLog progress;
        CCardFormatter formatter(system);
        const FormatOutcome out = formatter.Format({"/dev/sdz1", "/media/user/OLD", 16 * 1024 * kMiBytes, 512}, c.quick, progress);
        EXPECT_EQ(out.state, FormatState::Success);
        EXPECT_EQ(system.log, c.log);
    }
}

// The identity the formatted card must have after the remount is known before it: the serial
// the format chose and gave mkfs.fat (8 hex digits, never the card's old one), or, where
// udisks2 formats, the one read once its job ended and before the mount; a big card, relabelled
// and emptied, keeps its own.
TEST(CardFormatter, IdentityOfTheFormattedCardIsKnownBeforeTheRemount)
{
    QTemporaryDir tmp;
    struct Case {
        const char* name;
        bool writable;
        quint64 gb;
        QStringList log; // "read" where the card's identity is read
        const char* cardId; // empty: mkfs.fat's serial
    } const cases[] = {
        {"mkfs.fat", true, 16, {"unmount /dev/sdz1", "read", "mkfs.fat -F 32 -s 64 -n VUDAR /dev/sdz1", "mount /dev/sdz1"}, ""},
        {"udisks2", false, 16,
         {"unmount /dev/sdz1", "read", "format /dev/sdz1 VUDAR erase=0", "read", "mount /dev/sdz1"}, "F0F0-0001"},
        {"big card", true, 64, {"unmount /dev/sdz1", "read", "label /dev/sdz1 VUDAR", "mount /dev/sdz1", "read"}, "AAAA-AAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFormatSystem system;
        system.writable = c.writable;
        // Both the current mount point and the remount are the temporary folder, so the big-card
        // case empties a real, empty folder.
        system.mountAt = tmp.path();
        FormatTarget target{"/dev/sdz1", tmp.path(), c.gb << 30, 512};
        target.cardId = "AAAA-AAAA";
        // Logs "read" and answers the old id until a "format " line is in the log, then a new one.
        // This shows whether the id was read after FormatVfat ran and before the mount.
        target.readCardId = [&system]() -> std::optional<QString> {
            system.log << "read";
            return system.log.filter("format ").isEmpty() ? "AAAA-AAAA" : "F0F0-0001";
        };
        ProgressLog progress;
        const FormatOutcome out = CCardFormatter(system).Format(target, true, progress);
        EXPECT_EQ(out.state, FormatState::Success);
        EXPECT_EQ(system.log, c.log);
        // A nonempty expected id must come from readCardId, with no -i given to mkfs.fat.
        // Otherwise exactly one serial was passed and the outcome shows it split 4-4, as 00AB00CD
        // becomes 00AB-00CD.
        if (*c.cardId) {
            EXPECT_EQ(out.cardId, std::optional<QString>(c.cardId));
            EXPECT_TRUE(system.serials.isEmpty());
            continue;
        }
        ASSERT_EQ(system.serials.size(), 1);
        const QString serial = system.serials[0];
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(serial).hasMatch()) << serial.toStdString();
        EXPECT_EQ(out.cardId, std::optional<QString>(serial.left(4) + "-" + serial.mid(4)));
    }

    // Never the old serial, in whichever case it was read, nor 0.
    std::vector<quint32> draws{0x1A2B3C4D, 0, 0x1A2B3C4E};
    // Pops draws in order: first 0x1A2B3C4D, which equals the old id, then 0, then 0x1A2B3C4E.
    const auto scripted = [&draws] {
        const quint32 v = draws.front();
        draws.erase(draws.begin());
        return v;
    };
    // The old id is given in lower case, so the match must ignore case; the first two draws are
    // refused and the third is returned.
    EXPECT_EQ(ChooseVolumeSerial(QString("1a2b-3c4d"), scripted), 0x1A2B3C4Eu);
    // Upper-case hex split 4-4, with leading zeros kept.
    EXPECT_EQ(VolumeSerialText(0x00AB00CD), "00AB-00CD");
    // A fourth argument adds -i with the serial as eight hex digits, placed before the device.
    EXPECT_EQ(MkfsFatArguments(CardFs::Fat32, "/dev/sdz1", 512, 0x00AB00CD),
              (QStringList{"-F", "32", "-s", "64", "-n", "VUDAR", "-i", "00AB00CD", "/dev/sdz1"}));
}

// began is false when the unmount fails and nothing ran, and true once mkfs.fat or the FormatVfat
// job started. The same ProgressLog is shared by the three blocks.
TEST(CardFormatter, FailuresAndCancelSayWhetherTheFormatBegan)
{
    ProgressLog progress;
    {
        SCOPED_TRACE("busy card");
        FakeFormatSystem system;
        // A refused unmount ends the run at once: no format and no mount is tried.
        system.unmountResult = {false, "target is busy"};
        const FormatOutcome out = CCardFormatter(system).Format({"/dev/sdz1", "/m", 32 * 1024 * kMiBytes}, false, progress);
        EXPECT_EQ(out.state, FormatState::Failed);
        EXPECT_FALSE(out.began);
        EXPECT_EQ(system.log, QStringList{"unmount /dev/sdz1"});
    }
    {
        SCOPED_TRACE("mkfs.fat fails");
        FakeFormatSystem system;
        // mkfs.fat exits with 1 on a 32 GiB quick format; began is set and the card is still
        // mounted back.
        system.exitCode = 1;
        const FormatOutcome out = CCardFormatter(system).Format({"/dev/sdz1", "/m", 32 * 1024 * kMiBytes}, true, progress);
        EXPECT_EQ(out.state, FormatState::Failed);
        EXPECT_TRUE(out.began);
        EXPECT_EQ(system.log.last(), "mount /dev/sdz1");  // the card is given back
    }
    {
        SCOPED_TRACE("cancel at 40 %");
        FakeFormatSystem system;
        system.writable = false;
        CCardFormatter formatter(system);
        // A cancel at 40 makes the job's progress callback return false, so only "10" reaches the
        // progress log.
        system.atPercent = [&](int p) {
            if (p == 40)
                formatter.Cancel();
        };
        progress.log.clear();
        const FormatOutcome out = formatter.Format({"/dev/sdz1", "/m", 32 * 1024 * kMiBytes}, false, progress);
        EXPECT_EQ(out.state, FormatState::Cancelled);
        EXPECT_TRUE(out.began);
        EXPECT_EQ(progress.log, QStringList{"10"});
        // udisks2's job had begun on the card: the quick format's job gives it an empty file
        // system, and takes no cancel.
        EXPECT_TRUE(out.erased);
        EXPECT_TRUE(out.formatted);
        // After the cancelled erasing job, a second FormatVfat with erase=0 runs before the mount.
        EXPECT_EQ(system.log, (QStringList{"unmount /dev/sdz1", "format /dev/sdz1 VUDAR erase=1",
                                           "format /dev/sdz1 VUDAR erase=0", "mount /dev/sdz1"}));
        // A new start clears the cancel.
        system.atPercent = nullptr;
        EXPECT_EQ(formatter.Format({"/dev/sdz1", "/m", 32 * 1024 * kMiBytes}, false, progress).state, FormatState::Success);
    }
}

// A full format on a writable device is zeroed by the formatter itself before mkfs.fat. A 4 MiB
// image reports 25, 50, 75 and 100 as the zeros go, then one more 100, and reads back as zero
// bytes only.
TEST(CardFormatter, FullFormatOfAWritableDeviceZeroesItWithProgressAndCancel)
{
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4 << 20, 'x'));
    f.close();
    FakeFormatSystem system;
    CCardFormatter formatter(system);
    ProgressLog progress;
    EXPECT_EQ(formatter.Format({image, "/m", 32 * 1024 * kMiBytes}, false, progress).state, FormatState::Success);
    EXPECT_EQ(progress.log, (QStringList{"25", "50", "75", "100", "100"}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4 << 20, '\0'));
    f.close();

    // Cancels from inside the progress callback at 50, halfway through the zeros; the log must
    // then stop at "50".
    struct CancelAt : ProgressLog {
        CCardFormatter* formatter = nullptr;
        void Percent(int p) override
        {
            ProgressLog::Percent(p);
            if (p == 50)
                formatter->Cancel();
        }
    };
    // Cancelled once the zeros began: the card's start is gone, so it gets the quick format's
    // file system all the same; where even that fails it is told as erased and unusable.
    for (const int mkfsExit : {0, 1}) {
        SCOPED_TRACE(mkfsExit ? "mkfs.fat fails" : "mkfs.fat works");
        CancelAt cancelling;
        cancelling.formatter = &formatter;
        system.log.clear();
        system.exitCode = mkfsExit;
        const FormatOutcome out = formatter.Format({image, "/m", 32 * 1024 * kMiBytes}, false, cancelling);
        EXPECT_EQ(out.state, FormatState::Cancelled);
        EXPECT_TRUE(out.began);
        EXPECT_TRUE(out.erased);
        // If mkfs.fat also fails, the outcome stays Cancelled but names MakeFileSystem as the
        // step, and formatted stays false.
        EXPECT_EQ(out.formatted, mkfsExit == 0);
        EXPECT_EQ(out.step, mkfsExit ? FormatStep::MakeFileSystem : FormatStep::None);
        EXPECT_EQ(cancelling.log, (QStringList{"25", "50"}));
        // Even cancelled, the run still holds the quick mkfs.fat call and the remount.
        EXPECT_EQ(system.log, (QStringList{"unmount " + image, "mkfs.fat -F 32 -s 64 -n VUDAR " + image, "mount " + image}));
    }
}

// A cancel while the card was being unmounted: nothing was written, and the card goes back as
// it was, whichever way it would have been formatted.
TEST(CardFormatter, CancelBeforeAnythingWasWrittenLeavesTheCardAsItWas)
{
    // Both paths, mkfs.fat and FormatVfat, must leave the 4 MiB of 'x' exactly as they were.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "mkfs.fat" : "udisks2");
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        const QByteArray card(4 << 20, 'x');
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(card);
        f.close();
        FakeFormatSystem system;
        system.writable = writable;
        CCardFormatter formatter(system);
        // The cancel lands after the unmount is logged and before any write, so the card is only
        // mounted back.
        system.atUnmount = [&] { formatter.Cancel(); };
        ProgressLog progress;
        FormatOutcome out = formatter.Format({image, "/m", 32 * 1024 * kMiBytes}, false, progress);
        EXPECT_EQ(out.state, FormatState::Cancelled);
        EXPECT_FALSE(out.began);
        EXPECT_FALSE(out.erased);
        // The mount point is the fake's, which shows the card was mounted again.
        EXPECT_EQ(out.mountPoint, "/media/user/VUDAR");
        EXPECT_EQ(system.log, (QStringList{"unmount " + image, "mount " + image}));
        EXPECT_TRUE(progress.log.isEmpty());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), card);
        f.close();

        // Mounted again it could not be: still a cancel, with the mount's reason.
        system.mountAt.clear();
        system.mountError = "No such device";
        out = formatter.Format({image, "/m", 32 * 1024 * kMiBytes}, false, progress);
        EXPECT_EQ(out.state, FormatState::Cancelled);
        EXPECT_FALSE(out.began);
        EXPECT_EQ(out.step, FormatStep::Mount);
        EXPECT_EQ(out.error, "No such device");
    }
}

// The card holds a configuration; the user cancels a full format soon after its erasing began.
// The real mkfs.fat leaves an empty file system for the recorder on the image.
TEST(CardFormatter, CancelAfterTheErasingBeganLeavesAnEmptyRecorderFileSystem)
{
    if (Tool("mkfs.fat").isEmpty() || Tool("fsck.fat").isEmpty() || Tool("blkid").isEmpty() || Tool("mcopy").isEmpty()
        || Tool("mmd").isEmpty() || Tool("mdir").isEmpty())
        GTEST_SKIP() << "dosfstools, mtools or blkid missing";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    const quint64 bytes = 3200 * kMiBytes;
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(bytes)));
    f.close();
    int exitCode = -1;
    // Builds a real FAT32 card labelled OLDCARD holding config/setting.ini through mtools, so any
    // leftover would show in the final listing.
    Output(Tool("mkfs.fat"), {"-F", "32", "-n", "OLDCARD", image}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    QFile setting(tmp.filePath("setting.ini"));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    setting.write("[DEVICE]\r\nPOWERTYPE=1\r\n");
    setting.close();
    Output(Tool("mmd"), {"-i", image, "::config"}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    Output(Tool("mcopy"), {"-i", image, setting.fileName(), "::config/setting.ini"}, &exitCode);
    ASSERT_EQ(exitCode, 0);

    FakeFormatSystem system;
    system.runForReal = true;
    CCardFormatter formatter(system);
    // Cancels at 1 percent, right after the erasing began; the progress log must then hold only
    // "0" and "1".
    struct CancelAtOnePercent : ProgressLog {
        CCardFormatter* formatter = nullptr;
        void Percent(int p) override
        {
            ProgressLog::Percent(p);
            if (p == 1)
                formatter->Cancel();
        }
    } progress;
    progress.formatter = &formatter;
    const FormatOutcome out = formatter.Format({image, "/media/user/OLDCARD", bytes, 512}, false, progress);
    EXPECT_EQ(out.state, FormatState::Cancelled);
    EXPECT_TRUE(out.began);
    EXPECT_TRUE(out.erased);
    EXPECT_TRUE(out.formatted);
    // step None: the cancel itself is the outcome, with no step failing.
    EXPECT_EQ(out.step, FormatStep::None) << out.error.toStdString();
    EXPECT_EQ(out.mountPoint, "/media/user/VUDAR");
    EXPECT_EQ(progress.log, (QStringList{"0", "1"}));

    int fsck = -1;
    const QString report = Output(Tool("fsck.fat"), {"-n", image}, &fsck);
    EXPECT_EQ(fsck, 0) << report.toStdString();
    const QString blkid = Output(Tool("blkid"), {"-p", "-o", "export", image});
    EXPECT_TRUE(blkid.contains("LABEL=VUDAR\n")) << blkid.toStdString();
    EXPECT_TRUE(blkid.contains("VERSION=FAT32\n")) << blkid.toStdString();
    const QString listing = Output(Tool("mdir"), {"-i", image, "-b", "::"});
    // An empty root shows the old config folder is gone along with the old label.
    EXPECT_TRUE(listing.trimmed().isEmpty()) << listing.toStdString();
}

// A 64 GiB card takes the EmptyBigCard way. It gets only a relabel through SetLabel between
// unmount and mount, every entry is removed from the remounted folder, and the please-wait dialog
// opens and closes around a single 100.
TEST(CardFormatter, BigCardIsEmptiedAndRelabelledUnderThePleaseWaitDialog)
{
    QTemporaryDir tmp;
    const QString card = tmp.filePath("card");
    QDir().mkpath(card + "/media/normal");
    // Files are created empty by opening them; the dot file checks that emptying does not skip
    // hidden entries.
    QFile(card + "/media/normal/a.mp4").open(QIODevice::WriteOnly);
    QFile(card + "/driver.inf").open(QIODevice::WriteOnly);
    QFile(card + "/.hidden").open(QIODevice::WriteOnly);
    FakeFormatSystem system;
    system.mountAt = card;  // mounted again under its new label: the same folder here
    ProgressLog progress;
    const FormatOutcome out = CCardFormatter(system).Format({"/dev/sdz1", card, 64 * 1024 * kMiBytes}, false, progress);
    EXPECT_EQ(out.state, FormatState::Success);
    EXPECT_EQ(out.mountPoint, card);
    // Hidden and System are included so no entry escapes the emptiness check.
    EXPECT_TRUE(QDir(card).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(system.log, (QStringList{"unmount /dev/sdz1", "label /dev/sdz1 VUDAR", "mount /dev/sdz1"}));
    EXPECT_EQ(progress.log, (QStringList{"wait", "100", "close"}));
}

// The unmount, relabel or remount fails before any file is removed, so setting.ini survives every
// case. began and formatted stay false, and the dialog still opens and closes.
TEST(CardFormatter, BigCardWhoseLabelCannotBeSetKeepsEveryFile)
{
    struct Case {
        const char* name;
        platform::VolumeResult unmount, label;
        QString mountError;  // the remount fails with this reason when not empty
        FormatStep step;
        const char* reason;
        QStringList log;
    } cases[] = {
        {"relabel refused", {true, {}}, {false, "Filesystem is mounted"}, {}, FormatStep::Relabel, "Filesystem is mounted",
         {"unmount /dev/sdz1", "label /dev/sdz1 VUDAR", "mount /dev/sdz1"}},
        {"relabel refused, remount too", {true, {}}, {false, "fatlabel ended with code 1."}, "No such device",
         FormatStep::Relabel, "fatlabel ended with code 1.",
         {"unmount /dev/sdz1", "label /dev/sdz1 VUDAR", "mount /dev/sdz1"}},
        {"card busy", {false, "target is busy"}, {true, {}}, {}, FormatStep::Unmount, "target is busy", {"unmount /dev/sdz1"}},
        {"remount after the relabel fails", {true, {}}, {true, {}}, "Permission denied", FormatStep::Mount,
         "Permission denied", {"unmount /dev/sdz1", "label /dev/sdz1 VUDAR", "mount /dev/sdz1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString card = tmp.filePath("card");
        QDir().mkpath(card + "/config");
        QFile setting(card + "/config/setting.ini");
        ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
        setting.write("[DEVICE]\r\n");
        setting.close();
        FakeFormatSystem system;
        system.unmountResult = c.unmount;
        system.labelResult = c.label;
        system.mountAt = c.mountError.isEmpty() ? card : QString();
        system.mountError = c.mountError;
        ProgressLog progress;
        // 60 GiB is 61440 MiB, above the 56301 MiB boundary, so this card also takes the big-card
        // way.
        const FormatOutcome out = CCardFormatter(system).Format({"/dev/sdz1", card, 60 * 1024 * kMiBytes}, false, progress);
        EXPECT_EQ(out.state, FormatState::Failed);
        EXPECT_FALSE(out.began);
        EXPECT_EQ(out.step, c.step);
        EXPECT_EQ(out.error, c.reason);
        EXPECT_FALSE(out.formatted);
        // A remount that fails after another failure is a reason of its own.
        EXPECT_EQ(out.remountError, c.step == FormatStep::Mount ? QString() : c.mountError);
        EXPECT_EQ(system.log, c.log);
        EXPECT_EQ(progress.log, (QStringList{"wait", "close"}));
        EXPECT_TRUE(QFile::exists(card + "/config/setting.ini"));
    }
}

// Failures of mkfs.fat, of the FormatVfat job and of the remount each name their step. A missing
// device file fails the erasing with its path at the front of the error, and the attempt must not
// create it.
TEST(CardFormatter, EveryFailureNamesItsStep)
{
    const auto run = [](FakeFormatSystem& system, bool quick) {
        ProgressLog progress;
        return CCardFormatter(system).Format({"/dev/sdz1", "/m", 32 * 1024 * kMiBytes}, quick, progress);
    };
    FakeFormatSystem mkfs;
    mkfs.exitCode = 1;
    EXPECT_EQ(run(mkfs, true).step, FormatStep::MakeFileSystem);
    FakeFormatSystem udisks;
    udisks.writable = false;
    udisks.formatResult = {false, "Input/output error"};
    const FormatOutcome job = run(udisks, true);
    EXPECT_EQ(job.step, FormatStep::MakeFileSystem);
    EXPECT_EQ(job.error, "Input/output error");
    FakeFormatSystem remount;
    remount.mountAt.clear();
    remount.mountError = "wrong fs type";
    const FormatOutcome mounted = run(remount, true);
    EXPECT_EQ(mounted.state, FormatState::Failed);
    EXPECT_EQ(mounted.step, FormatStep::Mount);
    EXPECT_EQ(mounted.error, "wrong fs type");
    QTemporaryDir tmp;
    const QString gone = tmp.filePath("gone.img");  // the device went away: nothing is created in its place
    FakeFormatSystem erase;
    ProgressLog progress;
    const FormatOutcome erased = CCardFormatter(erase).Format({gone, "/m", 32 * 1024 * kMiBytes}, false, progress);
    EXPECT_EQ(erased.step, FormatStep::Erase);
    EXPECT_TRUE(erased.error.startsWith(gone + ": ")) << erased.error.toStdString();
    EXPECT_FALSE(QFile::exists(gone));
    // Each listed step must map to a nonempty key.
    for (FormatStep step : {FormatStep::Unmount, FormatStep::Erase, FormatStep::MakeFileSystem, FormatStep::Relabel,
                            FormatStep::Mount, FormatStep::Empty})
        EXPECT_FALSE(FormatStepKey(step).isEmpty());
}

namespace {

// Gives an empty array when the file cannot be opened, so a removed image never equals its former
// bytes.
QByteArray ReadImage(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool WriteImage(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// What the format needs is asked for before the card is touched: a write-protected card (the
// SD card's lock switch) or a machine without the program of the card's way (mkfs.fat, or
// fatlabel for a big card's label) gets a refusal, and the card stays mounted where it was,
// with every byte as it was.
TEST(CardFormatter, WriteProtectedCardOrMissingProgramIsRefusedBeforeAnythingIsDone)
{
    struct Case {
        const char* name;
        bool writable;  // mkfs.fat on the device, else udisks2
        bool quick;
        quint64 gb;
        bool writeProtected;
        bool haveMkfs;
        bool haveFatlabel;
        FormatRefusal refusal;
    } const cases[] = {
        {"full format, no mkfs.fat", true, false, 32, false, false, true, FormatRefusal::NoMkfsFat},
        {"quick format, no mkfs.fat", true, true, 32, false, false, true, FormatRefusal::NoMkfsFat},
        {"udisks2, no mkfs.fat", false, false, 32, false, false, true, FormatRefusal::NoMkfsFat},
        {"big card, no fatlabel", true, false, 64, false, true, false, FormatRefusal::NoFatlabel},
        {"big card through udisks2, no fatlabel", false, true, 64, false, true, false, FormatRefusal::NoFatlabel},
        {"full format, write-protected", true, false, 32, true, true, true, FormatRefusal::WriteProtected},
        {"udisks2 quick format, write-protected", false, true, 32, true, true, true, FormatRefusal::WriteProtected},
        {"big card, write-protected", true, false, 64, true, true, true, FormatRefusal::WriteProtected},
    };
    // The rows show that mkfs.fat is required for a card below the big-card size even on the
    // FormatVfat path, and fatlabel for a 64 GiB card on either path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        const QString card = tmp.filePath("card");
        const QByteArray bytes(1 << 20, 'x');
        ASSERT_TRUE(WriteImage(image, bytes));
        ASSERT_TRUE(QDir().mkpath(card + "/config"));
        FakeFormatSystem system;
        system.writable = c.writable;
        system.writeProtected = c.writeProtected;
        system.haveMkfs = c.haveMkfs;
        system.haveFatlabel = c.haveFatlabel;
        ProgressLog progress;
        // The image is the device and card is its mount point; the checks below show neither the
        // bytes nor the config folder changed.
        const FormatOutcome out = CCardFormatter(system).Format({image, card, c.gb * 1024 * kMiBytes}, c.quick, progress);
        EXPECT_EQ(out.state, FormatState::Failed);
        EXPECT_EQ(out.refused, c.refusal);
        // Only the write-protect refusal carries a text; a missing program leaves the error empty.
        EXPECT_EQ(out.error, c.writeProtected ? image + ": Read-only file system" : QString());
        EXPECT_FALSE(out.began);
        EXPECT_EQ(out.mountPoint, card);  // never unmounted
        // An empty log shows not even an unmount was tried.
        EXPECT_TRUE(system.log.isEmpty()) << system.log.join(", ").toStdString();
        EXPECT_TRUE(progress.log.isEmpty());
        EXPECT_EQ(ReadImage(image), bytes);
        EXPECT_TRUE(QFileInfo(card + "/config").isDir());
    }
    // A big card is emptied without mkfs.fat, and a smaller one formatted without fatlabel.
    QTemporaryDir tmp;
    FakeFormatSystem system;
    // A 64 GiB card without mkfs.fat still succeeds, and so does a 32 GiB card without fatlabel;
    // each program is asked for only on its own way.
    system.haveMkfs = false;
    system.mountAt = tmp.path();
    ProgressLog progress;
    EXPECT_EQ(CCardFormatter(system).Format({"/dev/sdz1", tmp.path(), 64 * 1024 * kMiBytes}, false, progress).state,
              FormatState::Success);
    FakeFormatSystem noLabel;
    noLabel.haveFatlabel = false;
    EXPECT_EQ(CCardFormatter(noLabel).Format({"/dev/sdz1", "", 32 * 1024 * kMiBytes}, true, progress).state,
              FormatState::Success);
}

// Whether a failed format wrote to the card decides what the user is told: "began" only once a
// write went through, "erased" once the erasing's zeros did.
TEST(CardFormatter, EachFailureSaysWhatItDidToTheCard)
{
    struct Case {
        const char* name;
        bool writable;
        bool quick;
        bool mkfsWrites;  // mkfs.fat writes its first sectors before it fails
        bool began, erased;
        bool startWritten;  // the card's start, compared before and after, shows mkfs.fat's write
        bool pulled = false; // the card goes while mkfs.fat runs: its start cannot be read again
    } const cases[] = {
        {"erased, then mkfs.fat fails", true, false, false, true, true, false},
        {"mkfs.fat fails before its first write", true, true, false, false, false, false},
        {"mkfs.fat fails after its first write", true, true, true, true, false, true},
        {"the card pulled while mkfs.fat runs: touched, not known overwritten", true, true, false, true, false, false,
         true},
        {"udisks2's erasing job fails after telling progress", false, false, false, true, true, false},
        {"udisks2's quick job fails", false, true, false, true, false, false},
    };
    // For mkfs.fat, began follows whether the card's start changed: failing without writing leaves
    // began false. A FormatVfat job counts as begun once it ran.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        const QByteArray bytes(2 << 20, 'x');
        ASSERT_TRUE(WriteImage(image, bytes));
        FakeFormatSystem system;
        system.writable = c.writable;
        // Both tools are scripted to fail, so every row ends at MakeFileSystem whichever way it
        // took.
        system.exitCode = 1;
        system.formatResult = {false, "Input/output error"};
        // Run zeroes the image's first 512 bytes before returning its failure, which the formatter
        // must find by comparing the card's start.
        if (c.mkfsWrites)
            system.atRun = [&] {
                QFile f(image);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.write(QByteArray(512, '\0'));
            };
        // The image is deleted during Run, so its start cannot be read back: began is set but
        // startWritten stays false.
        if (c.pulled)
            system.atRun = [&] { ASSERT_TRUE(QFile::remove(image)); };
        ProgressLog progress;
        const FormatOutcome out = CCardFormatter(system).Format({image, "/m", 32 * 1024 * kMiBytes}, c.quick, progress);
        EXPECT_EQ(out.state, FormatState::Failed);
        EXPECT_EQ(out.step, FormatStep::MakeFileSystem);
        EXPECT_EQ(out.began, c.began);
        EXPECT_EQ(out.erased, c.erased);
        EXPECT_EQ(out.startWritten, c.startWritten);
        EXPECT_FALSE(out.formatted);
        EXPECT_EQ(system.log.last(), "mount " + image);  // the card is given back
        // The bytes are compared only when nothing began and the image still exists.
        if (!c.began && !c.pulled)
            EXPECT_EQ(ReadImage(image), bytes);
        // Only the writable rows erase the image itself; in this fake, FormatVfat never touches
        // the file.
        if (c.erased && c.writable)
            EXPECT_EQ(ReadImage(image), QByteArray(bytes.size(), '\0'));
    }
}

// A big card is emptied file by file. A cancel while every file is still there stops it; once
// one file is gone, the rest go too and the end is told as a cancel that emptied the card.
TEST(CardFormatter, BigCardEmptyingOnceBegunRunsToItsEnd)
{
    // Calls Cancel right after the first entry is removed, through the RemoveCardEntry hook the
    // emptying calls for each entry.
    class CancelAfterFirst : public CCardFormatter {
    public:
        using CCardFormatter::CCardFormatter;
        bool cancelAfterFirst = false;

    protected:
        bool RemoveCardEntry(const QFileInfo& entry, bool& removedAny, QString& failure) override
        {
            const bool removed = CCardFormatter::RemoveCardEntry(entry, removedAny, failure);
            if (cancelAfterFirst && removedAny)
                Cancel();
            return removed;
        }
    };
    for (const bool afterFirst : {false, true}) {
        SCOPED_TRACE(afterFirst ? "cancel after the first deletion" : "cancel before any deletion");
        QTemporaryDir tmp;
        const QString card = tmp.filePath("card");
        QDir().mkpath(card + "/config");
        QDir().mkpath(card + "/media/normal");
        for (const char* file : {"/config/setting.ini", "/media/normal/a.mp4", "/driver.inf", "/.hidden"})
            ASSERT_TRUE(WriteImage(card + file, "x"));
        FakeFormatSystem system;
        system.mountAt = card;
        CancelAfterFirst formatter(system);
        formatter.cancelAfterFirst = afterFirst;
        // In the other pass the cancel comes during the unmount, before any deletion.
        if (!afterFirst)
            system.atUnmount = [&] { formatter.Cancel(); };
        ProgressLog progress;
        const FormatOutcome out = formatter.Format({"/dev/sdz1", card, 64 * 1024 * kMiBytes}, false, progress);
        // A cancel before any deletion leaves all four root entries. After one deletion the
        // emptying runs on, so everything goes and began, erased, emptied and formatted are all
        // set.
        EXPECT_EQ(out.state, FormatState::Cancelled);
        EXPECT_EQ(out.began, afterFirst);
        EXPECT_EQ(out.erased, afterFirst);
        EXPECT_EQ(out.emptied, afterFirst);
        EXPECT_EQ(out.formatted, afterFirst);
        EXPECT_EQ(out.step, FormatStep::None);
        EXPECT_EQ(out.mountPoint, card);
        const QStringList left =
            QDir(card).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(left, afterFirst ? QStringList() : (QStringList{".hidden", "config", "driver.inf", "media"}));
        EXPECT_EQ(progress.log, (QStringList{"wait", "close"}));
    }
}

// A big card's emptying stops at a file that cannot be deleted, deep in a folder: what went
// before it is gone, so the outcome says the card was partly emptied and names that file (not
// its folder) with the system's words.
TEST(CardFormatter, BigCardWithAFileThatCannotBeDeletedIsLeftPartlyEmptied)
{
    // Fails on one chosen path with EPERM's text, in the same "path: reason" form the outcome must
    // carry, and leaves removedAny as it was.
    class KeepsOneFile : public CCardFormatter {
    public:
        using CCardFormatter::CCardFormatter;
        QString kept;

    protected:
        bool RemoveCardEntry(const QFileInfo& entry, bool& removedAny, QString& failure) override
        {
            if (entry.filePath() != kept)
                return CCardFormatter::RemoveCardEntry(entry, removedAny, failure);
            failure = entry.filePath() + ": " + QString::fromLocal8Bit(std::strerror(EPERM));
            return false;
        }
    };
    QTemporaryDir tmp;
    const QString card = tmp.filePath("card");
    // By name, config, media and trip1 come before trip2. Inside trip2, a.mdt precedes clip.mdt
    // and z.mdt follows it, and the expected leftovers depend on that order.
    for (const char* file : {"/config/setting.ini", "/media/normal/a.mp4", "/trip1/clip.mdt", "/trip2/a.mdt",
                             "/trip2/clip.mdt", "/trip2/z.mdt", "/trip3/clip.mdt"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(card + file).path()));
        ASSERT_TRUE(WriteImage(card + file, "x"));
    }
    FakeFormatSystem system;
    system.mountAt = card;
    KeepsOneFile formatter(system);
    formatter.kept = card + "/trip2/clip.mdt";
    ProgressLog progress;
    const FormatOutcome out = formatter.Format({"/dev/sdz1", card, 64 * 1024 * kMiBytes}, false, progress);
    EXPECT_EQ(out.state, FormatState::Failed);
    EXPECT_EQ(out.step, FormatStep::Empty);
    EXPECT_EQ(out.error, formatter.kept + ": " + QString::fromLocal8Bit(std::strerror(EPERM)));
    EXPECT_TRUE(out.began);
    EXPECT_TRUE(out.emptied);
    EXPECT_FALSE(out.formatted);
    EXPECT_FALSE(out.erased);
    EXPECT_EQ(out.mountPoint, card);
    // Everything before the kept file is gone, its folder keeps only it, and what comes after
    // its folder is still there.
    EXPECT_EQ(QDir(card).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), (QStringList{"trip2", "trip3"}));
    EXPECT_EQ(QDir(card + "/trip2").entryList(QDir::Files), QStringList{"clip.mdt"});

    // Refused by the system itself (a folder this user may not change), the system's words.
    if (::geteuid() == 0)
        return;  // root deletes in any folder
    // trip1 loses its write bit, so removing clip.mdt inside it fails with EACCES from the system.
    // a.mdt at the root sorts first and is removed, which sets emptied.
    const QString locked = tmp.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked + "/trip1"));
    ASSERT_TRUE(WriteImage(locked + "/a.mdt", "x"));
    ASSERT_TRUE(WriteImage(locked + "/trip1/clip.mdt", "x"));
    ASSERT_TRUE(QFile::setPermissions(locked + "/trip1", QFile::ReadOwner | QFile::ExeOwner));
    // Restores the write bit so QTemporaryDir can delete the tree when the test ends.
    const auto unlock = qScopeGuard([&] { QFile::setPermissions(locked + "/trip1", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    system.mountAt = locked;
    const FormatOutcome refused = CCardFormatter(system).Format({"/dev/sdz1", locked, 64 * 1024 * kMiBytes}, false, progress);
    EXPECT_TRUE(refused.emptied);
    EXPECT_EQ(refused.error, locked + "/trip1/clip.mdt: " + QString::fromLocal8Bit(std::strerror(EACCES)));
}

// A real read-only loop device, as a locked SD card: the kernel's flag shows it, the format is
// refused before anything, and the erasing's write that fails does not count as a touch.
TEST(CardFormatter, ReadOnlyLoopDeviceIsWriteProtected)
{
    const QString losetup = Tool("losetup");
    if (::geteuid() != 0 || losetup.isEmpty() || !QFile::exists("/dev/loop-control"))
        GTEST_SKIP() << "loop devices need root";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    const QByteArray bytes(4 << 20, 'x');
    ASSERT_TRUE(WriteImage(image, bytes));
    // losetup -f --show attaches the image to a free loop device and prints its path; -r makes
    // that device read-only.
    const auto attach = [&](bool readOnly) {
        QStringList args{"-f", "--show"};
        if (readOnly)
            args.prepend("-r");
        return Output(losetup, args << image).trimmed();
    };
    const QString ro = attach(true);
    const QString rw = attach(false);
    // Detaches both devices whatever the test's outcome, but only paths that look like loop
    // devices.
    const auto detach = qScopeGuard([&] {
        for (const QString& device : {ro, rw})
            if (device.startsWith("/dev/loop"))
                Output(losetup, {"-d", device});
    });
    // Output that does not start with /dev/loop is taken as a failed attach.
    if (!ro.startsWith("/dev/loop") || !rw.startsWith("/dev/loop"))
        GTEST_SKIP() << "no loop device could be attached";

    QString why;
    // The read-only device is reported with its reason; the writable loop and the plain image file
    // are not.
    EXPECT_TRUE(platform::DeviceWriteProtected(ro, &why));
    EXPECT_EQ(why, ro + " is marked read-only");
    EXPECT_FALSE(platform::DeviceWriteProtected(rw));
    EXPECT_FALSE(platform::DeviceWriteProtected(image));

    FakeFormatSystem system;
    ProgressLog progress;
    CCardFormatter formatter(system);
    const FormatOutcome out = formatter.Format({ro, "/media/user/CARD", 32 * 1024 * kMiBytes}, false, progress);
    EXPECT_EQ(out.refused, FormatRefusal::WriteProtected);
    EXPECT_FALSE(out.began);
    EXPECT_TRUE(system.log.isEmpty());
    // Both flags start true so the call must clear them.
    bool cancelled = true, touched = true;
    QString error;
    // EraseDevice on the read-only device fails with the device's path at the front of the error,
    // is not counted as touched, and leaves the image bytes unchanged.
    EXPECT_FALSE(formatter.EraseDevice(ro, progress, cancelled, touched, &error));
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(touched);
    EXPECT_TRUE(error.startsWith(ro + ": ")) << error.toStdString();
    EXPECT_EQ(ReadImage(image), bytes);
}

// A failing card takes the erasing's zeros into the page cache and refuses them only when they
// are synced: the erasing syncs, and its failure is told as the erasing's, not as mkfs.fat's.
TEST(CardFormatter, ErasingThatCannotBeSyncedFailsAsTheErasing)
{
    // SyncDevice fails with EIO on every call, as a card would that took the zeros into the page
    // cache and refused them at the sync.
    class FailingCard : public CCardFormatter {
    public:
        using CCardFormatter::CCardFormatter;
        int syncs = 0;

    protected:
        bool SyncDevice(int) override
        {
            ++syncs;
            errno = EIO;
            return false;
        }
    };
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    ASSERT_TRUE(WriteImage(image, QByteArray(2 << 20, 'x')));
    FakeFormatSystem system;
    ProgressLog progress;
    FailingCard formatter(system);
    const FormatOutcome out = formatter.Format({image, "/m", 32 * 1024 * kMiBytes}, false, progress);
    // Exactly one sync: the erasing's, after which nothing more runs.
    EXPECT_EQ(formatter.syncs, 1);
    EXPECT_EQ(out.state, FormatState::Failed);
    EXPECT_EQ(out.step, FormatStep::Erase);
    EXPECT_EQ(out.error, image + ": " + QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_TRUE(out.began && out.erased);
    EXPECT_EQ(system.log, QStringList({"unmount " + image, "mount " + image})); // mkfs.fat never ran
}
