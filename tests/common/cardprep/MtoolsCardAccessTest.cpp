// A card held in a FAT image: the mtools card access, and the whole card preparation on such
// an image for both variants, formatted by mkfs.fat through the formatter.

#include "tests/common/FakeVolumes.h"
#include "common/cardprep/CCardFormatter.h"
#include "common/cardprep/CCardInitFlow.h"
#include "common/cardprep/CMtoolsCardAccess.h"
#include "common/cardprep/CDirectFormatSystem.h"
#include "common/cardprep/CSystemFormatSystem.h"
#include "platform/BlkidLabel.h"
#include "tests/common/cardprep/CardFiles.h"

#include <QCryptographicHash>
#include <QDBusConnection>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace sdcard;
using namespace cardfiles;

// Named, so that its helpers stay apart from other tests' in a unity build.
namespace cardimage {

namespace {

constexpr quint64 kCardBytes = quint64(3000) << 20;

QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

bool HaveTools()
{
    for (const char* tool : {"mkfs.fat", "mattrib", "mmd", "mcopy", "mdir", "mtype"}) {
        if (Tool(tool).isEmpty())
            return false;
    }
    return true;
}

QByteArray Output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("<failed>");
}

// A sparse image of a 3000 MB card, formatted as an older card would be.
bool MakeImage(const QString& image, const char* label)
{
    QFile f(image);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(kCardBytes)))
        return false;
    f.close();
    return QProcess::execute(Tool("mkfs.fat"), {"-F", "32", "-n", label, image}) == 0;
}

// Volumes whose cards are image files: each card's identity is the one libblkid reads from its
// image now, as the system's volume information reads it from a device.
class ImageVolumes : public FakeVolumes {
public:
    std::optional<QString> FileSystemId(const QString& device) const override
    {
        return fileSystemIds.contains(device) ? FakeVolumes::FileSystemId(device) : platform::ReadBlkidFileSystemId(device);
    }
};

QByteArray Mtype(const QString& image, const QString& cardPath)
{
    return Output(Tool("mtype"), {"-i", image, "::/" + cardPath});
}

// Every folder and file on the image, "config/" for a folder.
QStringList Tree(const QString& image)
{
    QStringList tree;
    for (const QByteArray& line : Output(Tool("mdir"), {"-/", "-b", "-i", image, "::/"}).split('\n')) {
        if (line.startsWith("::/"))
            tree << QString::fromUtf8(line.mid(3));
    }
    tree.sort();
    return tree;
}

// Content that a text conversion or a short copy would change.
QByteArray Binary(const QString& name)
{
    QByteArray data = "card " + name.toUtf8() + "\r\n";
    for (int i = 0; i < 256; ++i)
        data.append(char(i));
    return data;
}

// A card whose start (its boot sector) was overwritten: no file system can be read on it.
bool OverwriteStart(const QString& image)
{
    QFile f(image);
    return f.open(QIODevice::ReadWrite) && f.write(QByteArray(512, '\0')) == 512;
}

} // namespace

