#include "tests/common/FakeVolumes.h"
#include "common/cardprep/CCardInitFlow.h"
#include "common/cardprep/CFolderCardAccess.h"
#include "common/core/FailureText.h"
#include "tests/common/cardprep/CardFiles.h"
#include "tests/support/WithoutReadOverride.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <thread>
#include <gtest/gtest.h>
// After GoogleTest: its skip macro needs GTEST_SKIP.
#include "support/FailingCard.h"
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace sdcard;
using namespace cardfiles;

namespace {

// Every file and folder under `root` by its path, and a file by its time and SHA-256: what
// "untouched" means.
QStringList Snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        entries << path.mid(root.size()) + (info.isDir() ? QString("/")
                                                          : " " + info.lastModified().toString(Qt::ISODateWithMs) + " "
                                                                + QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256).toHex());
    }
    entries.sort();
    return entries;
}

// A card access whose copies onto the card fail for the listed card paths.
class FailingCardAccess : public CFolderCardAccess {
public:
    FailingCardAccess(const QString& root, QStringList failing) : CFolderCardAccess(root), m_failing(std::move(failing)) {}
    bool CopyToCard(const QString& localPath, const QString& cardPath) override
    {
        return !m_failing.contains(cardPath) && CFolderCardAccess::CopyToCard(localPath, cardPath);
    }

private:
    QStringList m_failing;
};

// Holds the walks of the card that a test names (1: the one when the dialog opens, 2: the first
// at Start) at their start, as a card blocked in a read does, until the test lets them go.
class WalkGate {
public:
    // Counts the walks from here on, holding those named.
    void Reset(std::set<int> toHold)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        held = std::move(toHold);
        m_walks = m_holding = 0;
        m_open = false;
    }

    std::function<void(qint64)> Hook()
    {
        return [this](qint64) {
            // Each walk has a thread of its own: its first read counts it.
            thread_local int walk = 0;
            if (walk != 0)
                return;
            std::unique_lock<std::mutex> lock(m_mutex);
            walk = ++m_walks;
            if (!held.count(walk))
                return;
            ++m_holding;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        };
    }
    // Until a walk is held.
    void WaitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding > 0; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::set<int> held;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_walks = 0;
    int m_holding = 0;
    bool m_open = false;
};

// Until every walk has ended, cancelled ones too: no test leaves one behind.
void WaitForWalksToEnd()
{
    while (CCardWalk::Running() > 0)
        std::this_thread::yield();
}

class FakeHost : public ICardInitHost {
public:
    QString cardRoot;
    FormatReport report{FormatEnd::Done, {}, {}, {}};
    QStringList failingCopies;
    QStringList messages;  // "KEY" or "KEY: detail"
    QStringList calls;     // CloseMedia, RunFormat in order
    std::function<void()> beforeStart; // the test's hand while the dialog is open, before Start
    std::function<void()> atFormat;    // once Start was accepted, before the format empties the card
    // Once Start was accepted, a format that did nothing to the card (refused), then Start again.
    std::function<void(const FormatChecks&)> startAgain;
    std::function<void()> afterFormat; // once the format is done, before the flow goes on
    // "Keep the card's configuration" at each press of Start, until one is accepted; empty: one
    // Start, with the report's option.
    QList<bool> keepAtStarts;
    // The test's hand while the card is walked, given the walk's number; false cancels it.
    std::function<bool(int walk)> whileWalking;
    int walks = 0;

    void CloseMedia() override { calls << "CloseMedia"; }
    bool WaitForWalk(CCardWalk& walk) override
    {
        ++walks;
        if (whileWalking && !whileWalking(walks))
            return false;
        walk.Wait();
        return true;
    }
    void ShowMessage(const QString& key, const QString& detail) override
    {
        messages << (detail.isEmpty() ? key : key + ": " + detail);
    }
    QString MessageText(const QString& key) override { return key + " %1 (%2)"; }
    FormatReport RunFormat(const platform::MountInfo&, const FormatChecks& checks) override
    {
        calls << "RunFormat";
        if (beforeStart)
            beforeStart();
        FormatReport out = report;
        const QList<bool> keeps = keepAtStarts.isEmpty() ? QList<bool>{report.options.backup} : keepAtStarts;
        const auto accepted = std::find_if(keeps.begin(), keeps.end(), [&checks](bool keep) { return checks.atStart(keep); });
        // Start refused: the user closes the dialog.
        if (accepted == keeps.end())
            return {};
        out.options.backup = *accepted;
        if (startAgain)
            startAgain(checks);
        if (atFormat)
            atFormat();
        if (report.end != FormatEnd::Closed) {
            // The format empties the card.
            QDir(cardRoot).removeRecursively();
            QDir().mkpath(cardRoot);
        }
        if (afterFormat)
            afterFormat();
        return out;
    }
    std::unique_ptr<ICardAccess> OpenCard(const QString& mountPoint) override
    {
        return std::make_unique<FailingCardAccess>(mountPoint, failingCopies);
    }
};

class CardInitFlowTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString card, program, backups;
    FakeVolumes volumes;
    FakeHost host;

    void SetUp() override
    {
        card = tmp.filePath("media/VUDAR");
        program = tmp.filePath("program");
        backups = tmp.filePath("appdata/card-backups");
        QDir().mkpath(card);
        platform::MountInfo& m = volumes.AddCard(card, "VUDAR");
        volumes.deviceBytes[m.device] = quint64(8) << 30;
        volumes.Add("/").systemDisk = true;
        host.cardRoot = card;
        Write(program + "/config/setting.ini", "default setting");
        Write(program + "/config/selfadj.ini", "default selfadj");
        Write(program + "/setting.ini", "older default setting");
        Write(program + "/card-programs/roadlens-linux.tar.gz", "archive");
    }

    // Every configuration file the card can hold, each with its own content.
    void FillCard()
    {
        for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Configurator))
            Write(card + "/" + file, "card " + file.toUtf8());
        // Recordings as a recorder left them, at times of their own: a copy that recorded
        // apart differs in its files, not in when the test wrote them.
        const QDateTime recorded(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        for (const char* recording : {"media/normal/old.mp4", "media/event/crash.mp4"}) {
            Write(card + "/" + recording, "old recording");
            SetModified(card + "/" + recording, recorded);
        }
    }

    CardInitResult Run(CardFlowVariant variant, const QString& path = QString())
    {
        CCardInitFlow flow({variant, program, backups, [this](const QString& l) { traces << l; }, {}, gate.Hook()}, volumes,
                           host);
        const CardInitResult r = flow.Run(path.isEmpty() ? card : path);
        backupFolder = flow.BackupFolder();
        return r;
    }

    QStringList traces;
    QString backupFolder;
    WalkGate gate;
};

} // namespace

TEST_F(CardInitFlowTest, ConfiguratorRestoresTheSevenFilesIntoTheFolderTree)
{
    FillCard();
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::Completed);
    EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
    for (const char* folder : {"config", "driving", "media", "program", "media/normal", "media/event"})
        EXPECT_TRUE(QFileInfo(card + "/" + folder).isDir()) << folder;
    for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Configurator))
        EXPECT_EQ(ReadAll(card + "/" + file), "card " + file.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(card + "/media/normal/old.mp4"));
    EXPECT_FALSE(QFileInfo::exists(card + "/pcsw"));
    // Backups live in a folder of this run, removed after the complete restore.
    EXPECT_TRUE(backupFolder.isEmpty());
    EXPECT_TRUE(QDir(backups).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(host.calls, QStringList{"RunFormat"});
}

TEST_F(CardInitFlowTest, OlderVariantClosesMediaAndRestoresSixFilesIntoFiveFolders)
{
    FillCard();
    host.report.options.copyPlayer = true;
    EXPECT_EQ(Run(CardFlowVariant::Roadlens), CardInitResult::Completed);
    EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
    EXPECT_EQ(host.calls, (QStringList{"CloseMedia", "RunFormat"}));
    EXPECT_EQ(CCardInitFlow::BackupFiles(CardFlowVariant::Roadlens).size(), 6);
    for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Roadlens))
        EXPECT_EQ(ReadAll(card + "/" + file), "card " + file.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(card + "/config/time.ini"));
    EXPECT_FALSE(QFileInfo::exists(card + "/program"));
    EXPECT_TRUE(QFileInfo(card + "/media/event").isDir());
    EXPECT_EQ(ReadAll(card + "/pcsw/roadlens-linux.tar.gz"), "archive");
}

TEST_F(CardInitFlowTest, ConfigurationPutBackByOptions)
{
    struct Case {
        const char* name;
        CardFlowVariant variant;
        bool cardHasSetting;
        CardInitOptions options;
        QByteArray setting, selfadj, sdid;  // on the card afterwards
    };
    CardInitOptions backup, noBackup, noConfig;
    noBackup.backup = false;
    noConfig.backup = false;
    noConfig.noConfig = true;
    const Case cases[] = {
        {"backup", CardFlowVariant::Configurator, true, backup, "card config/setting.ini", "card config/selfadj.ini",
         "card config/sdid.ini"},
        // The card had no configuration: the default one, the other backups dropped.
        {"backup, card without setting", CardFlowVariant::Configurator, false, backup, "default setting",
         "default selfadj", "<missing>"},
        {"backup off", CardFlowVariant::Configurator, true, noBackup, "default setting", "default selfadj", "<missing>"},
        {"no configuration file", CardFlowVariant::Configurator, true, noConfig, "<missing>", "<missing>", "<missing>"},
        {"older, card without setting", CardFlowVariant::Roadlens, false, backup, "older default setting", "<missing>",
         "<missing>"},
        {"older, backup off", CardFlowVariant::Roadlens, true, noBackup, "older default setting", "<missing>", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillCard();
        if (!c.cardHasSetting)
            QFile::remove(card + "/config/setting.ini");
        host.report.options = c.options;
        host.messages.clear();
        EXPECT_EQ(Run(c.variant), CardInitResult::Completed);
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
        EXPECT_EQ(ReadAll(card + "/config/setting.ini"), c.setting);
        EXPECT_EQ(ReadAll(card + "/config/selfadj.ini"), c.selfadj);
        EXPECT_EQ(ReadAll(card + "/config/sdid.ini"), c.sdid);
        EXPECT_TRUE(QFileInfo(card + "/media/normal").isDir());
    }
}

// Either copy option puts every file of the card-programs folder into pcsw, once; with the
// folder empty the copy is reported as failed.
TEST_F(CardInitFlowTest, CopyOptionsPutTheCardProgramsOnTheCardOnce)
{
    Write(program + "/card-programs/second.tar.gz", "second");
    QDir().mkpath(program + "/card-programs/folder");
    struct Case {
        const char* name;
        bool player, tool;
    } const cases[] = {{"player", true, false}, {"tool", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(card + "/pcsw").removeRecursively();
        host.messages.clear();
        host.report.options.copyPlayer = c.player;
        host.report.options.copyTool = c.tool;
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::Completed);
        EXPECT_EQ(QDir(card + "/pcsw").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"roadlens-linux.tar.gz", "second.tar.gz"}));
        EXPECT_EQ(ReadAll(card + "/pcsw/second.tar.gz"), "second");
    }
    EXPECT_EQ(CCardInitFlow::CardPrograms(program), (QStringList{"roadlens-linux.tar.gz", "second.tar.gz"}));

    QDir(program + "/card-programs").removeRecursively();
    EXPECT_TRUE(CCardInitFlow::CardPrograms(program).isEmpty());
    host.messages.clear();
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::CompletedWithFailures);
    EXPECT_EQ(host.messages, QStringList{"INITSDCARDFAIL: " + QDir::toNativeSeparators(program + "/card-programs")});
}

// An installation keeps the card programs with its modules in lib/roadlens, whatever its
// prefix; a build's program folder holds them itself.
TEST(CardProgramsFolderTest, InstalledBesideTheModulesElseInTheProgramFolder)
{
    struct Case {
        const char* programFolder;
        const char* folder;
    } const cases[] = {
        {"/usr/share/roadlens", "/usr/lib/roadlens/card-programs"},
        {"/opt/road lens/share/roadlens/", "/opt/road lens/lib/roadlens/card-programs"},
        {"/share/roadlens", "/lib/roadlens/card-programs"},
        {"/home/u/roadlens/build/plain/bin", "/home/u/roadlens/build/plain/bin/card-programs"},
        {"/home/u/myshare/roadlens", "/home/u/myshare/roadlens/card-programs"},
        {"/usr/share/roadlens/bin", "/usr/share/roadlens/bin/card-programs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCardInitFlow::CardProgramsFolder(c.programFolder), QString(c.folder)) << c.programFolder;
}

TEST_F(CardInitFlowTest, FailedRestoreKeepsAndNamesTheBackups)
{
    FillCard();
    host.failingCopies = {"config/vehicleid.ini"};
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::CompletedWithFailures);
    ASSERT_FALSE(backupFolder.isEmpty());
    EXPECT_TRUE(backupFolder.startsWith(backups + "/"));
    EXPECT_EQ(host.messages, (QStringList{"INITSDBACKUPKEPT: " + QDir::toNativeSeparators(backupFolder),
                                          "INITSDCARDFAIL: config/vehicleid.ini"}));
    EXPECT_EQ(ReadAll(backupFolder + "/vehicleid.ini"), "card config/vehicleid.ini");
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 7);
}