TEST(MtoolsCardAccess, NamesReachTheCardAsTheyStandOrAreRefused)
{
    if (!HaveTools())
        GTEST_SKIP() << "dosfstools or mtools missing";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    ASSERT_TRUE(MakeImage(image, "CARD"));
    CMtoolsCardAccess card(image);
    const QString local = tmp.filePath("-local.bin");  // a local name mtools must not read as an option

    const char* good[] = {"config/setting.ini", "pcsw/-x.ini", "pcsw/setkit(a).exe", "b[1]/x]y[2].ini",
                          "sp ace/a b.txt", "pcsw/ünï.exe"};
    for (const char* name : good) {
        SCOPED_TRACE(name);
        const QString path = QString::fromUtf8(name);
        ASSERT_TRUE(card.MakeFolder(path.section('/', 0, -2)));
        Write(local, "old");
        ASSERT_TRUE(card.CopyToCard(local, path));
        Write(local, Binary(path));
        ASSERT_TRUE(card.CopyToCard(local, path));  // overwrites
        EXPECT_EQ(card.Look(path).presence, platform::Presence::There);
        Write(local, "previous");
        EXPECT_TRUE(card.CopyFromCard(path, local));
        EXPECT_EQ(ReadAll(local), Binary(path));
    }
    EXPECT_TRUE(card.MakeFolder("media/normal"));
    EXPECT_TRUE(card.MakeFolder("media/normal"));  // already there

    // Patterns match only themselves; what FAT or mtools cannot take is refused; a missing file
    // leaves the local one alone.
    const char* refused[] = {"b[12]/x]y[2].ini", "pcsw/*.exe", "pcsw/?x.ini", "pcsw\\-x.ini", "pcsw/../config/setting.ini",
                             "a:b.ini", "", "config/none.ini"};
    Write(local, "kept");
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // The empty path is the card's root.
        EXPECT_EQ(card.Look(name).presence, *name ? platform::Presence::NotThere : platform::Presence::There);
        EXPECT_FALSE(card.CopyFromCard(name, local));
        EXPECT_EQ(ReadAll(local), "kept");
    }
    EXPECT_FALSE(card.CopyToCard(local, "pcsw/a*b.exe"));
    EXPECT_FALSE(card.CopyToCard(tmp.filePath("none"), "pcsw/none.exe"));
    EXPECT_FALSE(card.CopyFromCard("config", local));  // a folder
    EXPECT_EQ(ReadAll(local), "kept");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"-local.bin", "card.img"}));

    // "image@@offset" names a partition of an image to mtools.
    ASSERT_TRUE(QFile::link(image, tmp.filePath("card.img@@1M")));
    EXPECT_EQ(CMtoolsCardAccess(tmp.filePath("card.img@@1M")).Look("config/setting.ini").presence,
              platform::Presence::Unreadable);
}