// The card lost its files in the format dialog and the flow cannot go on: one message says
// what was done, what failed, and names the folder that keeps the configuration last.
TEST_F(CardInitFlowTest, CardEmptiedByTheFormatIsToldInOneMessage)
{
    const struct {
        FormatEnd end;
        const char* failure;
        const char* message;
    } cases[] = {
        {FormatEnd::FormattedNotMounted, "Mounting the card again: No such device",
         "INITSDFORMATTEDNOTMOUNTED: Mounting the card again: No such device\n"},
        {FormatEnd::CancelledErased, "", "INITSDCANCELERASED: "},
        {FormatEnd::CancelledErased, "Mounting the card again: No such device",
         "INITSDCANCELERASED: Mounting the card again: No such device\n"},
        {FormatEnd::CancelledUnusable, "Writing the new file system: mkfs.fat ended with code 1.",
         "INITSDCANCELUNUSABLE: Writing the new file system: mkfs.fat ended with code 1.\n"},
        {FormatEnd::FailedErased, "Writing the new file system: mkfs.fat ended with code 1.",
         "INITSDERASEDUNUSABLE: Writing the new file system: mkfs.fat ended with code 1.\n"},
        {FormatEnd::FailedErasing, "Erasing the card: /dev/sdz1: Input/output error",
         "INITSDERASEFAILED: Erasing the card: /dev/sdz1: Input/output error\n"},
        {FormatEnd::CancelledEmptied, "", "INITSDCANCELEMPTIED: "},
        {FormatEnd::FailedPartlyEmptied, "Deleting the card's files: /media/CARD/trip30/clip.mdt: Operation not permitted",
         "INITSDPARTLYEMPTIED: Deleting the card's files: /media/CARD/trip30/clip.mdt: Operation not permitted\n"},
        {FormatEnd::FailedStartWritten, "Writing the new file system: mkfs.fat ended with code 1.",
         "INITSDSTARTWRITTEN: Writing the new file system: mkfs.fat ended with code 1.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FillCard();
        host.messages.clear();
        host.report.end = c.end;
        host.report.failure = c.failure;
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::FormatFailed);
        ASSERT_FALSE(backupFolder.isEmpty());
        EXPECT_EQ(host.messages, QStringList{c.message + QDir::toNativeSeparators(backupFolder)});
        EXPECT_EQ(ReadAll(backupFolder + "/setting.ini"), "card config/setting.ini");
        EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 7);
        // Nothing was put back on the card.
        EXPECT_FALSE(QFile::exists(card + "/config"));
    }
}

// A card that held no configuration: each message says so instead of sending the user to a
// folder with nothing in it, and no empty folder is left behind.
// A card whose disk holds other partitions: each box after the work on it names the partition
// worked on and those that keep their files, after the files that failed and before the kept
// configuration's folder.
TEST_F(CardInitFlowTest, OtherPartitionsOfTheCardAreNamed)
{
    const QString device = volumes.MountOf(card)->device;
    volumes.otherPartitions[device] = QStringList{"/dev/sdz2", "/dev/sdz3"};
    const QString line = "INITSDPARTITIONONLY " + device + " (/dev/sdz2, /dev/sdz3)";
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::Completed);
    EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK: " + line});

    host.messages.clear();
    host.failingCopies = QStringList{"config/setting.ini"};
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::CompletedWithFailures);
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_EQ(host.messages.last(), "INITSDCARDFAIL: config/setting.ini\n" + line);

    FillCard();
    host.messages.clear();
    host.failingCopies.clear();
    host.report.end = FormatEnd::FormattedNotMounted;
    host.report.failure = "Mounting the card again: No such device";
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::FormatFailed);
    EXPECT_EQ(host.messages, QStringList{"INITSDFORMATTEDNOTMOUNTED: Mounting the card again: No such device\n" + line + "\n"
                                         + QDir::toNativeSeparators(backupFolder)});
}

TEST_F(CardInitFlowTest, CardWithoutConfigurationGetsNoAdviceToOpenAFile)
{
    const struct {
        FormatEnd end;
        const char* failure;
        const char* message;
    } cases[] = {
        {FormatEnd::FormattedNotMounted, "Mounting the card again: No such device",
         "INITSDFORMATTEDNOTMOUNTEDNOCONFIG: Mounting the card again: No such device"},
        {FormatEnd::FailedErased, "Writing the new file system: mkfs.fat ended with code 1.",
         "INITSDERASEDUNUSABLENOCONFIG: Writing the new file system: mkfs.fat ended with code 1."},
        {FormatEnd::FailedErasing, "Erasing the card: /dev/sdz1: Input/output error",
         "INITSDERASEFAILEDNOCONFIG: Erasing the card: /dev/sdz1: Input/output error"},
        {FormatEnd::CancelledErased, "", "INITSDCANCELERASEDNOCONFIG"},
        {FormatEnd::CancelledUnusable, "Writing the new file system: mkfs.fat ended with code 1.",
         "INITSDCANCELUNUSABLENOCONFIG: Writing the new file system: mkfs.fat ended with code 1."},
        {FormatEnd::CancelledEmptied, "", "INITSDCANCELEMPTIEDNOCONFIG"},
        {FormatEnd::FailedPartlyEmptied, "Deleting the card's files: /media/CARD/trip30/clip.mdt: Operation not permitted",
         "INITSDPARTLYEMPTIEDNOCONFIG: Deleting the card's files: /media/CARD/trip30/clip.mdt: Operation not permitted"},
        {FormatEnd::FailedStartWritten, "Writing the new file system: mkfs.fat ended with code 1.",
         "INITSDSTARTWRITTENNOCONFIG: Writing the new file system: mkfs.fat ended with code 1."},
        {FormatEnd::FailedAfterStart, "", "INITSDNOCONFIGKEPT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Write(card + "/media/normal/old.mp4", "old recording");
        host.messages.clear();
        host.report.end = c.end;
        host.report.failure = c.failure;
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::FormatFailed);
        EXPECT_EQ(host.messages, QStringList{c.message});
        EXPECT_TRUE(backupFolder.isEmpty());
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(CardInitFlowTest, FormatThatBeganAndFailedKeepsTheBackupsAPlainCloseDropsThem)
{
    FillCard();
    host.report.end = FormatEnd::FailedAfterStart;
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::FormatFailed);
    ASSERT_FALSE(backupFolder.isEmpty());
    EXPECT_EQ(host.messages, QStringList{"INITSDBACKUPKEPT: " + QDir::toNativeSeparators(backupFolder)});
    EXPECT_EQ(ReadAll(backupFolder + "/setting.ini"), "card config/setting.ini");

    host.messages.clear();
    host.report.end = FormatEnd::Closed;
    FillCard();
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(backupFolder.isEmpty());
    EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card config/setting.ini");
    // Only the earlier run's folder stays.
    EXPECT_EQ(QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(CardInitFlowTest, RefusedBeforeAnythingIsWritten)
{
    volumes.Add(tmp.filePath("fixed")).device = "/dev/sda2";
    platform::MountInfo& sys = volumes.AddCard(tmp.filePath("sys"), "SYS");
    sys.systemDisk = true;
    platform::MountInfo& small = volumes.AddCard(tmp.filePath("small"), "SMALL");
    volumes.deviceBytes[small.device] = 2000000000;
    struct Case {
        const char* name;
        QString path;
        const char* message;
    } cases[] = {
        {"folder on the card", card + "/media", "NOTSDDRIVE"},
        {"fixed disk", tmp.filePath("fixed"), "NOTSDDRIVE"},
        {"removable on the system disk", tmp.filePath("sys"), "NOTSDDRIVE"},
        {"2 GB card", tmp.filePath("small"), "NOTSUPORTSD"},
    };
    FillCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        Run(CardFlowVariant::Configurator, c.path);
        EXPECT_EQ(host.messages, QStringList{c.message});
    }
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backups));
    EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card config/setting.ini");
}

// A preparation works on the card it was opened on, known by its file system's identity as
// well as its device and folder. Taken out, or another card put in on its folder, before Start:
// Start does nothing to what is there, keeps nothing, and says which it is.
TEST_F(CardInitFlowTest, StartOnAnotherCardOrNoneDoesNothing)
{
    const QString device = volumes.MountOf(card)->device;
    const std::vector<platform::MountInfo> mounts = volumes.mounts;
    const struct {
        const char* name;
        std::function<void()> change;
        QString message;
    } cases[] = {
        {"another card in the reader", [&] { volumes.fileSystemIds[device] = "BBBB-BBBB"; }, "INITSDOTHERCARD: " + card},
        {"another reader's card on the folder", [&] { volumes.mounts.front().device = "/dev/sdz1"; },
         "INITSDOTHERCARD: " + card},
        {"the card taken out", [&] { volumes.mounts.erase(volumes.mounts.begin()); }, "INITSDCARDGONE: " + card},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volumes.mounts = mounts;
        volumes.fileSystemIds[device] = "AAAA-AAAA";
        FillCard();
        host.messages.clear();
        host.calls.clear();
        host.beforeStart = [&] {
            c.change();
            Write(card + "/config/setting.ini", "card B");
            Write(card + "/config/master.ini", "");
        };
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
        EXPECT_EQ(host.messages, QStringList{c.message});
        EXPECT_EQ(host.calls, QStringList{"RunFormat"});
        EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card B");
        EXPECT_TRUE(QFileInfo::exists(card + "/config/master.ini"));
        EXPECT_TRUE(QFileInfo::exists(card + "/media/normal/old.mp4"));
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The configuration is kept at Start: none is kept while the dialog is only open (and a card
// whose files changed meanwhile is refused at Start, below).
TEST_F(CardInitFlowTest, ConfigurationKeptIsTheCardsAtStart)
{
    volumes.fileSystemIds[volumes.MountOf(card)->device] = "AAAA-AAAA";
    FillCard();
    host.report.end = FormatEnd::FailedAfterStart;
    bool keptBeforeStart = true;
    host.beforeStart = [&] {
        keptBeforeStart = !QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    };
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::FormatFailed);
    EXPECT_FALSE(keptBeforeStart);
    ASSERT_FALSE(backupFolder.isEmpty());
    EXPECT_EQ(ReadAll(backupFolder + "/setting.ini"), "card config/setting.ini");
}

// A block copy of the card (the same identity) or another card without identity, put in its
// place while the dialog is open: the identity cannot tell, what the card holds does. Start
// formats nothing, keeps nothing, and says that it is another card or this one changed.
TEST_F(CardInitFlowTest, StartOnACardItsIdentityDoesNotTellApartDoesNothing)
{
    const QString device = volumes.MountOf(card)->device;
    const struct {
        const char* name;
        bool recordings; // on the card the dialog was opened on
        std::function<void()> swap;
    } changes[] = {
        {"another configuration", true, [&] { Write(card + "/config/setting.ini", "card B"); }},
        {"a master card", true, [&] { Write(card + "/config/master.ini", ""); }},
        {"recordings on it", false, [&] { Write(card + "/media/20240101/10/0000000001_20240101_100000_001.mdt", "B"); }},
        {"no recordings on it", true, [&] { QDir(card + "/media").removeRecursively(); }},
        // A copy that recorded apart: its configuration the same, its recordings not.
        {"a recording replaced", true, [&] { Write(card + "/media/normal/old.mp4", "new recording"); }},
        {"a recording added", true, [&] { Write(card + "/media/normal/0000000003_20240502_080000_001.mdt", "B"); }},
        {"a recording removed", true, [&] { ASSERT_TRUE(QFile::remove(card + "/media/event/crash.mp4")); }},
        {"a recording cut shorter", true, [&] {
             const QDateTime time = QFileInfo(card + "/media/normal/old.mp4").lastModified();
             ASSERT_TRUE(QFile::resize(card + "/media/normal/old.mp4", 3));
             SetModified(card + "/media/normal/old.mp4", time);
         }},
    };
    for (const char* identity : {"AAAA-AAAA", ""}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (*identity ? ", a block copy" : ", no identity"));
            QDir(card).removeRecursively();
            FillCard();
            if (!c.recordings)
                QDir(card + "/media").removeRecursively();
            if (*identity)
                volumes.fileSystemIds[device] = identity;
            else
                volumes.fileSystemIds.remove(device);
            host.messages.clear();
            QStringList before;
            host.beforeStart = [&] {
                c.swap();
                before = Snapshot(card);
            };
            EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
            EXPECT_EQ(host.messages, QStringList{"INITSDCARDCHANGED: " + card});
            EXPECT_EQ(Snapshot(card), before);
            EXPECT_EQ(ReadAll(card + "/config/sdid.ini"), "card config/sdid.ini");
            EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        }
        // The card as it was when the dialog opened is formatted.
        SCOPED_TRACE(std::string("unchanged, ") + (*identity ? "an identity" : "no identity"));
        QDir(card).removeRecursively();
        FillCard();
        host.messages.clear();
        host.beforeStart = {};
        // The formatted card keeps its identity, as the fake format does not change it.
        host.report.cardId = *identity ? std::optional<QString>(identity) : std::nullopt;
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::Completed);
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
        EXPECT_FALSE(QFileInfo::exists(card + "/media/normal/old.mp4"));
    }
    // The card was walked when the dialog opened and at Start, the windows waiting.
    EXPECT_GE(host.walks, 2);
}