// mtools' own "not found" is the only answer that a file is not there; any other failure means
// that the card could not be read, in mtools' words, for a look and a copy alike.
TEST(MtoolsCardAccess, NotFoundIsNotThereAnyOtherFailureCouldNotBeRead)
{
    if (!HaveTools())
        GTEST_SKIP() << "dosfstools or mtools missing";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    ASSERT_TRUE(MakeImage(image, "CARD"));
    {
        CMtoolsCardAccess card(image);
        Write(tmp.filePath("fill"), "card setting");
        ASSERT_TRUE(card.MakeFolder("config"));
        ASSERT_TRUE(card.CopyToCard(tmp.filePath("fill"), "config/setting.ini"));
    }
    // A card whose start was overwritten, and one cut short before its FAT.
    const QString blank = tmp.filePath("blank.img"), shortened = tmp.filePath("short.img");
    ASSERT_TRUE(MakeImage(blank, "CARD"));
    ASSERT_TRUE(MakeImage(shortened, "CARD"));
    ASSERT_TRUE(OverwriteStart(blank));
    ASSERT_TRUE(QFile::resize(shortened, 1024));
    const struct {
        const char* name;
        QString image;
        const char* path;
        platform::Presence presence;
        const char* words; // part of what the look says
    } cases[] = {
        {"there", image, "config/setting.ini", platform::Presence::There, ""},
        {"a folder", image, "config", platform::Presence::There, ""},
        {"the root", image, "", platform::Presence::There, ""},
        {"a missing file", image, "config/time.ini", platform::Presence::NotThere, "not found"},
        {"a missing folder on the way", image, "driving/x.drv", platform::Presence::NotThere, "not found"},
        {"a file on the way", image, "config/setting.ini/x", platform::Presence::NotThere, "not found"},
        {"no file system", blank, "config/setting.ini", platform::Presence::Unreadable, "non DOS media"},
        {"cut short", shortened, "config/setting.ini", platform::Presence::Unreadable, "FAT"},
        {"no image", tmp.filePath("none.img"), "config/setting.ini", platform::Presence::Unreadable,
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMtoolsCardAccess card(c.image);
        const CardPathLook look = card.Look(c.path);
        EXPECT_EQ(look.presence, c.presence);
        EXPECT_TRUE(look.words.contains(c.words)) << look.words.toStdString();
        if (c.presence == platform::Presence::There || !QString(c.path).endsWith(".ini"))
            continue;
        // The copy fails on the card's side, saying the same, and leaves the local file alone.
        Write(tmp.filePath("local"), "kept");
        CopyFailure failure;
        EXPECT_FALSE(card.CopyFromCard(c.path, tmp.filePath("local"), &failure));
        EXPECT_TRUE(failure.cardSide);
        EXPECT_TRUE(failure.words.contains(c.words)) << failure.words.toStdString();
        EXPECT_EQ(ReadAll(tmp.filePath("local")), "kept");
    }
}

namespace {

// The device as an image file: mkfs.fat runs on it for real; nothing is mounted.
class ImageFormatSystem : public IFormatSystem {
public:
    bool CanWriteDevice(const QString&) const override { return true; }
    platform::VolumeResult Unmount(const QString&) override { return {true, {}}; }
    QString Mount(const QString&, QString*) override { return "/media/user/VUDAR"; }
    platform::VolumeResult FormatVfat(const QString&, const QString&, bool, const std::function<bool(int)>&) override
    {
        return {false, "not on an image"};
    }
    platform::VolumeResult SetLabel(const QString&, const QString&) override { return {false, "not on an image"}; }
    platform::ProcessResult Run(const QString& program, const QStringList& args) override
    {
        return platform::RunProcessAndWait(program, args);
    }
};

class NoProgress : public IFormatProgress {
public:
    void Percent(int) override {}
};

// The format dialog's part done in place: a quick format with the chosen options, of the card
// in `image` mounted at /media/user/OLDCARD, and at /media/user/VUDAR once formatted.
class ImageHost : public ICardInitHost {
public:
    ImageHost(const QString& cardImage, FakeVolumes& cardVolumes) : image(cardImage), volumes(&cardVolumes)
    {
        cardVolumes.Add("/").systemDisk = true;
        cardVolumes.AddCard("/media/user/OLDCARD", "OLDCARD").device = image;
        // Where the format mounts it again, under its new label.
        cardVolumes.AddCard("/media/user/VUDAR", "VUDAR").device = image;
        cardVolumes.deviceBytes[image] = kCardBytes;
    }
    QString image;
    const platform::IVolumeInfo* volumes = nullptr;
    CardInitOptions options;
    QStringList messages;

    void ShowMessage(const QString& key, const QString& detail) override
    {
        messages << (detail.isEmpty() ? key : key + ": " + detail);
    }
    QString MessageText(const QString& key) override { return key + " %1"; }
    FormatReport RunFormat(const platform::MountInfo& card, const FormatChecks& checks) override
    {
        if (!checks.atStart(options.backup))
            return {};
        ImageFormatSystem system;
        NoProgress progress;
        FormatTarget target{card.device, card.mountPoint, volumes->DeviceBytes(card.device), 512};
        target.readCardId = checks.readCardId;
        target.cardId = checks.cardId;
        const FormatOutcome out = CCardFormatter(system).Format(target, true, progress);
        if (out.state != FormatState::Success)
            return {out.began ? FormatEnd::FailedAfterStart : FormatEnd::Closed, {}, {}, {}};
        return {FormatEnd::Done, options, out.mountPoint, {}, out.cardId};
    }
    std::unique_ptr<ICardAccess> OpenCard(const QString&) override { return std::make_unique<CMtoolsCardAccess>(image); }
};

} // namespace

TEST(CardImageFlow, BothVariantsPrepareAFatImage)
{
    if (!HaveTools())
        GTEST_SKIP() << "dosfstools or mtools missing";
    CardInitOptions backupToolOn, backupPlayerOn, backupOn, noConfig;
    backupToolOn.copyTool = true;
    backupPlayerOn.copyPlayer = true;
    noConfig.backup = false;
    noConfig.noConfig = true;
    const QStringList riviFolders{"config/", "driving/", "media/", "media/event/", "media/normal/", "program/"};
    const QStringList olderFolders{"config/", "driving/", "media/", "media/event/", "media/normal/"};
    QMap<QString, QByteArray> seven, six;
    for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Configurator))
        seven[file] = Binary(file);
    for (const QString& file : CCardInitFlow::BackupFiles(CardFlowVariant::Roadlens))
        six[file] = Binary(file);
    QMap<QString, QByteArray> sevenAndTools = seven, sixAndSetup = six;
    sevenAndTools["pcsw/roadlens-linux.tar.gz"] = "archive";
    sixAndSetup["pcsw/roadlens-linux.tar.gz"] = "archive";

    struct Case {
        const char* name;
        CardFlowVariant variant;
        bool cardHasSetting;
        CardInitOptions options;
        QStringList folders;
        QMap<QString, QByteArray> files;  // the card's files afterwards
    } cases[] = {
        {"backup and copy tool", CardFlowVariant::Configurator, true, backupToolOn, riviFolders + QStringList{"pcsw/"},
         sevenAndTools},
        {"older: backup and copy setup file", CardFlowVariant::Roadlens, true, backupPlayerOn,
         olderFolders + QStringList{"pcsw/"}, sixAndSetup},
        {"card without setting.ini", CardFlowVariant::Configurator, false, backupOn, riviFolders,
         {{"config/setting.ini", "default setting"}, {"config/selfadj.ini", "default selfadj"}}},
        {"older: card without setting.ini", CardFlowVariant::Roadlens, false, backupOn, olderFolders,
         {{"config/setting.ini", "older default setting"}}},
        {"no configuration file", CardFlowVariant::Configurator, true, noConfig, riviFolders, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        const QString program = tmp.filePath("program");
        // The user's documents folder (the test's private one).
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        ASSERT_TRUE(MakeImage(image, "OLDCARD"));
        {
            // The card as the recorder left it.
            CMtoolsCardAccess card(image);
            QStringList files = CCardInitFlow::BackupFiles(CardFlowVariant::Configurator) << "media/normal/old.mp4";
            if (!c.cardHasSetting)
                files.removeOne("config/setting.ini");
            for (const QString& file : files) {
                Write(tmp.filePath("fill"), Binary(file));
                ASSERT_TRUE(!file.contains('/') || card.MakeFolder(file.section('/', 0, -2)));
                ASSERT_TRUE(card.CopyToCard(tmp.filePath("fill"), file));
            }
        }
        Write(program + "/config/setting.ini", "default setting");
        Write(program + "/config/selfadj.ini", "default selfadj");
        Write(program + "/setting.ini", "older default setting");
        Write(program + "/card-programs/roadlens-linux.tar.gz", "archive");
        Write(documents + "/setting.ini", "the user's own");

        ImageVolumes volumes;
        ImageHost host(image, volumes);
        host.options = c.options;
        CCardInitFlow flow({c.variant, program, tmp.filePath("appdata/card-backups"), {}, {}}, volumes, host);
        EXPECT_EQ(flow.Run("/media/user/OLDCARD"), CardInitResult::Completed);
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK: INITSDMOUNTEDNOW /media/user/VUDAR"});

        QStringList expected = c.folders + c.files.keys();
        expected.sort();
        EXPECT_EQ(Tree(image), expected);
        for (auto it = c.files.begin(); it != c.files.end(); ++it)
            EXPECT_EQ(Mtype(image, it.key()), it.value()) << it.key().toStdString();
        EXPECT_TRUE(Output(Tool("mdir"), {"-i", image, "::/"}).contains("Volume in drive : is VUDAR"));
        EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"setting.ini"});
        EXPECT_EQ(ReadAll(documents + "/setting.ini"), "the user's own");
        EXPECT_TRUE(QDir(tmp.filePath("appdata/card-backups")).isEmpty());
        QFile::remove(documents + "/setting.ini");
    }
}