// A card whose file system is damaged in a folder, or whose folder this user may not read: what
// cannot be read counts with its error. The same view at Start is the same card, and formats;
// a readable recording changed beside it is refused, and nothing is done.
TEST_F(CardInitFlowTest, AFolderThatCannotBeReadCountsAsItIs)
{
    volumes.fileSystemIds[volumes.MountOf(card)->device] = "AAAA-AAAA";
    host.report.cardId = "AAAA-AAAA";
    const QString locked = card + "/media/normal/20240501";
    for (const bool recordingChanged : {false, true}) {
        SCOPED_TRACE(recordingChanged ? "a readable recording changed" : "nothing changed");
        QDir(card).removeRecursively();
        FillCard();
        Write(locked + "/0000000001_20240501_100000_001.mdt", "locked recording");
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        host.messages.clear();
        host.beforeStart = [&] {
            if (recordingChanged)
                Write(card + "/media/event/crash.mp4", "other recording");
        };
        CardInitResult result = CardInitResult::NotCard;
        {
            WithoutReadOverride lowered;
            if (!WithoutReadOverride::Unreadable(locked)) {
                ::chmod(QFile::encodeName(locked).constData(), 0755);
                GTEST_SKIP() << "a folder without permission can be read here";
            }
            result = Run(CardFlowVariant::Configurator);
        }
        // The fake format leaves the folder it cannot read; the test reads what is left.
        ::chmod(QFile::encodeName(locked).constData(), 0755);
        if (!recordingChanged) {
            EXPECT_EQ(result, CardInitResult::Completed);
            EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
            EXPECT_FALSE(QFileInfo::exists(card + "/media/event/crash.mp4"));
            continue;
        }
        EXPECT_EQ(result, CardInitResult::NotFormatted);
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDCHANGED: " + card});
        EXPECT_EQ(ReadAll(card + "/media/event/crash.mp4"), "other recording");
        EXPECT_EQ(ReadAll(locked + "/0000000001_20240501_100000_001.mdt"), "locked recording");
        EXPECT_EQ(ReadAll(card + "/media/normal/old.mp4"), "old recording");
        EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card config/setting.ini");
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The card mounted again before Start, on another folder or as another device: the same card
// where its identity was read both times and it holds what it held. The dialog formats the
// device it was opened on, so Start does nothing and names the folder the card is on now; with
// no identity nothing tells that the card elsewhere is this one, and a block copy that holds
// other files is not called this card.
TEST_F(CardInitFlowTest, StartOnTheCardMountedElsewhereNowDoesNothingAndNamesTheFolder)
{
    const QString moved = tmp.filePath("media/VUDAR1");
    const struct {
        const char* name;
        const char* identity;
        QString folder;
        const char* device; // empty: the same
        bool otherFiles;    // what is mounted now holds another configuration
        QString message;
        bool otherRecording = false; // what is mounted now holds a recording the card did not
    } cases[] = {
        {"another folder", "AAAA-AAAA", moved, "", false, "INITSDCARDMOVED: " + moved},
        {"another folder and device", "AAAA-AAAA", moved, "/dev/sdy1", false, "INITSDCARDMOVED: " + moved},
        {"its folder, another device", "AAAA-AAAA", card, "/dev/sdy1", false, "INITSDCARDMOVED: " + card},
        {"another folder, no identity", "", moved, "", false, "INITSDCARDGONE: " + card},
        {"a changed copy, another folder", "AAAA-AAAA", moved, "/dev/sdy1", true, "INITSDCARDCHANGED: " + moved},
        {"a changed copy, its folder, another device", "AAAA-AAAA", card, "/dev/sdy1", true,
         "INITSDCARDCHANGED: " + card},
        {"a copy that recorded apart, another folder", "AAAA-AAAA", moved, "/dev/sdy1", false,
         "INITSDCARDCHANGED: " + moved, true},
    };
    const std::vector<platform::MountInfo> mounts = volumes.mounts;
    const QString device = mounts.front().device;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volumes.mounts = mounts;
        volumes.fileSystemIds.clear();
        if (*c.identity)
            volumes.fileSystemIds[device] = c.identity;
        QDir(card).removeRecursively();
        QDir(moved).removeRecursively();
        FillCard();
        host.messages.clear();
        host.beforeStart = [&] {
            platform::MountInfo& m = volumes.mounts.front();
            m.mountPoint = c.folder;
            // Its files go with it, times and all.
            if (c.folder != card) {
                ASSERT_TRUE(QDir().rename(card, c.folder));
            }
            if (c.otherFiles)
                Write(c.folder + "/config/setting.ini", "card B");
            if (c.otherRecording)
                Write(c.folder + "/media/normal/0000000003_20240502_080000_001.mdt", "B");
            if (*c.device) {
                m.device = c.device;
                if (*c.identity)
                    volumes.fileSystemIds[m.device] = c.identity;
            }
        };
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
        EXPECT_EQ(host.messages, QStringList{c.message});
        EXPECT_EQ(ReadAll(c.folder + "/config/setting.ini"), c.otherFiles ? "card B" : "card config/setting.ini");
        EXPECT_TRUE(QFileInfo::exists(c.folder + "/media/normal/old.mp4"));
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The card mounted again at another folder while a copy of it that recorded apart is mounted
// too, ahead of it in the mount table: the box names the card, not the copy.
TEST_F(CardInitFlowTest, StartNamesTheCardNotItsCopyWhenBothAreMountedElsewhere)
{
    const QString moved = tmp.filePath("media/MOVED"), copy = tmp.filePath("media/AAA");
    volumes.fileSystemIds[volumes.MountOf(card)->device] = "AAAA-AAAA";
    FillCard();
    host.beforeStart = [&] {
        ASSERT_TRUE(QDir().rename(card, moved));
        volumes.mounts.front().mountPoint = moved;
        for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Configurator))
            Write(copy + "/" + file, "card " + file.toUtf8());
        Write(copy + "/media/normal/0000000003_20240502_080000_001.mdt", "B");
        platform::MountInfo other = volumes.AddCard(copy, "VUDAR");
        volumes.mounts.pop_back();
        volumes.mounts.insert(volumes.mounts.begin(), other);
        volumes.fileSystemIds[other.device] = "AAAA-AAAA";
    };
    EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
    EXPECT_EQ(host.messages, QStringList{"INITSDCARDMOVED: " + moved});
    EXPECT_TRUE(QFileInfo::exists(moved + "/media/normal/old.mp4"));
    EXPECT_TRUE(QFileInfo::exists(copy + "/media/normal/0000000003_20240502_080000_001.mdt"));
}

// After the format the card is the formatted one, known by its new file system. Taken out, or
// another put in its place, before its folders and configuration are written: nothing is
// written to what is in the reader, and the message says where the configuration is kept.
TEST_F(CardInitFlowTest, CardSwappedAfterTheFormatGetsNothing)
{
    const QString device = volumes.MountOf(card)->device;
    const struct {
        const char* name;
        bool cardHasConfig;
        const char* idAfter; // the identity the reader's card has once the format is done
        const char* message;
    } cases[] = {
        {"the formatted card", true, "F0F0-0001", "INITSDCARDOK"},
        {"another card", true, "BBBB-BBBB", "INITSDOTHERCARDFORMATTED"},
        {"the old card back", true, "AAAA-AAAA", "INITSDOTHERCARDFORMATTED"},
        {"another card, none kept", false, "BBBB-BBBB", "INITSDOTHERCARDFORMATTEDNOCONFIG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volumes.fileSystemIds[device] = "AAAA-AAAA";
        QDir(card).removeRecursively();
        if (c.cardHasConfig)
            FillCard();
        host.messages.clear();
        host.report.cardId = "F0F0-0001";
        const bool formattedCard = QString(c.idAfter) == "F0F0-0001";
        host.afterFormat = [&] {
            volumes.fileSystemIds[device] = c.idAfter;
            if (!formattedCard)
                Write(card + "/config/setting.ini", "card B");
        };
        const CardInitResult result = Run(CardFlowVariant::Configurator);
        if (formattedCard) {
            EXPECT_EQ(result, CardInitResult::Completed);
            EXPECT_EQ(host.messages, QStringList{c.message});
            EXPECT_TRUE(QFileInfo(card + "/media/normal").isDir());
            continue;
        }
        EXPECT_EQ(result, CardInitResult::FormatFailed);
        const QString kept = c.cardHasConfig ? "\n" + QDir::toNativeSeparators(backupFolder) : QString();
        EXPECT_EQ(host.messages, QStringList{QString(c.message) + ": " + card + kept});
        EXPECT_EQ(c.cardHasConfig, !backupFolder.isEmpty());
        if (c.cardHasConfig) {
            EXPECT_EQ(ReadAll(backupFolder + "/setting.ini"), "card config/setting.ini");
        }
        // Nothing more was written: no folder tree, the other card's file as it was.
        EXPECT_EQ(QDir(card).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"config"});
        EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card B");
    }
}

// "Keep the card's configuration" on a card whose configuration, or a folder holding it, could
// not be read (here: no permission, the read override lowered): Start refuses, names what and
// why, and nothing is done to the card. Without the option the card is prepared with the default
// configuration. Both programs' flows alike.
TEST_F(CardInitFlowTest, AConfigurationThatCannotBeReadIsNeverTakenForNone)
{
    const struct {
        const char* name;
        QString locked; // mode 0 while the flow runs
        QString named;  // what the box names
        int unread;     // kept files it makes unreadable, of the variant's
    } cases[] = {
        {"the config folder", card + "/config", card + "/config: Permission denied", -1},
        {"a kept file", card + "/config/vehicleid.ini", card + "/config/vehicleid.ini: Permission denied", 1},
        {"the card's root", card, card + ": Permission denied", 0},
    };
    for (const CardFlowVariant variant : {CardFlowVariant::Configurator, CardFlowVariant::Roadlens}) {
        for (const auto& c : cases) {
            for (const bool keep : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (keep ? ", kept" : ", not kept")
                             + (variant == CardFlowVariant::Roadlens ? ", older" : ""));
                QDir(card).removeRecursively();
                FillCard();
                host.messages.clear();
                host.calls.clear();
                host.report.options.backup = keep;
                const QByteArray lockedPath = QFile::encodeName(c.locked);
                ASSERT_EQ(::chmod(lockedPath.constData(), 0), 0);
                // What was kept while the card is formatted: every file that could be read.
                qsizetype kept = -1;
                host.atFormat = [&] {
                    ::chmod(lockedPath.constData(), 0755);
                    const QStringList runs = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                    kept = runs.isEmpty() ? 0 : QDir(backups + "/" + runs.front()).entryList(QDir::Files).size();
                };
                QStringList before;
                CardInitResult result = CardInitResult::NotCard;
                {
                    WithoutReadOverride lowered;
                    if (!WithoutReadOverride::UnreadableFile(c.locked + (QFileInfo(c.locked).isDir() ? "/." : ""))) {
                        ::chmod(lockedPath.constData(), 0755);
                        GTEST_SKIP() << "a file without permission can be read here";
                    }
                    result = Run(variant);
                }
                ::chmod(lockedPath.constData(), 0755);
                if (!keep) {
                    const qsizetype files = CCardInitFlow::BackupFiles(variant).size();
                    // The root: nothing; the config folder: driver.inf only.
                    EXPECT_EQ(kept, c.unread > 0 ? files - c.unread : c.unread == 0 ? 0 : 1);
                    EXPECT_EQ(result, CardInitResult::Completed);
                    EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
                    EXPECT_EQ(ReadAll(card + "/config/setting.ini"),
                              variant == CardFlowVariant::Roadlens ? "older default setting" : "default setting");
                    continue;
                }
                EXPECT_EQ(result, CardInitResult::NotFormatted);
                EXPECT_EQ(host.messages, QStringList{"INITSDKEEPUNREADABLE: " + c.named});
                for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Configurator))
                    EXPECT_EQ(ReadAll(card + "/" + file), "card " + file.toUtf8());
                EXPECT_EQ(ReadAll(card + "/media/normal/old.mp4"), "old recording");
                EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
            }
        }
    }
}

// The user unticks the option after the refusal and presses Start again: the card is prepared
// with the default configuration; a card whose configuration is truly absent gets it too.
TEST_F(CardInitFlowTest, UntickingKeepAfterTheRefusalPreparesTheCardWithTheDefaults)
{
    FillCard();
    const QByteArray locked = QFile::encodeName(card + "/config/setting.ini");
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    host.keepAtStarts = {true, false};
    host.atFormat = [&] { ::chmod(locked.constData(), 0644); };
    CardInitResult result = CardInitResult::NotCard;
    {
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(card + "/config/setting.ini")) {
            ::chmod(locked.constData(), 0644);
            GTEST_SKIP() << "a file without permission can be read here";
        }
        result = Run(CardFlowVariant::Configurator);
    }
    EXPECT_EQ(result, CardInitResult::Completed);
    EXPECT_EQ(host.messages, (QStringList{"INITSDKEEPUNREADABLE: " + card + "/config/setting.ini: Permission denied",
                                          "INITSDCARDOK"}));
    EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "default setting");
    EXPECT_EQ(ReadAll(card + "/config/sdid.ini"), "<missing>");
    EXPECT_TRUE(traces.join('\n').contains("Not kept, as it could not be read: " + card + "/config/setting.ini"));
}

// Start without the option left out what could not be read; the format did nothing to the card
// (refused), and the user ticks the option and presses Start again: refused, as what was kept is
// not all of the card's configuration.
TEST_F(CardInitFlowTest, StartAgainWithKeepAfterAStartWithoutIsRefusedWhenPartWasNotRead)
{
    FillCard();
    const QByteArray locked = QFile::encodeName(card + "/config/time.ini");
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    host.keepAtStarts = {false};
    QList<bool> again;
    host.startAgain = [&](const FormatChecks& checks) { again << checks.atStart(true) << checks.atStart(false); };
    host.report.end = FormatEnd::Closed;
    {
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(card + "/config/time.ini")) {
            ::chmod(locked.constData(), 0644);
            GTEST_SKIP() << "a file without permission can be read here";
        }
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
    }
    ::chmod(locked.constData(), 0644);
    EXPECT_EQ(again, (QList<bool>{false, true}));
    EXPECT_EQ(host.messages, QStringList{"INITSDKEEPUNREADABLE: " + card + "/config/time.ini: Permission denied"});
    EXPECT_EQ(ReadAll(card + "/config/time.ini"), "card config/time.ini");
}