// A card reached through mtools whose file system cannot be read (its start overwritten): its
// configuration is not taken for none. Asked to keep it, Start refuses in mtools' words and the
// card stays as it was; not asked, the card is prepared with the default configuration.
TEST(CardImageFlow, ACardThatCannotBeReadIsNotACardWithoutConfiguration)
{
    if (!HaveTools())
        GTEST_SKIP() << "dosfstools or mtools missing";
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        const QString program = tmp.filePath("program");
        ASSERT_TRUE(MakeImage(image, "OLDCARD"));
        {
            CMtoolsCardAccess card(image);
            Write(tmp.filePath("fill"), "card setting");
            ASSERT_TRUE(card.MakeFolder("config"));
            ASSERT_TRUE(card.CopyToCard(tmp.filePath("fill"), "config/setting.ini"));
        }
        // Where the file system and the configuration lie.
        const auto start = [&image] {
            QFile f(image);
            return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.read(64 << 20), QCryptographicHash::Sha256)
                                               : QByteArray();
        };
        ASSERT_TRUE(OverwriteStart(image));
        const QByteArray before = start();
        Write(program + "/config/setting.ini", "default setting");
        Write(program + "/config/selfadj.ini", "default selfadj");

        ImageVolumes volumes;
        ImageHost host(image, volumes);
        host.options.backup = keep;
        CCardInitFlow flow({CardFlowVariant::Configurator, program, tmp.filePath("appdata/card-backups"), {}, {}}, volumes,
                           host);
        const CardInitResult result = flow.Run("/media/user/OLDCARD");
        if (!keep) {
            EXPECT_EQ(result, CardInitResult::Completed);
            EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK: INITSDMOUNTEDNOW /media/user/VUDAR"});
            EXPECT_EQ(Mtype(image, "config/setting.ini"), "default setting");
            continue;
        }
        EXPECT_EQ(result, CardInitResult::NotFormatted);
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages.front().startsWith("INITSDKEEPUNREADABLE: /media/user/OLDCARD: "));
        EXPECT_TRUE(host.messages.front().contains("non DOS media")) << host.messages.front().toStdString();
        EXPECT_EQ(start(), before);
        EXPECT_TRUE(QDir(tmp.filePath("appdata/card-backups")).isEmpty());
    }
}