// The walk of the card cancelled while it is blocked in a read: when the dialog opens, no dialog
// and no box; at Start, nothing is done and the dialog stays for another Start. The walk ends on
// its own once its read returns, and what it read is dropped.
TEST_F(CardInitFlowTest, AWalkCancelledGivesTheWindowsBackAndDoesNothing)
{
    const struct {
        const char* name;
        int walk;         // the one cancelled
        QList<bool> starts;
        CardInitResult result;
        QStringList calls, messages;
    } cases[] = {
        {"when the dialog opens", 1, {true}, CardInitResult::NotFormatted, {}, {}},
        {"at Start", 2, {true}, CardInitResult::NotFormatted, {"RunFormat"}, {}},
        {"at Start, then Start again", 2, {true, true}, CardInitResult::Completed, {"RunFormat"}, {"INITSDCARDOK"}},
        // The reading of the configuration that Start keeps, after its walk.
        {"while Start reads the configuration", 3, {true}, CardInitResult::NotFormatted, {"RunFormat"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(card).removeRecursively();
        FillCard();
        const QStringList before = Snapshot(card);
        gate.Reset({c.walk});
        host.messages.clear();
        host.calls.clear();
        host.walks = 0;
        host.keepAtStarts = c.starts;
        host.whileWalking = [&](int walk) {
            if (walk != c.walk)
                return true;
            gate.WaitHeld();
            return false;
        };
        bool formatted = false;
        host.atFormat = [&] { formatted = true; };
        EXPECT_EQ(Run(CardFlowVariant::Configurator), c.result);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(host.messages, c.messages);
        if (c.result != CardInitResult::Completed) {
            EXPECT_FALSE(formatted);
            EXPECT_EQ(Snapshot(card), before);
        } else {
            EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card config/setting.ini");
        }
        // The cancelled walk is still held in its read; let go, it ends by itself, leaving no
        // backup behind.
        EXPECT_GE(CCardWalk::Running(), 1);
        gate.Open();
        WaitForWalksToEnd();
        if (c.result != CardInitResult::Completed)
            EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The card taken out while Start walks it: the folder no longer holds it (unmounted, or its
// device gone under a mount left behind), so the box says that it is no longer in the reader,
// not that another card is there, and nothing is done.
TEST_F(CardInitFlowTest, TheCardGoneDuringStartsWalkIsNoLongerInTheReader)
{
    const QString device = volumes.MountOf(card)->device;
    const std::vector<platform::MountInfo> mounts = volumes.mounts;
    const struct {
        const char* name;
        std::function<void()> pull;
    } cases[] = {
        {"unmounted", [&] { volumes.mounts.erase(volumes.mounts.begin()); }},
        {"its device gone, the mount left", [&] { volumes.fileSystemIds.remove(device); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volumes.mounts = mounts;
        volumes.fileSystemIds[device] = "AAAA-AAAA";
        QDir(card).removeRecursively();
        FillCard();
        gate.Reset({2});
        host.messages.clear();
        host.calls.clear();
        host.walks = 0;
        host.whileWalking = [&](int walk) {
            if (walk == 2) {
                gate.WaitHeld();
                c.pull();
                // What was on the folder went with the card.
                QDir(card).removeRecursively();
                QDir().mkpath(card);
                gate.Open();
            }
            return true;
        };
        EXPECT_EQ(Run(CardFlowVariant::Configurator), CardInitResult::NotFormatted);
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDGONE: " + card});
        EXPECT_EQ(host.calls, QStringList{"RunFormat"});
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        WaitForWalksToEnd();
    }
}

// A worn card: a kept file whose reads fail (at once, or after its first block) or a config folder
// whose directory block is damaged. Kept: Start refuses in the system's words and nothing is done;
// not kept: Start goes on to the format, and what could not be read is left out.
TEST_F(CardInitFlowTest, AWornCardsConfigurationIsNeverTakenForNone)
{
    const QByteArray vehicle = "[VEHICLE]\r\nMYVID=XY-123\r\n";
    const struct {
        const char* name;
        const char* named; // on the card
        std::function<void(FailingCard&)> wear;
    } rows[] = {
        {"a kept file that cannot be read", "config/vehicleid.ini",
         [&](FailingCard& c) { c.Fail("config/vehicleid.ini", vehicle); }},
        {"a kept file read part-way", "config/vehicleid.ini",
         [&](FailingCard& c) { c.Fail("config/vehicleid.ini", vehicle + QByteArray(3 * FailingCard::kBlock, ';'), FailingCard::kBlock); }},
        {"a damaged config folder", "config", [](FailingCard& c) { c.Damage("config"); }},
    };
    for (const auto& row : rows) {
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (keep ? ", kept" : ", not kept"));
            FailingCard worn;
            ASSERT_TRUE(worn.Put("config/time.ini", "[SET]\r\nZONE=9\r\n"));
            ASSERT_TRUE(worn.Put("media/normal/old.mp4", "old recording"));
            row.wear(worn);
            if (QString(row.named) != "config")
                ASSERT_TRUE(worn.Put("config/setting.ini", "card setting"));
            MAKE_FAILING_CARD_OR_SKIP(worn);
            const QString words = SystemWords(QString(row.named) == "config" ? worn.DamageError() : EIO);
            const QString line = worn.Path(row.named) + ": " + words;
            volumes.deviceBytes[volumes.AddCard(worn.Root(), "VUDAR").device] = quint64(8) << 30;
            host.cardRoot = worn.Root();
            host.messages.clear();
            host.report.options.backup = keep;
            bool formatted = false;
            host.atFormat = [&] { formatted = true; };
            traces.clear();
            const CardInitResult result = Run(CardFlowVariant::Configurator, worn.Root());
            volumes.mounts.pop_back();
            if (!keep) {
                EXPECT_TRUE(formatted);
                EXPECT_TRUE(host.messages.filter("INITSDKEEPUNREADABLE").isEmpty());
                // The folder is not listed then: the files in it are left out by name.
                const QString left = traces.filter("Not kept, as it could not be read: " + worn.Path(row.named)).join('\n');
                EXPECT_TRUE(left.contains(words)) << traces.join('\n').toStdString();
                continue;
            }
            EXPECT_EQ(result, CardInitResult::NotFormatted);
            EXPECT_FALSE(formatted);
            EXPECT_EQ(host.messages, QStringList{"INITSDKEEPUNREADABLE: " + line});
            if (QString(row.named) != "config")
                EXPECT_EQ(ReadAll(worn.Path("config/time.ini")), "[SET]\r\nZONE=9\r\n");
            EXPECT_EQ(ReadAll(worn.Path("media/normal/old.mp4")), "old recording");
            EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        }
    }
}

// The same card read otherwise at Start than when the dialog opened: a file or folder read then
// and not now (a worn card, a folder locked), or the reverse. Named with the system's words, as
// a read error, never as another card; nothing is done.
TEST_F(CardInitFlowTest, ACardReadOtherwiseAtStartIsNamedNotCalledAnother)
{
    const QString folder = card + "/media/normal";
    const struct {
        const char* name;
        bool lockedAtOpening;
        QString line;
    } rows[] = {
        {"a folder that could be read at opening", false, FailureLine(folder, SystemWords(EACCES))},
        {"a folder that could not be read at opening", true,
         "INITSDREADATOPENING " + FailureLine(folder, SystemWords(EACCES)) + " (%2)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(card).removeRecursively();
        FillCard();
        const auto lock = [&](bool locked) { ::chmod(QFile::encodeName(folder).constData(), locked ? 0 : 0755); };
        lock(row.lockedAtOpening);
        host.messages.clear();
        bool formatted = false;
        host.atFormat = [&] { formatted = true; };
        host.beforeStart = [&] { lock(!row.lockedAtOpening); };
        CardInitResult result = CardInitResult::Completed;
        {
            WithoutReadOverride lowered;
            lock(true);
            const bool canLock = WithoutReadOverride::Unreadable(folder);
            lock(row.lockedAtOpening);
            if (!canLock) {
                lock(false);
                GTEST_SKIP() << "a folder without permission can be read here";
            }
            result = Run(CardFlowVariant::Configurator);
        }
        lock(false);
        EXPECT_EQ(result, CardInitResult::NotFormatted);
        EXPECT_FALSE(formatted);
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDUNREAD: " + row.line});
        EXPECT_EQ(ReadAll(card + "/media/normal/old.mp4"), "old recording");
        EXPECT_EQ(ReadAll(card + "/config/setting.ini"), "card config/setting.ini");
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // A worn card whose configuration file starts failing once the dialog is open.
    FailingCard worn;
    ASSERT_TRUE(worn.Put("config/time.ini", "[SET]\r\nZONE=9\r\n"));
    ASSERT_TRUE(worn.Put("media/normal/old.mp4", "old recording"));
    worn.Fail("config/setting.ini", "[SETTING]\r\nMODE=1\r\n");
    MAKE_FAILING_CARD_OR_SKIP(worn, FailingCard::When::Later);
    volumes.deviceBytes[volumes.AddCard(worn.Root(), "VUDAR").device] = quint64(8) << 30;
    host.cardRoot = worn.Root();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "worn, kept" : "worn, not kept");
        host.messages.clear();
        host.report.options.backup = keep;
        bool formatted = false;
        host.atFormat = [&] { formatted = true; };
        host.beforeStart = [&] { ASSERT_TRUE(worn.StartFailing()) << worn.Why().toStdString(); };
        if (!keep)
            host.beforeStart = {}; // failing since the first round: read the same way both times
        const CardInitResult result = Run(CardFlowVariant::Configurator, worn.Root());
        if (!keep) {
            // Failing already when the dialog opened: part of what the card holds; the format goes on.
            EXPECT_TRUE(formatted);
            continue;
        }
        EXPECT_EQ(result, CardInitResult::NotFormatted);
        EXPECT_FALSE(formatted);
        EXPECT_EQ(host.messages,
                  QStringList{"INITSDCARDUNREAD: " + FailureLine(worn.Path("config/setting.ini"), SystemWords(EIO))});
        EXPECT_EQ(ReadAll(worn.Path("config/time.ini")), "[SET]\r\nZONE=9\r\n");
        EXPECT_EQ(ReadAll(worn.Path("media/normal/old.mp4")), "old recording");
        EXPECT_TRUE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A symbolic link on the card that leads off it, among the kept files or where the preparation
// writes: never read as the card's, never written through. The file it leads to keeps its bytes
// and time.
TEST_F(CardInitFlowTest, NothingIsReadOrWrittenThroughALinkOffTheCard)
{
    const QString outside = tmp.filePath("elsewhere");
    const auto link = [](const QString& target, const QString& at) {
        QDir().mkpath(QFileInfo(at).absolutePath());
        QFile::remove(at);
        QDir(at).removeRecursively();
        ASSERT_TRUE(QFile::link(target, at));
    };
    const struct {
        const char* name;
        bool keep;
        std::function<void()> before; // on the card when the dialog opens
        std::function<void()> after;  // on the card once it was formatted
        QStringList messages;
        CardInitResult result;
    } rows[] = {
        {"a kept file, kept", true, [&] { link(outside + "/setting.ini", card + "/config/setting.ini"); }, {},
         {"INITSDKEEPUNREADABLE: " + card + "/config/setting.ini: a symbolic link, which is not followed"},
         CardInitResult::NotFormatted},
        {"the config folder, kept", true, [&] { link(outside, card + "/config"); }, {},
         {"INITSDKEEPUNREADABLE: " + card + "/config: a symbolic link, which is not followed"}, CardInitResult::NotFormatted},
        {"a kept file, not kept", false, [&] { link(outside + "/setting.ini", card + "/config/setting.ini"); }, {},
         {"INITSDCARDOK"}, CardInitResult::Completed},
        {"the config folder where the configuration is put back", true, {}, [&] { link(outside, card + "/config"); },
         {"INITSDBACKUPKEPT: " + backups, "INITSDCARDFAIL: config\nconfig/setting.ini"},
         CardInitResult::CompletedWithFailures},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(card).removeRecursively();
        QDir(outside).removeRecursively();
        FillCard();
        Write(outside + "/setting.ini", "outside");
        SetModified(outside + "/setting.ini", QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC));
        const QStringList before = Snapshot(outside);
        if (row.before)
            row.before();
        host.messages.clear();
        host.report.options.backup = row.keep;
        host.afterFormat = row.after;
        EXPECT_EQ(Run(CardFlowVariant::Configurator), row.result);
        QStringList messages = host.messages;
        // The run's own backup folder, named by its time.
        messages.replaceInStrings(QRegularExpression("^INITSDBACKUPKEPT: .*"), "INITSDBACKUPKEPT: " + backups);
        ASSERT_EQ(messages.size(), row.messages.size()) << host.messages.join('\n').toStdString();
        for (int i = 0; i < messages.size(); ++i)
            EXPECT_TRUE(messages[i].startsWith(row.messages[i])) << messages[i].toStdString();
        EXPECT_EQ(Snapshot(outside), before);
    }
}