namespace {

// The direct way on an image: mkfs.fat and fatlabel run for real on the image file; the
// kernel's umount and mount only move the fake volume's mount (nothing is mounted).
class ImageDirectWay : public CDirectFormatSystem {
public:
    ImageDirectWay(FakeVolumes& volumes, QStringList& log) : CDirectFormatSystem(volumes), m_volumes(volumes), m_log(log) {}

protected:
    platform::VolumeResult UnmountFolder(const QString& mountPoint) override
    {
        m_log << "umount " + mountPoint;
        for (auto it = m_volumes.mounts.begin(); it != m_volumes.mounts.end(); ++it) {
            if (it->mountPoint == mountPoint) {
                m_gone = *it;
                m_volumes.mounts.erase(it);
                return {true, {}};
            }
        }
        return {false, mountPoint + ": not mounted"};
    }
    platform::VolumeResult MountFolder(const QString& device, const QString& fsType, const QString& mountPoint) override
    {
        m_log << QStringLiteral("mount %1 %2").arg(fsType, mountPoint == m_gone.mountPoint ? "at the same folder" : mountPoint);
        platform::MountInfo m = m_gone;
        m.device = device;
        m.mountPoint = mountPoint;
        m_volumes.mounts.push_back(m);
        return {true, {}};
    }

private:
    FakeVolumes& m_volumes;
    QStringList& m_log;
    platform::MountInfo m_gone;
};

// The format dialog's part done in place on the machine's own format system.
class SystemHost : public ICardInitHost {
public:
    SystemHost(IFormatSystem& system, const QString& image, const platform::IVolumeInfo& volumes)
        : m_system(system), m_image(image), m_volumes(volumes)
    {
    }
    CardInitOptions options;
    QStringList messages;
    FormatOutcome outcome;

    QString FormatUnavailable() override { return m_system.Unavailable(); }
    void ShowMessage(const QString& key, const QString& detail) override
    {
        messages << (detail.isEmpty() ? key : key + ": " + detail);
    }
    FormatReport RunFormat(const platform::MountInfo& card, const FormatChecks& checks) override
    {
        if (!checks.atStart(options.backup))
            return {};
        NoProgress progress;
        FormatTarget target{card.device, card.mountPoint, m_volumes.DeviceBytes(card.device), 512};
        target.readCardId = checks.readCardId;
        target.cardId = checks.cardId;
        outcome = CCardFormatter(m_system).Format(target, true, progress);
        if (outcome.state != FormatState::Success)
            return {outcome.began ? FormatEnd::FailedAfterStart : FormatEnd::Closed, {}, {}, {}};
        return {FormatEnd::Done, options, outcome.mountPoint, {}, outcome.cardId};
    }
    std::unique_ptr<ICardAccess> OpenCard(const QString&) override { return std::make_unique<CMtoolsCardAccess>(m_image); }

private:
    IFormatSystem& m_system;
    QString m_image;
    const platform::IVolumeInfo& m_volumes;
};

QDBusConnection NoBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/no-bus"), QStringLiteral("no-bus"));
}

} // namespace

TEST(CardImageFlow, RootPreparesACardWithoutDBusAndOthersAreToldWhyNot)
{
    if (!HaveTools() || Tool("fatlabel").isEmpty())
        GTEST_SKIP() << "dosfstools or mtools missing";
    if (::geteuid() != 0)
        GTEST_SKIP() << "the direct way writes the device as root only";
    for (const bool root : {true, false}) {
        SCOPED_TRACE(root ? "root" : "another user");
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        ASSERT_TRUE(MakeImage(image, "OLDCARD"));
        {
            CMtoolsCardAccess card(image);
            Write(tmp.filePath("fill"), "the card's own");
            ASSERT_TRUE(card.MakeFolder("config") && card.MakeFolder("media/normal"));
            ASSERT_TRUE(card.CopyToCard(tmp.filePath("fill"), "config/setting.ini"));
            ASSERT_TRUE(card.CopyToCard(tmp.filePath("fill"), "media/normal/old.mp4"));
        }
        Write(tmp.filePath("program/config/setting.ini"), "default setting");
        ImageVolumes volumes;
        volumes.Add("/").systemDisk = true;
        platform::MountInfo& m = volumes.AddCard("/media/root/OLDCARD", "OLDCARD");
        m.device = image;
        m.fsType = "vfat";
        volumes.deviceBytes[image] = kCardBytes;
        QStringList log;
        CSystemFormatSystem system(NoBus(), nullptr, std::make_unique<ImageDirectWay>(volumes, log), root);
        SystemHost host(system, image, volumes);
        CCardInitFlow flow({CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("appdata/card-backups"), {}, {}},
                           volumes, host);
        const CardInitResult result = flow.Run("/media/root/OLDCARD");
        if (!root) {
            // Told before anything is done: the card and the backup folder are untouched.
            EXPECT_EQ(result, CardInitResult::NotFormatted);
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages[0].startsWith("FORMATNEEDSUDISKS: The system bus cannot be reached"))
                << host.messages[0].toStdString();
            EXPECT_TRUE(log.isEmpty());
            EXPECT_EQ(Tree(image), (QStringList{"config/", "config/setting.ini", "media/", "media/normal/", "media/normal/old.mp4"}));
            EXPECT_FALSE(QFileInfo::exists(tmp.filePath("appdata/card-backups")));
            continue;
        }
        EXPECT_EQ(result, CardInitResult::Completed) << host.outcome.error.toStdString();
        EXPECT_EQ(host.messages, QStringList{"INITSDCARDOK"});
        EXPECT_EQ(system.Way(), system.DirectWay());
        EXPECT_EQ(log, (QStringList{"umount /media/root/OLDCARD", "mount vfat at the same folder"}));
        EXPECT_EQ(host.outcome.mountPoint, "/media/root/OLDCARD");
        EXPECT_EQ(Tree(image), (QStringList{"config/", "config/setting.ini", "driving/", "media/", "media/event/",
                                            "media/normal/", "program/"}));
        EXPECT_EQ(Mtype(image, "config/setting.ini"), "the card's own");
        EXPECT_TRUE(Output(Tool("mdir"), {"-i", image, "::/"}).contains("Volume in drive : is VUDAR"));
    }
}

TEST(CardImageFlow, DirectWayRelabelsABigCardBeforeEmptyingIt)
{
    if (!HaveTools() || Tool("fatlabel").isEmpty())
        GTEST_SKIP() << "dosfstools or mtools missing";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    ASSERT_TRUE(MakeImage(image, "BIGCARD"));
    // The mounted card's files, in a folder that stands for its mount.
    const QString folder = tmp.filePath("mnt");
    Write(folder + "/media/normal/old.mp4", "old");
    FakeVolumes volumes;
    platform::MountInfo& m = volumes.AddCard(folder, "BIGCARD");
    m.device = image;
    QStringList log;
    ImageDirectWay way(volumes, log);
    NoProgress progress;
    const FormatOutcome out = CCardFormatter(way).Format({image, folder, quint64(60) << 30, 512}, false, progress);
    EXPECT_EQ(out.state, FormatState::Success) << out.error.toStdString();
    EXPECT_EQ(log, (QStringList{"umount " + folder, "mount vfat at the same folder"}));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(Output(Tool("mdir"), {"-i", image, "::/"}).contains("Volume in drive : is VUDAR"));

    // A device on a fixed disk is never touched.
    FakeVolumes fixed;
    fixed.Add("/data").device = image;
    CDirectFormatSystem direct(fixed);
    EXPECT_FALSE(direct.Unmount(image).ok);
    EXPECT_FALSE(direct.CanWriteDevice(image));
    EXPECT_FALSE(direct.SetLabel(image, "VUDAR").ok);
    QString error;
    EXPECT_TRUE(direct.Mount(image, &error).isEmpty());
}

// A reader gives the same device to card after card: each is mounted again at the folder it was
// prepared at, never at an earlier card's, and never over a file system mounted there now.
TEST(CardImageFlow, DirectWayMountsEachCardAgainWhereItWasChosen)
{
    if (!HaveTools())
        GTEST_SKIP() << "dosfstools or mtools missing";
    QTemporaryDir tmp;
    const QString image = tmp.filePath("card.img");
    ASSERT_TRUE(MakeImage(image, "FIRST"));
    const QString first = tmp.filePath("media/FIRST");
    const QString second = tmp.filePath("media/SECOND");
    FakeVolumes volumes;
    volumes.AddCard(first, "FIRST").device = image;
    QStringList log;
    ImageDirectWay way(volumes, log);
    NoProgress progress;
    FormatOutcome out = CCardFormatter(way).Format({image, first, kCardBytes, 512}, true, progress);
    EXPECT_EQ(out.state, FormatState::Success) << out.error.toStdString();
    EXPECT_EQ(out.mountPoint, first);

    // The first card taken out; another reader's card mounted on its folder; the second card in
    // this reader, mounted by the user elsewhere.
    volumes.mounts.clear();
    volumes.AddCard(first, "OTHER").device = "/dev/sdz1";
    volumes.AddCard(second, "SECOND").device = image;
    log.clear();
    out = CCardFormatter(way).Format({image, second, kCardBytes, 512}, true, progress);
    EXPECT_EQ(out.state, FormatState::Success) << out.error.toStdString();
    EXPECT_EQ(out.mountPoint, second);
    EXPECT_EQ(log, (QStringList{"umount " + second, "mount vfat at the same folder"}));
    ASSERT_EQ(volumes.mounts.size(), 2u);
    EXPECT_EQ(volumes.MountOf(first)->device, "/dev/sdz1");

    // Something mounted on the card's folder while it was unmounted stays as it is.
    ASSERT_TRUE(way.Unmount(image).ok);
    volumes.AddCard(second, "OTHER").device = "/dev/sdz2";
    log.clear();
    QString error;
    EXPECT_TRUE(way.Mount(image, &error).isEmpty());
    EXPECT_TRUE(error.contains(second) && error.contains("/dev/sdz2")) << error.toStdString();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(volumes.MountOf(second)->device, "/dev/sdz2");
}

// A card that carries another file system than FAT goes back as what it holds when the format
// wrote nothing to it (mkfs.fat refused it, or a cancel came first); a FAT card goes back as FAT.
TEST(CardImageFlow, DirectWayMountsACardAgainAsWhatItHolds)
{
    if (!HaveTools() || Tool("mkfs.ext4").isEmpty())
        GTEST_SKIP() << "dosfstools, mtools or e2fsprogs missing";
    // mkfs.fat refuses the card, as on a card that fails, before it writes.
    class RefusingWay : public ImageDirectWay {
    public:
        using ImageDirectWay::ImageDirectWay;
        platform::ProcessResult Run(const QString& program, const QStringList& args) override
        {
            if (program.endsWith("mkfs.fat"))
                return {true, 1, false, "mkfs.fat: unable to open the device"};
            return ImageDirectWay::Run(program, args);
        }
    };
    struct Case {
        const char* what;
        bool ext4;
        QString mounted;
    } const cases[] = {{"ext4", true, "mount ext4 at the same folder"}, {"FAT", false, "mount vfat at the same folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const QString image = tmp.filePath("card.img");
        if (c.ext4) {
            QFile f(image);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(kCardBytes)));
            f.close();
            ASSERT_EQ(QProcess::execute(Tool("mkfs.ext4"), {"-q", "-F", image}), 0);
        } else {
            ASSERT_TRUE(MakeImage(image, "CARD"));
        }
        const QString folder = tmp.filePath("media/CARD");
        FakeVolumes volumes;
        volumes.AddCard(folder, "CARD").device = image;
        QStringList log;
        RefusingWay way(volumes, log);
        NoProgress progress;
        const FormatOutcome out = CCardFormatter(way).Format({image, folder, kCardBytes, 512}, true, progress);
        EXPECT_EQ(out.state, FormatState::Failed);
        EXPECT_EQ(out.step, FormatStep::MakeFileSystem);
        EXPECT_FALSE(out.began);
        EXPECT_TRUE(out.remountError.isEmpty()) << out.remountError.toStdString();
        EXPECT_EQ(out.mountPoint, folder);
        EXPECT_EQ(log, (QStringList{"umount " + folder, c.mounted}));
    }

    // What the card holds cannot be told (its start unreadable or gone): it is not mounted, and
    // the error says why.
    QTemporaryDir tmp;
    const QString image = tmp.filePath("blank.img");
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(kCardBytes)));
    f.close();
    FakeVolumes volumes;
    volumes.AddCard(tmp.filePath("media/CARD"), "CARD").device = image;
    QStringList log;
    ImageDirectWay way(volumes, log);
    ASSERT_TRUE(way.Unmount(image).ok);
    QString error;
    EXPECT_TRUE(way.Mount(image, &error).isEmpty());
    EXPECT_TRUE(error.contains("no file system") && error.contains(image)) << error.toStdString();
    EXPECT_EQ(log, QStringList{"umount " + tmp.filePath("media/CARD")});
}

} // namespace cardimage
