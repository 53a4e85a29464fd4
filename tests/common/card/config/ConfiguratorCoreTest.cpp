// The configuration core: every page loaded from and saved into a card's config/setting.ini,
// with the target checks, the overwrite question and the password rules put to a fake window.
//
// Folders of a test (one scratch folder):
//   defaults/          the per-user default configuration (config/setting.ini once saved)
//   program/           the copy installed with the program (read while defaults/ has none)
//   card/, other/      cards, each its own mount in the fake volume information
#include "PageTestSupport.h"
#include "common/core/UnicodeEscape.h"
#include "common/card/CardTitles.h"
#include "common/card/config/CConfiguratorCore.h"
#include "common/card/config/IConfiguratorHost.h"
#include "common/card/config/IdentityFile.h"
#include "tests/common/FakeVolumes.h"
#include "platform/OutputFiles.h"
#include "platform/RegularFile.h"
#include "support/UserCopies.h"
#include "support/WithoutReadOverride.h"
#include "tools/cardgen/CCardGenerator.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QMap>
#include <QStringDecoder>
#include <csignal>
#include <gtest/gtest.h>
// After GoogleTest: its skip macro needs GTEST_SKIP.
#include "support/FailingCard.h"
#include "support/FolderState.h"
#include <QScopeGuard>
#include <QSemaphore>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kGoldenDir = QStringLiteral(RL_GOLDEN_DIR);

// A line of the Open box on a file that could not be read: one that fills a field names it.
QString Noted(const QString& line)
{
    for (const char* name : {"/time.ini:", "/vehicleid.ini:", "/sdid.ini:"}) {
        if (line.contains(QLatin1String(name)))
            return line + " (CONFIGUNREADFIELD)";
    }
    return line;
}

class FakeHost : public IConfiguratorHost {
public:
    QStringList targets;       // answers of the target chooser, in turn; none left: no target
    QList<bool> passwordOk;    // answers of the password prompt, in turn; none left: cancelled
    QList<bool> overwriteYes;  // answers of the overwrite question, in turn; none left: No
    QList<int> passwordsAsked;
    int overwriteAsked = 0;
    QStringList questions;     // each overwrite question asked: "KEY" or "KEY: detail"
    QStringList messages;
    QStringList tabs;

    QString ChooseTarget() override { return targets.isEmpty() ? QString() : targets.takeFirst(); }
    bool AskPassword(int expected) override
    {
        passwordsAsked << expected;
        return !passwordOk.isEmpty() && passwordOk.takeFirst();
    }
    bool AskOverwrite() override { return AskOverwrite(LangKey{"Message", "OVERWRITE"}, QString()); }
    bool AskOverwrite(const LangKey& question, const QString& detail) override
    {
        ++overwriteAsked;
        questions << QString::fromLatin1(question.key) + (detail.isEmpty() ? QString() : ": " + detail);
        return !overwriteYes.isEmpty() && overwriteYes.takeFirst();
    }
    void ShowMessage(const LangKey& key) override { messages << QString::fromLatin1(key.key); }
    void ShowMessage(const LangKey& key, const QString& detail) override
    {
        messages << (detail.isEmpty() ? QString::fromLatin1(key.key) : QString::fromLatin1(key.key) + ": " + detail);
    }
    void SetServiceTabs(const QList<LangKey>& keys) override
    {
        tabs.clear();
        for (const LangKey& k : keys)
            tabs << QString::fromLatin1(k.key);
    }
};

class Tool {
public:
    explicit Tool(int vendor = 0)
        : core({vendor, 0, Path("defaults"), Path("program") + QStringLiteral("/config"),
                [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); }, [this](const QString& line) { traces << line; }},
               volumes, zones, host)
    {
        for (const char* card : {"card", "other"})
            volumes.AddCard(Path(card), QStringLiteral("VUDAR"));
        for (const char* folder : {"defaults", "program", "card", "other"})
            QDir().mkpath(Path(folder));
    }
    QString Path(const char* name) const { return dir.File(QLatin1String(name)); }
    QString Setting(const char* root) const { return Path(root) + QStringLiteral("/config/setting.ini"); }
    QString Companion(const char* root, const char* name) const
    {
        return Path(root) + QStringLiteral("/config/") + QLatin1String(name);
    }
    void WriteSetting(const char* root, const QStringList& lines) const
    {
        QDir().mkpath(Path(root) + QStringLiteral("/config"));
        testenv::WriteAll(Setting(root), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    QString Value(const char* root, const char* section, const char* key) const
    {
        return platform::GetPrivateProfileString(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"),
                                                 Setting(root));
    }
    // The box of a complete save into the folder `root`: it names the config folder written.
    QString Saved(const char* root) const { return QStringLiteral("SAVECONFIGOK: ") + Path(root) + QStringLiteral("/config"); }
    // Saves into `root` with the given answer to the overwrite question.
    bool SaveInto(const char* root, bool overwrite = false) { return SaveIntoFolder(Path(root), overwrite); }
    bool SaveIntoFolder(const QString& root, bool overwrite = false)
    {
        host.targets = {root + QLatin1Char('/')};
        host.overwriteYes = {overwrite};
        host.messages.clear();
        host.questions.clear();
        return core.OnSave();
    }

    testenv::ScratchDir dir;
    FakeVolumes volumes;
    pagetest::FakeZones zones;
    FakeHost host;
    QStringList traces;
    CConfiguratorCore core;
};

TEST(ConfiguratorCore, DefaultsIntoAnEmptyCardMatchTheHandWrittenFile)
{
    for (int vendor : {0, 11, 22}) {
        SCOPED_TRACE(vendor);
        Tool t(vendor);
        ASSERT_TRUE(t.core.Start());
        EXPECT_TRUE(t.host.messages.isEmpty());
        ASSERT_TRUE(t.SaveInto("card"));
        EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
        EXPECT_EQ(t.host.overwriteAsked, 0);
        const QByteArray expected = testenv::ReadAll(kGoldenDir + QStringLiteral("/setting_vendor%1.ini").arg(vendor));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(testenv::ReadAll(t.Setting("card")), expected);
        EXPECT_TRUE(QFile::exists(t.Companion("card", "selfadj.ini")));
        for (const char* name : {"time.ini", "vehicleid.ini", "sdid.ini"})
            EXPECT_FALSE(QFile::exists(t.Companion("card", name))) << name;
        // Nothing but the configuration and its marker: no temporary copy is left behind.
        EXPECT_EQ(QDir(t.Path("card") + QStringLiteral("/config")).entryList(QDir::Files),
                  (QStringList{"selfadj.ini", "setting.ini"}));
    }
}

// The default configuration installed with the programs, one per edition, as the build wrote it:
// what the tool itself saves into an empty card.
TEST(ConfiguratorCore, InstalledDefaultsMatchTheGoldenFiles)
{
    for (int vendor : kConfigEditions) {
        SCOPED_TRACE(vendor);
        const QString folder = DefaultConfigFolder(QStringLiteral(RL_BUILT_CONFIG_DIR), vendor);
        const QByteArray expected = testenv::ReadAll(kGoldenDir + QStringLiteral("/setting_vendor%1.ini").arg(vendor));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(testenv::ReadAll(folder + QStringLiteral("/setting.ini")), expected);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"selfadj.ini", "setting.ini"}));
        EXPECT_EQ(QFileInfo(folder + QStringLiteral("/selfadj.ini")).size(), 0);
    }
}

// A configuration in the recorder's style: unknown keys and sections among the owned ones.
const char* const kRecorderFile[] = {
    "; written by the recorder",
    "[SYSTEM]",
    "DST_ENABLE=1",
    "DST_START=03.05.00.02",
    "DST_END=10.05.06.03",
    "TIME_OFFSET=-570",
    "GPSTIMESYNC=0",
    "GPSTIMESYNCVAL=13",
    "PRESENT_SPEED_UNIT=1",
    "LANGUAGE=2",
    "FORMAT_DISABLE=0",
    "AUTOFORMAT=0",
    "TEMP_CTRL_1=70",
    "TEMP_CTRL_3=90",
    "VENDOR_OPTION=1234",
    "",
    "[SYSLOG]",
    "SYSLOG_FILE=/mnt/log.txt",
    "SYSLOG_LEVEL=3",
    "",
    "[DEVICE]",
    "CH0_TITLE=\\u0046\\u0072\\u006F\\u006E\\u0074",
    "POWERTYPE=3",
    "FW_LOCK=7",
    "",
    "[EVENT]",
    "SPEED_GPS1=100",
    "SPEED_GPS2=120",
    "ALARMIN10_TITLE=Ignition",
    "",
    "[3G/LTE]",
    "NET_3G_ENABLE=1",
    "NET_3G_APN=internet.example",
    "NET_3G_AUTH=7",
    "NET_3G_ATWS46=1",
    "NET_3G_BAND=B20",
    "",
    "[DMS4]",
    "NET_ENABLE=1",
    "NET_URL=http://dms.example.org:5000",
    "NET_EVENT_CH=3",
    "NET_EVENT_ALARM=15",
    "NET_EVENT_SIGNAL=15",
    "NET_NETWORK_TIMEOUT_MDT=30",
    "SERVER_ID=42",
    "",
    "[GPS]",
    "GPS_MODULE=2",
};

TEST(ConfiguratorCore, RecorderFileSavedBackKeepsEveryUnknownLine)
{
    Tool t(11);
    QStringList input;
    for (const char* l : kRecorderFile)
        input << QLatin1String(l);
    t.WriteSetting("card", input);
    ASSERT_TRUE(WriteIdentityFile(t.Companion("card", "vehicleid.ini"), QStringLiteral("B-RL 2024")));
    ASSERT_TRUE(WriteIdentityFile(t.Companion("card", "sdid.ini"), QStringLiteral("K. M\u00fcller")));
    ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "time.ini"), "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n"));
    ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "master.ini"), "[MASTER]\r\n"));
    const QByteArray identity = testenv::ReadAll(t.Companion("card", "sdid.ini"));

    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    EXPECT_EQ(t.core.EjectRoot(), t.Path("card") + QLatin1Char('/'));
    EXPECT_EQ(t.host.tabs, QStringList{"DMS4"});
    ASSERT_TRUE(t.SaveInto("card"));
    EXPECT_EQ(t.host.overwriteAsked, 0);
    EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});

    // Every line no page owns is still there, in its order.
    const QStringList owned = {
        "DST_ENABLE", "DST_START", "DST_END", "TIME_OFFSET", "GPSTIMESYNC", "GPSTIMESYNCVAL", "PRESENT_SPEED_UNIT",
        "FORMAT_DISABLE", "AUTOFORMAT", "TEMP_CTRL_1", "TEMP_CTRL_3", "VENDOR_OPTION", "SYSLOG_FILE", "CH0_TITLE",
        "POWERTYPE", "SPEED_GPS1", "SPEED_GPS2", "NET_3G_ENABLE", "NET_3G_APN", "NET_3G_AUTH", "NET_3G_ATWS46",
        "NET_ENABLE", "NET_URL", "NET_EVENT_CH", "NET_EVENT_ALARM", "NET_EVENT_SIGNAL", "NET_NETWORK_TIMEOUT_MDT"};
    const QStringList written = QString::fromUtf8(testenv::ReadAll(t.Setting("card"))).split(QStringLiteral("\r\n"));
    qsizetype at = 0;
    for (const QString& line : input) {
        if (line.isEmpty() || owned.contains(line.section(QLatin1Char('='), 0, 0)))
            continue;
        const qsizetype found = written.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString();
        at = std::max(at, found);
    }

    // Owned keys as the pages' rules give them.
    const struct {
        const char *section, *key, *value;
    } keys[] = {
        {"SYSTEM", "DST_START", "03.05.00.02"}, {"SYSTEM", "DST_END", "10.05.06.03"}, {"SYSTEM", "TIME_OFFSET", "-570"},
        {"SYSTEM", "GPSTIMESYNC", "1"}, {"SYSTEM", "GPSTIMESYNCVAL", "13"}, {"SYSTEM", "PRESENT_SPEED_UNIT", "1"},
        {"SYSTEM", "FORMAT_DISABLE", "1"}, {"SYSTEM", "AUTOFORMAT", "0"}, {"SYSTEM", "TEMP_CTRL_1", "70"},
        {"SYSTEM", "TEMP_CTRL_2", "69"}, {"SYSTEM", "TEMP_CTRL_3", "90"}, {"SYSTEM", "VENDOR_OPTION", "4100"},
        {"SYSLOG", "SYSLOG_FILE", ""}, {"CONFIG", "CONFIG_SD_DELETE", "1"},
        {"DEVICE", "CH0_TITLE", "\\u0046\\u0072\\u006F\\u006E\\u0074"}, {"EVENT", "SPEED_GPS1", "100"},
        {"EVENT", "SPEED_GPS2", "120"}, {"3G/LTE", "NET_3G_AUTH", "0"}, {"3G/LTE", "NET_3G_ATWS46", "1"},
        {"3G/LTE", "NET_3G_APN", "internet.example"}, {"DMS4", "NET_ENABLE", "1"},
        {"DMS4", "NET_URL", "http://dms.example.org:5000"}, {"DMS4", "NET_EVENT_CH", "1"},
        {"DMS4", "NET_EVENT_ALARM", "3"}, {"DMS4", "NET_EVENT_SIGNAL", "0"}, {"DMS4", "NET_NETWORK_TIMEOUT_MDT", "30"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(t.Value("card", k.section, k.key), QLatin1String(k.value)) << k.section << " " << k.key;

    // The companion files come back as they were; the card stays a master card.
    EXPECT_EQ(testenv::ReadAll(t.Companion("card", "time.ini")), "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n");
    EXPECT_EQ(testenv::ReadAll(t.Companion("card", "sdid.ini")), identity);
    EXPECT_EQ(ReadIdentityFile(t.Companion("card", "vehicleid.ini")), std::optional<QString>("B-RL 2024"));
    EXPECT_TRUE(QFile::exists(t.Companion("card", "master.ini")));
}

TEST(ConfiguratorCore, CardGeneratorTitlesSurviveForRoadlens)
{
    Tool t;
    cardgen::Scenario s;
    s.durationSeconds = 1;
    s.width = 352;
    s.height = 240;
    s.fps = 1;
    s.gop = 1;
    s.eventCount = 0;
    s.audio = false;
    s.picture = cardgen::PictureSource::Plain;
    s.titles.powerType = 3;
    s.eventPreSeconds = 7;
    const QString card = t.Path("gen");
    QString error;
    ASSERT_TRUE(cardgen::GenerateCard(s, card, &error)) << error.toStdString();
    t.volumes.AddCard(card, QStringLiteral("VUDAR"));

    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(card + QStringLiteral("/config/setting.ini")));
    t.core.device.cameraTitle.text = QStringLiteral("Dash \u00e9");
    t.core.event.alarmIn[0].title.text = QStringLiteral("Door 1");
    t.core.event.alarmOutTitle.text = QStringLiteral("Horn");
    t.host.targets = {card + QLatin1Char('/')};
    ASSERT_TRUE(t.core.OnSave());
    EXPECT_EQ(t.host.overwriteAsked, 0);

    const CardTitles titles = ReadCardTitles(card);
    EXPECT_EQ(titles.camera, QStringLiteral("Dash \u00e9"));
    EXPECT_EQ(titles.alarmOut[0], "Horn");
    EXPECT_EQ(titles.alarmOut[1], s.titles.alarmOut[1]);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(titles.alarmIn[i], s.titles.alarmIn[i].left(6)) << i;
        EXPECT_EQ(titles.signal[i], s.titles.signal[i].left(7)) << i;
    }
    // The Record page has no 7-second item: its first item, 0, is what it wrote.
    EXPECT_EQ(titles.eventPreRecordSeconds, t.core.record.preEvent.Data());
    // Read by Roadlens only under power type 1, which no save writes; the key stays.
    EXPECT_EQ(DecodeUnicodeEscapes(platform::GetPrivateProfileString(QStringLiteral("EVENT"), QStringLiteral("ALARMIN10_TITLE"),
                                                                     QString(), card + QStringLiteral("/config/setting.ini"))),
              s.titles.alarmIn10);

    // A default save into an empty card gives Roadlens its own defaults for the keys not written.
    Tool fresh;
    ASSERT_TRUE(fresh.core.Start());
    ASSERT_TRUE(fresh.SaveInto("card"));
    const CardTitles defaults = ReadCardTitles(fresh.Path("card"));
    EXPECT_EQ(defaults.camera, "CAM1");
    EXPECT_EQ(defaults.alarmIn, (std::array<QString, 4>{"Alarm1", "Alarm2", "Alarm3", "Alarm4"}));
    EXPECT_EQ(defaults.alarmOut, (std::array<QString, 2>{"AlarmOut1", "AlarmOut2"}));
    EXPECT_EQ(defaults.signal, (std::array<QString, 4>{"Left", "Right", "Brake", "Reverse"}));
    EXPECT_EQ(defaults.eventPreRecordSeconds, 10);
}

TEST(ConfiguratorCore, SaveOverAnotherCardAsksFirst)
{
    const QStringList other = {"[DEVICE]", "CH0_TITLE=Other", "FW_LOCK=1", "[SYSTEM]", "TIME_OFFSET=60"};
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Tool t;
        t.WriteSetting("other", other);
        ASSERT_TRUE(testenv::WriteAll(t.Companion("other", "master.ini"), "[MASTER]\r\n"));
        const QByteArray before = testenv::ReadAll(t.Setting("other"));
        ASSERT_TRUE(t.core.Start());
        EXPECT_EQ(t.SaveInto("other", yes), yes);
        EXPECT_EQ(t.host.overwriteAsked, 1);
        if (!yes) {
            EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGCANCEL"});
            EXPECT_EQ(testenv::ReadAll(t.Setting("other")), before);
            EXPECT_TRUE(QFile::exists(t.Companion("other", "master.ini")));
            EXPECT_FALSE(QFile::exists(t.Companion("other", "selfadj.ini")));
            continue;
        }
        EXPECT_EQ(t.host.messages, QStringList{t.Saved("other")});
        EXPECT_EQ(testenv::ReadAll(t.Setting("other")), testenv::ReadAll(kGoldenDir + "/setting_vendor0.ini"));
        EXPECT_FALSE(QFile::exists(t.Companion("other", "master.ini")));
        EXPECT_EQ(t.core.SaveTarget(), t.Path("other") + QLatin1Char('/'));
    }
}

TEST(ConfiguratorCore, OpenedFileSavedElsewhereAsksThere)
{
    Tool t;
    t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=Mine"});
    t.WriteSetting("other", {"[DEVICE]", "CH0_TITLE=Theirs"});
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    EXPECT_FALSE(t.SaveInto("other"));
    EXPECT_EQ(t.host.overwriteAsked, 1);
    EXPECT_EQ(t.Value("other", "DEVICE", "CH0_TITLE"), "Theirs");
    // Back to the opened file: no question.
    EXPECT_TRUE(t.SaveInto("card"));
    EXPECT_EQ(t.host.overwriteAsked, 1);
}

TEST(ConfiguratorCore, ReadOnlyCardIsNotWritten)
{
    Tool t;
    t.volumes.AddCard(t.Path("locked"), QStringLiteral("VUDAR")).readOnly = true;
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.SaveInto("card"));
    EXPECT_FALSE(t.SaveInto("locked"));
    // Its device takes writes: mounted read-only, not write-protected.
    EXPECT_EQ(t.host.messages, QStringList{"READONLYMOUNTMEDIA"});
    EXPECT_FALSE(QFile::exists(t.Path("locked")));
    EXPECT_EQ(t.core.SaveTarget(), t.Path("card") + QLatin1Char('/'));

    // No target chosen.
    t.host.messages.clear();
    t.host.targets.clear();
    EXPECT_FALSE(t.core.SaveConfig());
    EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGCANCEL"});
}

TEST(ConfiguratorCore, FailedWriteLeavesTheOldFileWhole)
{
    Tool t;
    t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=Mine", "[SYSTEM]", "AUTOFORMAT=0"});
    const QByteArray before = testenv::ReadAll(t.Setting("card"));
    // sdid.ini is a folder holding a file: the emptied driver id cannot delete it.
    ASSERT_TRUE(QDir().mkpath(t.Companion("card", "sdid.ini")));
    ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "sdid.ini") + QStringLiteral("/keep"), "x"));
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    t.core.device.cameraTitle.text = QStringLiteral("Changed");
    EXPECT_FALSE(t.SaveInto("card"));
    EXPECT_EQ(t.host.messages,
              QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + t.Companion("card", "sdid.ini") + ": " +
                          QString::fromLocal8Bit(std::strerror(EISDIR))});
    EXPECT_EQ(testenv::ReadAll(t.Setting("card")), before);
    EXPECT_EQ(QDir(t.Path("card") + QStringLiteral("/config")).entryList({"setting.ini*"}, QDir::Files),
              QStringList{"setting.ini"});
}

namespace {

// Every file of a config folder by name, hidden ones included.
QMap<QString, QByteArray> FolderFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(name, testenv::ReadAll(folder + QLatin1Char('/') + name));
    return files;
}

} // namespace

// Saving back to the card a configuration was opened from asks nothing only while it is that
// card (its file system's identity, not only its device and folder) and its configuration is
// as it was read. Another card in the same reader on the same folder is asked about as another
// card, and Yes gives it a fresh file and takes its master mark. Where the card cannot be told
// from another (the same identity, as a block copy has, or none to read) and its configuration
// differs, or its identity was read only once, the question says that it cannot tell, and Yes
// puts the pages' values over its lines and keeps its master mark.
TEST(ConfiguratorCore, SaveBackAsksWhenTheCardIsAnotherOrItsConfigurationChanged)
{
    const char* const a = "AAAA-AAAA";
    const struct {
        const char* name;
        const char* idThen; // the file system's identity at Open; nullptr: it cannot be read
        const char* idNow;  // at the save
        const char* file;   // the file written behind the tool's back, and its bytes
        const char* bytes;
        const char* question;
    } cases[] = {
        {"another card", a, "BBBB-BBBB", "setting.ini", "[DEVICE]\r\nCH0_TITLE=BBB\r\nB_OWN=1\r\n", "OVERWRITEOTHERCARD"},
        {"another card with the same bytes", a, "BBBB-BBBB", "setting.ini", nullptr, "OVERWRITEOTHERCARD"},
        {"another card or this one changed, no identity to read", nullptr, nullptr, "setting.ini",
         "[DEVICE]\r\nCH0_TITLE=BBB\r\nB_OWN=1\r\n", "OVERWRITECHANGEDORCOPY"},
        {"the same identity, its setting.ini changed (this card, or a copy)", a, a, "setting.ini",
         "[DEVICE]\r\nCH0_TITLE=AAA\r\nB_OWN=1\r\n", "OVERWRITECHANGEDORCOPY"},
        {"the same identity, a companion changed", a, a, "vehicleid.ini", "K-AB 9", "OVERWRITECHANGEDORCOPY"},
        {"the same identity, made a master", a, a, "master.ini", "", "OVERWRITECHANGEDORCOPY"},
        {"identity read at Open only", a, nullptr, nullptr, nullptr, "OVERWRITEUNIDENTIFIED"},
        {"identity read now only", nullptr, a, "setting.ini", "[DEVICE]\r\nCH0_TITLE=BBB\r\nB_OWN=1\r\n",
         "OVERWRITEUNIDENTIFIED"},
        {"the same card, unchanged", a, a, nullptr, nullptr, nullptr},
        {"no identity either time, unchanged", nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    const auto setId = [](Tool& t, const QString& device, const char* id) {
        if (id)
            t.volumes.fileSystemIds[device] = QLatin1String(id);
        else
            t.volumes.fileSystemIds.remove(device);
    };
    for (const auto& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", Yes" : ", No"));
            Tool t;
            const QString device = t.volumes.MountOf(t.Path("card"))->device;
            setId(t, device, c.idThen);
            t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=AAA"});
            ASSERT_TRUE(t.core.Start());
            ASSERT_TRUE(t.core.Open(t.Setting("card")));
            t.core.device.cameraTitle.text = QStringLiteral("Edited");
            setId(t, device, c.idNow);
            if (c.file && c.bytes)
                ASSERT_TRUE(testenv::WriteAll(t.Companion("card", c.file), c.bytes));
            const QMap<QString, QByteArray> before = FolderFiles(t.Path("card") + QStringLiteral("/config"));

            EXPECT_EQ(t.SaveInto("card", yes), yes || !c.question);
            if (!c.question) {
                EXPECT_TRUE(t.host.questions.isEmpty());
                EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
                continue;
            }
            const bool otherCard = QString::fromLatin1(c.question) == QLatin1String("OVERWRITEOTHERCARD");
            const QString detail = otherCard ? t.Path("card") : t.Setting("card");
            EXPECT_EQ(t.host.questions, QStringList{QString::fromLatin1(c.question) + ": " + detail});
            if (!yes) {
                EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGCANCEL"});
                EXPECT_EQ(FolderFiles(t.Path("card") + QStringLiteral("/config")), before);
                continue;
            }
            EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
            EXPECT_EQ(t.Value("card", "DEVICE", "CH0_TITLE"), EscapeUnicode(QStringLiteral("Edited")));
            // Another card's file is replaced whole and its master mark goes; where the card
            // cannot be told, nothing the user has not seen goes.
            EXPECT_EQ(t.Value("card", "DEVICE", "B_OWN") != QLatin1String("<missing>"),
                      !otherCard && c.bytes && QByteArray(c.bytes).contains("B_OWN"));
            EXPECT_EQ(QFile::exists(t.Companion("card", "master.ini")), !otherCard && before.contains("master.ini"));
            // The file saved is the one read now: the next save asks nothing.
            ASSERT_TRUE(t.SaveInto("card"));
            EXPECT_TRUE(t.host.questions.isEmpty());
        }
    }
}

// The same card put back and mounted at another folder (another card with its label holds the
// first, or the first was left behind) is the same card where its identity was read both
// times: the save goes back to its file there, asking only if it changed since Open, keeps the
// keys no page writes and its master mark, and from then on the tool follows the card to its
// new folder. Where no identity was read either time, what is on the card tells: as it was
// read, it is saved back; changed, the question says the card cannot be told from another. A
// card without identity still mounted where it was read is not the one at the other folder.
TEST(ConfiguratorCore, TheSameCardAtAnotherFolderIsSavedBackToItsFile)
{
    const struct {
        const char* name;
        const char* idThen;
        const char* idNow;
        bool changed;         // its setting.ini changed while it was away
        const char* question; // nullptr: none
        bool firstStays = false; // the first card stays mounted; a copy of its files is at "moved"
    } cases[] = {
        {"the same identity", "1A2B-3C4D", "1A2B-3C4D", false, nullptr},
        {"the same identity, changed while away", "1A2B-3C4D", "1A2B-3C4D", true, "OVERWRITECHANGEDORCOPY"},
        {"another identity", "1A2B-3C4D", "5E6F-7A8B", false, "OVERWRITE"},
        {"identity read at Open only", "1A2B-3C4D", nullptr, false, "OVERWRITEUNIDENTIFIED"},
        {"no identity either time", nullptr, nullptr, false, nullptr},
        {"no identity either time, changed while away", nullptr, nullptr, true, "OVERWRITECHANGEDORCOPY"},
        {"no identity, the first card still mounted", nullptr, nullptr, false, "OVERWRITE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tool t;
        const QString first = t.volumes.MountOf(t.Path("card"))->device;
        if (c.idThen)
            t.volumes.fileSystemIds[first] = QLatin1String(c.idThen);
        t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=AAA", "B_OWN=1"});
        ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "master.ini"), "[MASTER]\r\n"));
        ASSERT_TRUE(t.core.Start());
        ASSERT_TRUE(t.core.Open(t.Setting("card")));
        t.core.device.cameraTitle.text = QStringLiteral("Edited");

        if (c.firstStays) {
            ASSERT_TRUE(QDir().mkpath(t.Path("moved") + QStringLiteral("/config")));
            for (const char* name : {"setting.ini", "master.ini"})
                ASSERT_TRUE(QFile::copy(t.Companion("card", name), t.Companion("moved", name)));
        } else {
            // Pulled, and put back: mounted at "moved" on another device; its old folder is left.
            ASSERT_TRUE(QDir().rename(t.Path("card"), t.Path("moved")));
            ASSERT_TRUE(QDir().mkpath(t.Path("card")));
            std::erase_if(t.volumes.mounts, [&](const platform::MountInfo& m) { return m.mountPoint == t.Path("card"); });
        }
        const QString now = t.volumes.AddCard(t.Path("moved"), QStringLiteral("VUDAR")).device;
        if (c.idNow)
            t.volumes.fileSystemIds[now] = QLatin1String(c.idNow);
        if (c.changed)
            ASSERT_TRUE(testenv::WriteAll(t.Setting("moved"), "[DEVICE]\r\nCH0_TITLE=BBB\r\nB_OWN=1\r\n"));

        EXPECT_TRUE(t.SaveInto("moved", true));
        const bool fresh = c.question && QLatin1String(c.question) == QLatin1String("OVERWRITE");
        QStringList asked;
        if (c.question)
            asked << QString::fromLatin1(c.question) + (fresh ? QString() : ": " + t.Setting("moved"));
        EXPECT_EQ(t.host.questions, asked);
        EXPECT_EQ(t.host.messages, QStringList{t.Saved("moved")});
        EXPECT_EQ(t.Value("moved", "DEVICE", "CH0_TITLE"), EscapeUnicode(QStringLiteral("Edited")));
        EXPECT_EQ(t.Value("moved", "DEVICE", "B_OWN"), fresh ? QStringLiteral("<missing>") : QStringLiteral("1"));
        EXPECT_EQ(QFile::exists(t.Companion("moved", "master.ini")), !fresh);
        EXPECT_EQ(t.core.EjectRoot(), t.Path("moved") + QLatin1Char('/'));
        // Saved back to the card: its file there is the one loaded now, and the next save asks
        // nothing. Another card's file is not.
        EXPECT_EQ(t.core.LoadedFile(), fresh ? t.Setting("card") : t.Setting("moved"));
        if (!fresh) {
            ASSERT_TRUE(t.SaveInto("moved"));
            EXPECT_TRUE(t.host.questions.isEmpty());
        }
    }
}

// A file of the configuration that could not be read (no permission; above the INI engine's
// 1 MB) is never taken for a missing one. Open names it with why and shows nothing of it as
// the card's: a setting.ini is not opened at all (the pages keep the card shown before), a
// companion's fields are empty and greyed out. A save neither replaces nor removes it: it asks
// nothing, names every such file and writes nothing. Once the file can be read, a save back
// waits for the configuration to be opened again, and then keeps the file.
TEST(ConfiguratorCore, UnreadFilesAreNamedAndNeverWrittenOver)
{
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const QByteArray filler = ";" + QByteArray(2 << 20, 'x') + "\r\n";
    const struct {
        const char* name;
        QStringList files; // in the set's order: setting.ini, selfadj.ini, time.ini, vehicleid.ini, sdid.ini
        bool tooLarge;     // else no permission
    } rows[] = {
        {"setting.ini, no permission", {"setting.ini"}, false},
        {"selfadj.ini, no permission", {"selfadj.ini"}, false},
        {"time.ini, no permission", {"time.ini"}, false},
        {"vehicleid.ini, no permission", {"vehicleid.ini"}, false},
        {"four files, no permission", {"setting.ini", "time.ini", "vehicleid.ini", "sdid.ini"}, false},
        {"setting.ini too large", {"setting.ini"}, true},
        {"time.ini too large", {"time.ini"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Tool t;
        t.WriteSetting("card", {"[SYSTEM]", "PRESENT_SPEED_UNIT=1", "[DEVICE]", "CH0_TITLE=Front", "B_OWN=1"});
        ASSERT_TRUE(WriteIdentityFile(t.Companion("card", "vehicleid.ini"), QStringLiteral("XY-123")));
        ASSERT_TRUE(WriteIdentityFile(t.Companion("card", "sdid.ini"), QStringLiteral("K. Driver")));
        ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "time.ini"), "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n"));
        ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "selfadj.ini"), ""));
        ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "master.ini"), "[MASTER]\r\n"));
        t.WriteSetting("other", {"[DEVICE]", "CH0_TITLE=Other"});
        QStringList lines;
        for (const QString& file : row.files) {
            const QString path = t.Companion("card", qPrintable(file));
            if (row.tooLarge)
                ASSERT_TRUE(testenv::WriteAll(path, testenv::ReadAll(path) + filler));
            else
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
            lines << path + ": " + (row.tooLarge ? QStringLiteral("CONFIGTOOLARGEREASON") : denied);
        }
        const QString config = t.Path("card") + QStringLiteral("/config");
        const QMap<QString, QByteArray> before = FolderFiles(config);
        const bool settingUnread = row.files.contains("setting.ini");
        {
            WithoutReadOverride lowered;
            if (!row.tooLarge && !WithoutReadOverride::UnreadableFile(t.Companion("card", qPrintable(row.files[0]))))
                GTEST_SKIP() << "files without permission can be read here";
            ASSERT_TRUE(t.core.Start());
            ASSERT_TRUE(t.core.Open(t.Setting("other")));
            t.host.messages.clear();

            EXPECT_EQ(t.core.Open(t.Setting("card")), !settingUnread);
            if (settingUnread) {
                EXPECT_EQ(t.host.messages, QStringList{"CONFIGNOTOPENED: " + lines[0]});
                EXPECT_EQ(t.core.LoadedFile(), t.Setting("other"));
                EXPECT_EQ(t.core.device.cameraTitle.text, QStringLiteral("Other"));
            } else {
                QStringList noted;
                for (const QString& line : lines)
                    noted << Noted(line);
                EXPECT_EQ(t.host.messages, QStringList{"CONFIGUNREAD: " + noted.join(QLatin1Char('\n'))});
                EXPECT_EQ(t.core.device.cameraTitle.text, QStringLiteral("Front"));
                EXPECT_EQ(t.core.system.speedUnit.Data(), 1);
                const bool time = row.files.contains("time.ini"), vehicle = row.files.contains("vehicleid.ini");
                EXPECT_EQ(t.core.system.manualTime.checked, !time);
                EXPECT_EQ(t.core.system.manualTime.enabled, !time);
                EXPECT_EQ(t.core.system.vehicleId.text, vehicle ? QString() : QStringLiteral("XY-123"));
                EXPECT_EQ(t.core.system.vehicleId.enabled, !vehicle);
                EXPECT_EQ(t.core.system.driverId.text, QStringLiteral("K. Driver"));
            }

            // Saved back, or over it as another card's: refused before any question.
            EXPECT_FALSE(t.SaveInto("card", true));
            EXPECT_TRUE(t.host.questions.isEmpty());
            EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + lines.join(QLatin1Char('\n'))});
        }
        EXPECT_EQ(FolderFiles(config), before);
        EXPECT_EQ(QFileInfo(config + "/vehicleid.ini").permissions() & QFileDevice::ReadOwner,
                  row.files.contains("vehicleid.ini") && !row.tooLarge ? QFileDevice::Permissions() : QFileDevice::ReadOwner);
        if (row.tooLarge)
            continue;

        // Readable again: a save back waits for the configuration to be opened again.
        for (const QString& file : row.files)
            ASSERT_EQ(::chmod(QFile::encodeName(t.Companion("card", qPrintable(file))).constData(), 0644), 0);
        WithoutReadOverride lowered;
        if (!settingUnread) {
            EXPECT_FALSE(t.SaveInto("card", true));
            EXPECT_TRUE(t.host.questions.isEmpty());
            EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: CONFIGREOPEN\n" + lines.join(QLatin1Char('\n'))});
            EXPECT_EQ(FolderFiles(config), before);
        }
        t.host.messages.clear();
        ASSERT_TRUE(t.core.Open(t.Setting("card")));
        EXPECT_TRUE(t.host.messages.isEmpty());
        ASSERT_TRUE(t.SaveInto("card"));
        // The pages' keys are added to setting.ini, beside its own; every companion is kept.
        QMap<QString, QByteArray> after = FolderFiles(config);
        EXPECT_EQ(t.Value("card", "DEVICE", "B_OWN"), QStringLiteral("1"));
        after.remove("setting.ini");
        QMap<QString, QByteArray> companions = before;
        companions.remove("setting.ini");
        EXPECT_EQ(after, companions);
    }
}

// A worn card: a file of the configuration whose reads fail with an I/O error, from its first
// byte or after its first block, is named with the system's words at Open and at a save, which
// writes nothing; the file is left as it was (the same file, size and times).
TEST(ConfiguratorCore, FilesAWornCardCannotReadAreNamedAndNeverWrittenOver)
{
    const QString ioError = QString::fromLocal8Bit(std::strerror(EIO));
    const QByteArray setting = "[SYSTEM]\r\nPRESENT_SPEED_UNIT=1\r\n[DEVICE]\r\nCH0_TITLE=Front\r\n";
    QByteArray vehicle("\xFF\xFE", 2);
    vehicle += QByteArray("X\0Y\0-\0001\0", 8);
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        qint64 readable; // bytes that still read
    } rows[] = {
        {"vehicleid.ini", "config/vehicleid.ini", vehicle, 0},
        {"time.ini", "config/time.ini", "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n", 0},
        {"setting.ini", "config/setting.ini", setting, 0},
        {"setting.ini read part-way", "config/setting.ini",
         setting + ";" + QByteArray(3 * FailingCard::kBlock, 'x') + "\r\nB_OWN=1\r\n", FailingCard::kBlock},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FailingCard card;
        for (const auto& [file, bytes] : {std::pair{"config/setting.ini", setting}, std::pair{"config/vehicleid.ini", vehicle},
                                          std::pair{"config/time.ini", QByteArray("[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n")}}) {
            if (qstrcmp(file, row.file) != 0)
                ASSERT_TRUE(card.Put(QLatin1String(file), bytes));
        }
        card.Fail(QLatin1String(row.file), row.bytes, row.readable);
        MAKE_FAILING_CARD_OR_SKIP(card);
        const QString failing = card.Path(QLatin1String(row.file));
        const QString line = failing + ": " + ioError;
        const bool settingFails = QFileInfo(failing).fileName() == QLatin1String("setting.ini");
        const auto identity = [&failing] {
            struct stat st {};
            ::stat(QFile::encodeName(failing).constData(), &st);
            return std::tuple(st.st_ino, st.st_size, st.st_mtim.tv_nsec, st.st_ctim.tv_nsec, st.st_ctim.tv_sec);
        };
        const auto was = identity();
        const QString config = card.Path(QStringLiteral("config"));
        QMap<QString, QByteArray> before = FolderFiles(config);

        Tool t;
        t.volumes.AddCard(card.Root(), QStringLiteral("VUDAR"));
        ASSERT_TRUE(t.core.Start());
        t.host.messages.clear();
        EXPECT_EQ(t.core.Open(card.Path(QStringLiteral("config/setting.ini"))), !settingFails);
        EXPECT_EQ(t.host.messages, QStringList{settingFails ? "CONFIGNOTOPENED: " + line : "CONFIGUNREAD: " + Noted(line)});
        EXPECT_FALSE(t.SaveIntoFolder(card.Root(), true));
        EXPECT_TRUE(t.host.questions.isEmpty());
        EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + line});
        EXPECT_EQ(identity(), was);
        EXPECT_EQ(FolderFiles(config), before);
    }
}

// The user's default configuration that could not be read at start-up: the pages show the
// program's defaults and the box says so; saving the default configuration writes nothing over
// it, while it cannot be read and after, until it is loaded again.
TEST(ConfiguratorCore, UnreadDefaultConfigurationIsNamedAtStartAndKept)
{
    Tool t;
    t.WriteSetting("defaults", {"[SYSTEM]", "PRESENT_SPEED_UNIT=1"});
    const QString own = t.Setting("defaults");
    const QByteArray before = testenv::ReadAll(own);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0), 0);
    WithoutReadOverride lowered;
    if (!WithoutReadOverride::UnreadableFile(own))
        GTEST_SKIP() << "files without permission can be read here";
    const QString line = own + ": " + QString::fromLocal8Bit(std::strerror(EACCES));
    ASSERT_TRUE(t.core.Start());
    EXPECT_EQ(t.host.messages, QStringList{"CONFIGUNREADSETTING: " + line});
    EXPECT_EQ(t.core.system.speedUnit.Data(), 0);

    QString failure;
    CConfigSaveSet::Outcome outcome = CConfigSaveSet::Outcome::Saved;
    EXPECT_FALSE(t.core.WriteAll(own, false, &failure, &outcome));
    EXPECT_EQ(failure, "CONFIGUNREADTOSAVE\n" + line);
    EXPECT_EQ(outcome, CConfigSaveSet::Outcome::NothingChanged);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0644), 0);
    EXPECT_FALSE(t.core.WriteAll(own, false, &failure, &outcome));
    EXPECT_EQ(failure, "CONFIGREOPEN\n" + line);
    EXPECT_EQ(testenv::ReadAll(own), before);
    EXPECT_EQ(QDir(t.Path("defaults") + QStringLiteral("/config")).entryList(QDir::Files), QStringList{"setting.ini"});
}

// A configuration file that is truly absent still gets its default: Open tells nothing, and a
// save writes the self-adjust marker and leaves the missing identifiers and clock missing. The
// recorder's own copy of the vehicle id stands in for a missing vehicleid.ini; one that could
// not be read is named, and its field greyed out.
TEST(ConfiguratorCore, AbsentFilesStillGetTheirDefaults)
{
    for (bool copyUnread : {false, true}) {
        SCOPED_TRACE(copyUnread ? "the recorder's copy unread" : "the recorder's copy read");
        Tool t;
        t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=Front"});
        const QString copy = t.Path("card") + QStringLiteral("/device_info/vehicleid.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
        ASSERT_TRUE(WriteIdentityFile(copy, QStringLiteral("XY-123")));
        if (copyUnread)
            ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0), 0);
        WithoutReadOverride lowered;
        if (copyUnread && !WithoutReadOverride::UnreadableFile(copy))
            GTEST_SKIP() << "files without permission can be read here";
        ASSERT_TRUE(t.core.Start());
        ASSERT_TRUE(t.core.Open(t.Setting("card")));
        EXPECT_EQ(t.host.messages, copyUnread ? QStringList{"CONFIGUNREAD: " + Noted(copy + ": " + QString::fromLocal8Bit(std::strerror(EACCES)))}
                                              : QStringList());
        EXPECT_EQ(t.core.system.vehicleId.text, copyUnread ? QString() : QStringLiteral("XY-123"));
        EXPECT_EQ(t.core.system.vehicleId.enabled, !copyUnread);
        EXPECT_TRUE(t.core.system.manualTime.enabled && !t.core.system.manualTime.checked);
        EXPECT_TRUE(t.core.system.driverId.enabled && t.core.system.driverId.text.isEmpty());
        t.core.system.vehicleId.text.clear();
        ASSERT_TRUE(t.SaveInto("card"));
        EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
        EXPECT_EQ(QDir(t.Path("card") + QStringLiteral("/config")).entryList(QDir::Files),
                  (QStringList{"selfadj.ini", "setting.ini"}));
    }
}

// A card without room for the new file: the box and the trace give the system's words, and
// the card keeps its file. Needs a small tmpfs, which only root may mount.
TEST(ConfiguratorCore, SaveOnAFullCardGivesTheSystemsReason)
{
    Tool t;
    const QString card = t.Path("full");
    ASSERT_TRUE(QDir().mkpath(card));
    if (::mount("tmpfs", QFile::encodeName(card).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(card).constData(), MNT_DETACH); });
    t.volumes.AddCard(card, QStringLiteral("VUDAR"));
    t.WriteSetting("full", {"[SYSTEM]", "PRESENT_SPEED_UNIT=1"});
    const QByteArray before = testenv::ReadAll(t.Setting("full"));
    {
        // Every free block taken.
        const int fd = ::open(QFile::encodeName(card + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) == block.size()) {
        }
        ::close(fd);
    }
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("full")));
    SelectComboItemByData(t.core.system.speedUnit, 0);
    t.traces.clear();
    EXPECT_FALSE(t.SaveInto("full"));
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: " + t.Setting("full") + ": " + reason});
    EXPECT_EQ(t.traces, QStringList{"Saving " + t.Setting("full") + " failed: " + t.Setting("full") + ": " + reason});
    EXPECT_EQ(testenv::ReadAll(t.Setting("full")), before);
    EXPECT_EQ(QDir(card + "/config").entryList(QDir::Files | QDir::Hidden), QStringList{"setting.ini"});
}

// Unchanged saves leave a file as the user or the recorder wrote it, spaces and line ends
// included; an edit changes its one line, which keeps its line end.
TEST(ConfiguratorCore, UnchangedSaveOfASpacedOrLfFileIsByteIdenticalAndAnEditChangesOneLine)
{
    Tool made;
    ASSERT_TRUE(made.core.Start());
    ASSERT_TRUE(made.SaveInto("card"));
    const QString complete = QString::fromUtf8(testenv::ReadAll(made.Setting("card")));
    ASSERT_TRUE(complete.contains(QStringLiteral("\r\nCH0_TITLE=")));
    QString spaced;
    for (const QString& line : complete.split(QStringLiteral("\r\n")))
        spaced += (line.startsWith(u'[') || !line.contains(u'=') ? line : QString(line).replace(QStringLiteral("="), QStringLiteral(" = ")))
                  + QStringLiteral("\r\n");
    spaced.chop(2);
    QString lf = complete;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const auto& [name, text] : {std::pair{"spaced", spaced}, std::pair{"LF only", lf}}) {
        SCOPED_TRACE(name);
        Tool t;
        ASSERT_TRUE(QDir().mkpath(t.Path("card") + QStringLiteral("/config")));
        ASSERT_TRUE(testenv::WriteAll(t.Setting("card"), text.toUtf8()));
        ASSERT_TRUE(t.core.Start());
        ASSERT_TRUE(t.core.Open(t.Setting("card")));
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(t.Setting("card")).constData(), &before), 0);
        ASSERT_TRUE(t.SaveInto("card"));
        EXPECT_EQ(testenv::ReadAll(t.Setting("card")), text.toUtf8());
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(t.Setting("card")).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged save writes nothing";

        t.core.device.cameraTitle.text = QStringLiteral("Rear");
        ASSERT_TRUE(t.SaveInto("card"));
        const QString saved = QString::fromUtf8(testenv::ReadAll(t.Setting("card")));
        const QString end = name == std::string("LF only") ? QStringLiteral("\n") : QStringLiteral("\r\n");
        const QStringList was = text.split(end), now = saved.split(end);
        ASSERT_EQ(now.size(), was.size());
        QStringList changed;
        for (qsizetype i = 0; i < was.size(); ++i) {
            if (was[i] != now[i])
                changed << now[i];
        }
        EXPECT_EQ(changed, QStringList{QStringLiteral("CH0_TITLE=") + EscapeUnicode(QStringLiteral("Rear"))});
        if (name == std::string("LF only")) {
            EXPECT_FALSE(saved.contains(u'\r'));
        }
    }
}

// A save killed on its way leaves the card's files as they were, or setting.ini saved, and
// temporaries of its own that the next save into that folder removes and traces; a temporary
// that a running save holds, and the user's files, stay.
TEST(ConfiguratorCore, KilledSaveLeavesTheCardWholeAndTheNextSaveClearsItsTemporaries)
{
    Tool t(11);
    QStringList input;
    for (const char* l : kRecorderFile)
        input << QLatin1String(l);
    t.WriteSetting("card", input);
    ASSERT_TRUE(WriteIdentityFile(t.Companion("card", "vehicleid.ini"), QStringLiteral("B-RL 2024")));
    ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "time.ini"), "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n"));
    const QString config = t.Path("card") + QStringLiteral("/config");
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    // An edit in setting.ini and in each companion: a new vehicle id, the marker, no manual time.
    t.core.device.cameraTitle.text = QStringLiteral("Killed");
    t.core.device.selfAdjust.checked = !QFile::exists(t.Companion("card", "selfadj.ini"));
    t.core.system.vehicleId.text = QStringLiteral("K-XY 1");
    t.core.system.OnManualTimeClicked(false);
    const QMap<QString, QByteArray> before = FolderFiles(config);

    const auto killedAt = [&t](CConfigSaveSet::Step step) {
        const pid_t child = ::fork();
        if (child == 0) {
            t.core.saveStepHook = [step](CConfigSaveSet::Step at) {
                if (at == step)
                    ::raise(SIGKILL);
            };
            t.SaveInto("card");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };
    const auto temporaries = [&config] {
        QStringList names;
        for (const QString& name : QDir(config).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (CConfigSaveSet::IsTemporaryName(name))
                names << name;
        }
        return names;
    };

    // Killed with every file whole under its temporary name: the card is as it was.
    ASSERT_TRUE(killedAt(CConfigSaveSet::Step::TemporariesWritten));
    QMap<QString, QByteArray> now = FolderFiles(config);
    const QStringList left = temporaries();
    EXPECT_EQ(left.size(), 3) << left.join(' ').toStdString(); // setting.ini, selfadj.ini, vehicleid.ini
    for (const QString& name : left)
        now.remove(name);
    EXPECT_EQ(now, before);

    // Killed once setting.ini has its name: it is saved whole.
    ASSERT_TRUE(killedAt(CConfigSaveSet::Step::SettingRenamed));
    const QByteArray saved = testenv::ReadAll(t.Setting("card"));
    EXPECT_NE(saved, before.value("setting.ini"));
    EXPECT_EQ(t.Value("card", "DEVICE", "CH0_TITLE"), EscapeUnicode(QStringLiteral("Killed")));

    // Those of the first went with the second save; the companions' of the second are left, and
    // the copies it kept of the files it replaces (setting.ini, vehicleid.ini).
    const QStringList leftovers = temporaries();
    EXPECT_EQ(leftovers.size(), 4) << leftovers.join(' ').toStdString();

    // The users' copies, and a save's temporary still held.
    ASSERT_TRUE(testenv::WriteUserCopies(config));
    QString held;
    const int holder = platform::CreateLockedTemporary(t.Companion("card", "sdid.ini"), 0600, &held);
    ASSERT_GE(holder, 0);

    // The next save: the card fully saved, no temporary but the held one, each removal traced,
    // and every copy of the user's where it was.
    testenv::TraceCapture trace;
    // The killed saves changed the card since it was opened: the save asks, and Yes goes on.
    ASSERT_TRUE(t.SaveInto("card", true));
    EXPECT_EQ(t.host.questions, QStringList{"OVERWRITECHANGEDORCOPY: " + t.Setting("card")});
    const QString traced = trace.Text();
    ::close(holder);
    EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
    EXPECT_EQ(temporaries(), QStringList{QFileInfo(held).fileName()});
    for (const QString& name : leftovers)
        EXPECT_TRUE(traced.contains(config + QLatin1Char('/') + name)) << qPrintable(name) << "\n" << qPrintable(traced);
    EXPECT_EQ(testenv::LostUserCopies(config), QStringList());
    EXPECT_EQ(testenv::ReadAll(t.Setting("card")), saved);
    EXPECT_EQ(ReadIdentityFile(t.Companion("card", "vehicleid.ini")), std::optional<QString>("K-XY 1"));
    EXPECT_FALSE(QFile::exists(t.Companion("card", "time.ini")));
    EXPECT_EQ(QFile::exists(t.Companion("card", "selfadj.ini")), t.core.device.selfAdjust.checked);
}

namespace {

// The save's temporaries in a config folder (new files and kept copies), by name.
QStringList SaveTemporaries(const QString& config)
{
    QStringList names;
    for (const QString& name : QDir(config).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (CConfigSaveSet::IsTemporaryName(name))
            names << name;
    }
    return names;
}

// Sets or clears the unchangeable flag of `path` (chattr +i); false where the file system or
// the user may not.
bool SetUnchangeable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A card mounted read-only whose device refuses writes (its lock switch; here a loop device
// attached read-only) is write-protected; nothing is written either way.
TEST(ConfiguratorCore, AWriteProtectedCardIsToldFromOneMountedReadOnly)
{
    const QString losetup = QStandardPaths::findExecutable(QStringLiteral("losetup"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (::geteuid() != 0 || losetup.isEmpty() || !QFile::exists(QStringLiteral("/dev/loop-control")))
        GTEST_SKIP() << "loop devices need root";
    Tool t;
    const QString image = t.Path("device.img");
    ASSERT_TRUE(testenv::WriteAll(image, QByteArray(1 << 20, 'x')));
    QProcess attach;
    attach.start(losetup, {"-r", "-f", "--show", image});
    attach.waitForFinished();
    const QString device = QString::fromLocal8Bit(attach.readAllStandardOutput()).trimmed();
    if (!device.startsWith(QLatin1String("/dev/loop")))
        GTEST_SKIP() << "no loop device could be attached";
    const auto detach = qScopeGuard([&] { QProcess::execute(losetup, {"-d", device}); });
    platform::MountInfo& m = t.volumes.AddCard(t.Path("locked"), QStringLiteral("VUDAR"));
    m.readOnly = true;
    m.device = device;
    ASSERT_TRUE(t.core.Start());
    EXPECT_FALSE(t.SaveInto("locked"));
    EXPECT_EQ(t.host.messages, QStringList{"WRITEPROTECTEDMEDIA"});
    EXPECT_FALSE(QFile::exists(t.Path("locked")));
}

// A card opened from the recorder's file with a vehicle id and a manual time, ready to save.
void OpenRecorderCard(Tool& t)
{
    QStringList input;
    for (const char* l : kRecorderFile)
        input << QLatin1String(l);
    t.WriteSetting("card", input);
    ASSERT_TRUE(WriteIdentityFile(t.Companion("card", "vehicleid.ini"), QStringLiteral("B-RL 2024")));
    ASSERT_TRUE(testenv::WriteAll(t.Companion("card", "time.ini"), "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n"));
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
}

} // namespace

// A file of the set that cannot be replaced or removed once setting.ini is in place: what the
// save had put in place goes back, so the box's "keeps its previous configuration" is true,
// and no temporary or kept copy stays.
TEST(ConfiguratorCore, CompanionThatFailsAfterSettingIsInPlacePutsTheSetBack)
{
    const struct {
        const char* name;
        const char* blocked;
        bool unchangeable; // chattr +i; else a folder takes its place once setting.ini is in
        int error;
    } cases[] = {
        {"a folder in vehicleid.ini's place", "vehicleid.ini", false, EISDIR},
        {"vehicleid.ini unchangeable", "vehicleid.ini", true, EPERM},
        {"time.ini, to be removed, unchangeable", "time.ini", true, EPERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tool t(11);
        OpenRecorderCard(t);
        const QString config = t.Path("card") + QStringLiteral("/config");
        const QString blocked = t.Companion("card", c.blocked);
        // A new title, a new vehicle id, no manual time: setting.ini, vehicleid.ini and time.ini change.
        t.core.device.cameraTitle.text = QStringLiteral("New");
        t.core.system.vehicleId.text = QStringLiteral("N-EW 1");
        t.core.system.OnManualTimeClicked(false);
        QMap<QString, QByteArray> before = FolderFiles(config);
        if (c.unchangeable) {
            if (!SetUnchangeable(blocked, true))
                GTEST_SKIP() << "no unchangeable flag here: " << c.name;
        } else {
            t.core.saveStepHook = [&](CConfigSaveSet::Step step) {
                if (step != CConfigSaveSet::Step::SettingRenamed)
                    return;
                ASSERT_TRUE(QFile::remove(blocked));
                ASSERT_TRUE(QDir().mkpath(blocked));
                ASSERT_TRUE(testenv::WriteAll(blocked + QStringLiteral("/keep"), "x"));
            };
            before.remove(QLatin1String(c.blocked));
        }
        const auto unset = qScopeGuard([&] { SetUnchangeable(blocked, false); });

        EXPECT_FALSE(t.SaveInto("card"));
        EXPECT_EQ(t.host.messages,
                  QStringList{"SAVECONFIGFAIL: " + blocked + ": " + QString::fromLocal8Bit(std::strerror(c.error))});
        EXPECT_EQ(FolderFiles(config), before);
        EXPECT_EQ(SaveTemporaries(config), QStringList());

        // Once the file can be changed, the same save goes through whole.
        if (c.unchangeable) {
            ASSERT_TRUE(SetUnchangeable(blocked, false));
            ASSERT_TRUE(t.SaveInto("card"));
            EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
            EXPECT_EQ(t.Value("card", "DEVICE", "CH0_TITLE"), EscapeUnicode(QStringLiteral("New")));
            EXPECT_EQ(ReadIdentityFile(t.Companion("card", "vehicleid.ini")), std::optional<QString>("N-EW 1"));
            EXPECT_FALSE(QFile::exists(t.Companion("card", "time.ini")));
            EXPECT_EQ(SaveTemporaries(config), QStringList());
        }
    }
}

// Where putting back fails too (here every temporary went while the save ran, setting.ini's
// kept copy with them), the box does not say the card keeps its configuration: it says which
// files hold the new one, which the previous one, and why.
TEST(ConfiguratorCore, SetThatCannotBePutBackSaysWhichFilesAreNewAndWhichOld)
{
    Tool t(11);
    OpenRecorderCard(t);
    const QString config = t.Path("card") + QStringLiteral("/config");
    t.core.device.cameraTitle.text = QStringLiteral("New");
    t.core.system.vehicleId.text = QStringLiteral("N-EW 1");
    ASSERT_FALSE(QFile::exists(t.Companion("card", "selfadj.ini")));
    t.core.device.selfAdjust.checked = true;
    const QByteArray oldVehicle = testenv::ReadAll(t.Companion("card", "vehicleid.ini"));
    t.core.saveStepHook = [&](CConfigSaveSet::Step step) {
        if (step != CConfigSaveSet::Step::SettingRenamed)
            return;
        for (const QString& name : SaveTemporaries(config))
            ASSERT_TRUE(QFile::remove(config + QLatin1Char('/') + name));
    };
    EXPECT_FALSE(t.SaveInto("card"));
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    // selfadj.ini, new, was the next to go in: it is not there, as before.
    EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGMIXED: SAVECONFIGNEWFILES\n  " + t.Setting("card") +
                                           "\nSAVECONFIGOLDFILES\n  " + t.Companion("card", "vehicleid.ini") + "\n" +
                                           t.Companion("card", "selfadj.ini") + ": " + missing + "\nSAVECONFIGNOTPUTBACK"});
    EXPECT_FALSE(QFile::exists(t.Companion("card", "selfadj.ini")));
    EXPECT_EQ(t.Value("card", "DEVICE", "CH0_TITLE"), EscapeUnicode(QStringLiteral("New")));
    EXPECT_EQ(testenv::ReadAll(t.Companion("card", "vehicleid.ini")), oldVehicle);
    EXPECT_EQ(SaveTemporaries(config), QStringList());
}

// Two saves into one card at once, the first held at a step of its commit: the second never
// mixes its files with the first's, and never writes over the first's configuration without
// asking. With no time to wait it says another save is running and writes nothing. Waiting, it
// looks at the folder again once it holds it: the first's save is a change since it was asked
// (or since Open, where the first had renamed nothing yet when the second decided), and it is
// asked about; on Yes it saves its whole set, on No the card keeps the first's.
TEST(ConfiguratorCore, TwoSavesIntoOneCardAtOnce)
{
    using Step = CConfigSaveSet::Step;
    const struct {
        const char* name;
        bool waits;
        Step secondStartsAt;
        QList<bool> answers;
        int asked; // "changed since" questions the second gets
        bool secondSaves;
    } cases[] = {
        {"gives up", false, Step::SettingRenamed, {true}, 1, false},
        {"asked before the first's companions, asked again", true, Step::SettingRenamed, {true, true}, 2, true},
        {"asked again, No", true, Step::SettingRenamed, {true, false}, 2, false},
        {"decided before any rename, Yes", true, Step::TemporariesWritten, {true}, 1, true},
        {"decided before any rename, No", true, Step::TemporariesWritten, {false}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tool first(11);
        OpenRecorderCard(first);
        const QString config = first.Path("card") + QStringLiteral("/config");
        Tool second(11);
        second.volumes.AddCard(first.Path("card"), QStringLiteral("VUDAR"));
        ASSERT_TRUE(second.core.Start());
        ASSERT_TRUE(second.core.Open(first.Setting("card")));
        first.core.device.cameraTitle.text = QStringLiteral("First");
        first.core.system.vehicleId.text = QStringLiteral("F-IRST 1");
        second.core.device.cameraTitle.text = QStringLiteral("Second");
        second.core.system.vehicleId.text = QStringLiteral("S-ECOND 2");
        second.host.targets = {first.Path("card") + QLatin1Char('/')};
        second.core.saveWaitMs = c.waits ? 10 * 60 * 1000 : 0;
        second.host.overwriteYes = c.answers;

        bool secondSaved = false;
        QSemaphore secondWaiting;
        std::thread secondThread;
        first.core.saveStepHook = [&](Step step) {
            if (step != c.secondStartsAt || secondThread.joinable())
                return;
            if (!c.waits) {
                secondSaved = second.core.OnSave();
                return;
            }
            second.core.saveStepHook = [&](Step at) {
                if (at == Step::WaitingForFolder)
                    secondWaiting.release();
            };
            secondThread = std::thread([&] {
                secondSaved = second.core.OnSave();
                secondWaiting.release(); // one that did not wait ends the first's pause too
            });
            secondWaiting.acquire(); // the second holds off until the first is done
        };
        EXPECT_TRUE(first.SaveInto("card"));
        EXPECT_EQ(first.host.messages, QStringList{first.Saved("card")});
        if (secondThread.joinable())
            secondThread.join();

        QStringList questions;
        for (int i = 0; i < c.asked; ++i)
            questions << "OVERWRITECHANGEDORCOPY: " + first.Setting("card");
        EXPECT_EQ(second.host.questions, questions);
        EXPECT_EQ(secondSaved, c.secondSaves);
        const QString busy = "SAVECONFIGBUSY: " + config + ": CONFIGFOLDERBUSY";
        EXPECT_EQ(second.host.messages, c.secondSaves ? QStringList{first.Saved("card")}
                                        : QStringList{c.waits ? QStringLiteral("SAVECONFIGCANCEL") : busy});
        const QString winner = c.secondSaves ? QStringLiteral("Second") : QStringLiteral("First");
        const QString vehicle = c.secondSaves ? QStringLiteral("S-ECOND 2") : QStringLiteral("F-IRST 1");
        EXPECT_EQ(first.Value("card", "DEVICE", "CH0_TITLE"), EscapeUnicode(winner));
        EXPECT_EQ(ReadIdentityFile(first.Companion("card", "vehicleid.ini")), std::optional<QString>(vehicle));
        EXPECT_EQ(SaveTemporaries(config), QStringList());
    }
}

// The users' own copies beside setting.ini (a backup, the file as it was before) stay through an
// open and saves with and without an edit.
TEST(ConfiguratorCore, SavesLeaveTheUsersCopiesOfTheConfiguration)
{
    Tool t(11);
    QStringList input;
    for (const char* l : kRecorderFile)
        input << QLatin1String(l);
    t.WriteSetting("card", input);
    const QString config = t.Path("card") + QStringLiteral("/config");
    ASSERT_TRUE(testenv::WriteUserCopies(config));
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    ASSERT_TRUE(t.SaveInto("card"));
    EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
    EXPECT_EQ(testenv::LostUserCopies(config), QStringList());
    t.core.system.vehicleId.text = QStringLiteral("K-XY 2");
    ASSERT_TRUE(t.SaveInto("card"));
    EXPECT_EQ(t.host.messages, QStringList{t.Saved("card")});
    EXPECT_EQ(testenv::LostUserCopies(config), QStringList());
}

// A configuration file, or the config folder, that is a symbolic link may lead off the card:
// nothing is read or written through it. Open names it as it names a file that is not a regular
// file (a setting.ini, or a config folder, that is a link is not opened); a save into the card
// is refused with nothing written; the file the link leads to keeps its bytes and times, and the
// link stays as it was.
TEST(ConfiguratorCore, NothingIsReadOrWrittenThroughALinkOnTheCard)
{
    QByteArray identity("\xFF\xFE", 2);
    identity += QByteArray("O\0U\0T\0", 6);
    const QByteArray setting = "[SYSTEM]\r\nPRESENT_SPEED_UNIT=1\r\n[DEVICE]\r\nCH0_TITLE=Outside\r\n";
    const struct {
        const char* link;    // on the card
        const char* target;  // what it leads to, off the card
        bool dangling;       // the target is not there
        bool opens;          // Open goes on, naming the link among the files not read
    } rows[] = {
        {"config/setting.ini", "outside/setting.ini", false, false},
        {"config/setting.ini", "outside/none.ini", true, false},
        {"config/time.ini", "outside/time.ini", false, true},
        {"config/vehicleid.ini", "outside/vehicleid.ini", false, true},
        {"config/sdid.ini", "outside/sdid.ini", false, true},
        {"config/selfadj.ini", "outside/selfadj.ini", false, true},
        {"config", "outside", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        Tool t;
        const QString outside = t.Path("outside");
        ASSERT_TRUE(QDir().mkpath(outside));
        for (const auto& [name, bytes] : {std::pair{"setting.ini", setting}, std::pair{"vehicleid.ini", identity},
                                          std::pair{"sdid.ini", identity}, std::pair{"selfadj.ini", QByteArray()},
                                          std::pair{"time.ini", QByteArray("[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n")}})
            ASSERT_TRUE(testenv::WriteAll(outside + "/" + name, bytes));
        const bool folderLink = qstrcmp(row.link, "config") == 0;
        if (!folderLink)
            t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=Card"});
        const QString link = t.Path("card") + "/" + row.link;
        QFile::remove(link);
        ASSERT_EQ(::symlink(QFile::encodeName(t.dir.File(QLatin1String(row.target))).constData(), QFile::encodeName(link).constData()), 0);
        const auto outsideState = [&outside] {
            QStringList state;
            for (const QFileInfo& f : QDir(outside).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                state << f.fileName() + " " + QString::number(f.lastModified().toMSecsSinceEpoch()) + " "
                             + QString::fromLatin1(testenv::ReadAll(f.filePath()).toHex());
            return state;
        };
        const QStringList before = outsideState();
        const QString line = link + ": " + platform::LinkWords();
        const bool field = !folderLink && QFileInfo(link).fileName() != QLatin1String("selfadj.ini");

        ASSERT_TRUE(t.core.Start());
        t.host.messages.clear();
        EXPECT_EQ(t.core.Open(t.Setting("card")), row.opens);
        EXPECT_EQ(t.host.messages, QStringList{row.opens ? "CONFIGUNREAD: " + line + (field ? " (CONFIGUNREADFIELD)" : "")
                                                         : "CONFIGNOTOPENED: " + line});
        // Nothing of the outside files is shown as the card's.
        EXPECT_EQ(t.core.system.speedUnit.Data(), 0);
        EXPECT_NE(t.core.device.cameraTitle.text, QStringLiteral("Outside"));
        EXPECT_TRUE(t.core.system.vehicleId.text.isEmpty());
        EXPECT_TRUE(t.core.system.driverId.text.isEmpty());
        EXPECT_FALSE(t.core.system.manualTime.checked);

        EXPECT_FALSE(t.SaveInto("card", true));
        EXPECT_TRUE(t.host.questions.isEmpty());
        EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + line});
        EXPECT_EQ(outsideState(), before);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), t.dir.File(QLatin1String(row.target)));
        if (row.dangling)
            EXPECT_FALSE(QFileInfo::exists(t.dir.File(QLatin1String(row.target))));
    }
}

// A card that starts failing after a sound Open: the save's comparison with what was opened
// reads each file again and gets an I/O error. That is a read error, never a change: the save is
// refused naming the file, no question is asked, and nothing is written, Yes or no Yes; also for
// a file whose head still reads, which only a read of the whole file finds failing.
TEST(ConfiguratorCore, FileFailingSinceOpenIsAReadErrorNotAChange)
{
    const QString ioError = QString::fromLocal8Bit(std::strerror(EIO));
    const QByteArray setting = "[SYSTEM]\r\nPRESENT_SPEED_UNIT=1\r\n[DEVICE]\r\nCH0_TITLE=Front\r\n";
    const QByteArray time = "[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n";
    QByteArray vehicle("\xFF\xFE", 2);
    vehicle += QByteArray("X\0Y\0", 4);
    QByteArray longVehicle("\xFF\xFE", 2);
    longVehicle += QByteArray(3 * FailingCard::kBlock, 'A');
    const struct {
        const char* file;
        QByteArray bytes;
        qint64 readable;
    } rows[] = {
        {"config/setting.ini", setting, 0},
        {"config/time.ini", time, 0},
        {"config/vehicleid.ini", longVehicle, FailingCard::kBlock},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        FailingCard card;
        for (const auto& [file, bytes] : {std::pair{"config/setting.ini", setting}, std::pair{"config/time.ini", time},
                                          std::pair{"config/vehicleid.ini", vehicle}}) {
            if (qstrcmp(file, row.file) != 0)
                ASSERT_TRUE(card.Put(QLatin1String(file), bytes));
        }
        card.Fail(QLatin1String(row.file), row.bytes, row.readable);
        MAKE_FAILING_CARD_OR_SKIP(card, FailingCard::When::Later);
        const QString config = card.Path(QStringLiteral("config"));
        const auto state = [&config] { return testenv::FolderState(config); };

        Tool t;
        t.volumes.AddCard(card.Root(), QStringLiteral("VUDAR"));
        ASSERT_TRUE(t.core.Start());
        ASSERT_TRUE(t.core.Open(card.Path(QStringLiteral("config/setting.ini"))));
        ASSERT_EQ(t.host.messages, QStringList());
        const QStringList before = state();
        ASSERT_TRUE(card.StartFailing()) << card.Why().toStdString();

        t.core.device.cameraTitle.text = QStringLiteral("Edited");
        EXPECT_FALSE(t.SaveIntoFolder(card.Root(), true));
        EXPECT_TRUE(t.host.questions.isEmpty());
        EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + card.Path(QLatin1String(row.file)) + ": " + ioError});
        EXPECT_EQ(state(), before);
    }
}

// A save that fails names the file and why, and takes back the config folder it made. A value
// the file cannot hold on one line (a pasted line break) is one such failure.
TEST(ConfiguratorCore, FailedSaveNamesTheFileAndWhyAndLeavesNoFolderItMade)
{
    Tool t;
    ASSERT_TRUE(t.core.Start());
    t.core.connectivity.password.text = QStringLiteral("secret\n");
    EXPECT_FALSE(t.SaveInto("card"));
    EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: " + t.Setting("card") + ": CONFIGLINEBREAK"});
    EXPECT_FALSE(QFileInfo::exists(t.Path("card") + QStringLiteral("/config")));
    EXPECT_EQ(t.traces.size(), 1);

    t.core.connectivity.password.text = QStringLiteral("secret");
    ASSERT_TRUE(t.SaveInto("card"));
    EXPECT_EQ(t.Value("card", "3G/LTE", "NET_3G_PASS"), QStringLiteral("secret"));

    // A companion file that cannot be written is named with the system's words too.
    const QString timeFile = t.Path("card") + QStringLiteral("/config/time.ini");
    ASSERT_TRUE(QDir().mkpath(timeFile));
    t.core.system.manualTime.checked = true;
    EXPECT_FALSE(t.SaveInto("card", true));
    EXPECT_EQ(t.host.messages,
              QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + timeFile + ": " + QString::fromLocal8Bit(std::strerror(EISDIR))});
}

TEST(ConfiguratorCore, SavePasswordRules)
{
    const struct {
        const char* text;
        QList<bool> promptAnswers;
        QList<int> asked;
        QStringList messages;
    } cases[] = {
        {"0123", {}, {}, {"INVALIDPASSWORD"}},
        {"999", {}, {}, {"INVALIDPASSWORD"}},
        {"10000", {}, {}, {"INVALIDPASSWORD"}},
        {"", {}, {}, {"SAVECONFIGOK"}},
        {"abc", {}, {}, {"SAVECONFIGOK"}},
        {"1234", {false}, {1234}, {"SAVECONFIGCANCEL"}},
        {"1234", {true}, {1234}, {"SAVECONFIGOK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Tool t;
        ASSERT_TRUE(t.core.Start());
        t.core.record.password.text = QLatin1String(c.text);
        t.host.passwordOk = c.promptAnswers;
        t.SaveInto("card");
        EXPECT_EQ(t.host.passwordsAsked, c.asked);
        const bool saved = c.messages == QStringList{"SAVECONFIGOK"};
        EXPECT_EQ(t.host.messages, saved ? QStringList{t.Saved("card")} : c.messages);
        EXPECT_EQ(QFile::exists(t.Setting("card")), saved);
    }
}

TEST(ConfiguratorCore, LoadPasswordGate)
{
    Tool t;
    t.WriteSetting("card", {"[DEVICE]", "CH0_TITLE=Mine"});
    ASSERT_TRUE(t.core.Start());
    // No reader fills the field; were it filled, a cancelled prompt loads the defaults once.
    t.core.record.password.text = QStringLiteral("4321");
    EXPECT_FALSE(t.core.Open(t.Setting("card")));
    EXPECT_EQ(t.host.passwordsAsked, QList<int>{4321});
    EXPECT_EQ(t.host.messages, QStringList{"CANCELCONFIG"});
    EXPECT_EQ(t.core.device.cameraTitle.text, "CAM1");
    EXPECT_EQ(t.core.LoadedSource(), t.Path("defaults"));
}

TEST(ConfiguratorCore, SpeedLimitsOfAnMphCard)
{
    Tool t;
    t.WriteSetting("card", {"[EVENT]", "SPEED_GPS1=100", "SPEED_GPS2=120", "[SYSTEM]", "PRESENT_SPEED_UNIT=1"});
    ASSERT_TRUE(t.core.Start());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    EXPECT_EQ(t.core.event.speed[0].limit.text, "62");
    EXPECT_EQ(t.core.event.speed[1].limit.text, "75");
    t.core.event.speed[1].limit.text = QStringLiteral("50");
    ASSERT_TRUE(t.SaveInto("card"));
    EXPECT_EQ(t.Value("card", "EVENT", "SPEED_GPS1"), "100");
    EXPECT_EQ(t.Value("card", "EVENT", "SPEED_GPS2"), "80");
    EXPECT_EQ(t.Value("card", "SYSTEM", "PRESENT_SPEED_UNIT"), "1");

    // The next card in km/h shows its limits unconverted.
    t.WriteSetting("other", {"[EVENT]", "SPEED_GPS1=90"});
    ASSERT_TRUE(t.core.Open(t.Setting("other")));
    EXPECT_EQ(t.core.event.speed[0].limit.text, "90");
}

TEST(ConfiguratorCore, DefaultConfigurationFolders)
{
    Tool t;
    t.WriteSetting("program", {"[DEVICE]", "CH0_TITLE=Installed"});
    const QByteArray installed = testenv::ReadAll(t.Setting("program"));
    ASSERT_TRUE(t.core.Start());
    EXPECT_EQ(t.core.device.cameraTitle.text, "Installed");
    // Saving the defaults goes to the per-user folder; the program's copy is never written.
    ASSERT_TRUE(t.SaveInto("defaults"));
    EXPECT_EQ(t.host.overwriteAsked, 0);
    EXPECT_EQ(testenv::ReadAll(t.Setting("program")), installed);
    t.core.device.cameraTitle.text = QStringLiteral("Mine");
    ASSERT_TRUE(t.SaveInto("defaults"));
    EXPECT_EQ(t.host.overwriteAsked, 0);

    Tool next;
    next.WriteSetting("program", {"[DEVICE]", "CH0_TITLE=Installed"});
    ASSERT_TRUE(QDir().mkpath(next.Path("defaults") + QStringLiteral("/config")));
    ASSERT_TRUE(testenv::WriteAll(next.Setting("defaults"), testenv::ReadAll(t.Setting("defaults"))));
    ASSERT_TRUE(next.core.Start());
    EXPECT_EQ(next.core.device.cameraTitle.text, "Mine");
    EXPECT_EQ(next.core.LoadedFile(), next.Setting("defaults"));
}

TEST(ConfiguratorCore, TabsToPages)
{
    using C = CConfiguratorCore;
    const struct {
        int service;
        int pages[7];
    } cases[] = {
        {0, {C::Device, C::Record, C::Event, C::System, C::Connectivity, 5, 6}},
        {1, {C::Device, C::Record, C::Event, C::System, C::Connectivity, C::NetworkService, 6}},
        {2, {C::Device, C::Record, C::Event, C::System, C::Connectivity, C::MailAccount, C::MailUsers}},
        {3, {C::Device, C::Record, C::Event, C::System, C::Connectivity, C::Dms4, 9}},
    };
    for (const auto& c : cases) {
        for (int tab = 0; tab < 7; ++tab)
            EXPECT_EQ(C::PageOfTab(tab, c.service), c.pages[tab]) << "service " << c.service << " tab " << tab;
    }

    Tool t;
    t.WriteSetting("card", {"[DMS4]", "NET_ENABLE=1"});
    ASSERT_TRUE(t.core.Start());
    EXPECT_TRUE(t.host.tabs.isEmpty());
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    EXPECT_EQ(t.host.tabs, QStringList{"DMS4"});
    EXPECT_FALSE(t.core.OnTabSelChange(0));
    EXPECT_TRUE(t.core.OnTabSelChange(5));
    EXPECT_EQ(t.core.CurrentPage(), C::Dms4);
    // A load that removes the tab leaves the page shown until another tab is chosen.
    ASSERT_TRUE(t.core.Start());
    EXPECT_TRUE(t.host.tabs.isEmpty());
    EXPECT_EQ(t.core.CurrentPage(), C::Dms4);
}

} // namespace

// A named pipe under a configuration file's name is never opened (it would block the read for
// ever), and is no missing file either: it is named as not a regular file, at the load and at
// a save, which leaves it as it is.
TEST(ConfiguratorCore, NamedPipesAreNamedAndLeftAsTheyAre)
{
    Tool t;
    const auto pipe = [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const auto named = [&t](const char* root, QStringList names, bool noted = false) {
        for (QString& name : names) {
            name = t.Companion(root, qPrintable(name)) + ": " + platform::NotRegularFileWords();
            if (noted)
                name = Noted(name);
        }
        return names.join(QLatin1Char('\n'));
    };
    const QStringList companions = {"time.ini", "vehicleid.ini", "sdid.ini"};
    for (const char* root : {"defaults", "card"}) {
        t.WriteSetting(root, {"[SYSTEM]", "PRESENT_SPEED_UNIT=1"});
        for (const QString& name : companions)
            ASSERT_TRUE(pipe(t.Companion(root, qPrintable(name)))) << root << "/" << name.toStdString();
    }

    ASSERT_TRUE(t.core.Start());
    EXPECT_EQ(t.host.messages, QStringList{"CONFIGUNREAD: " + named("defaults", companions, true)});
    EXPECT_EQ(t.core.system.speedUnit.Data(), 1);
    EXPECT_FALSE(t.core.system.manualTime.checked || t.core.system.manualTime.enabled);
    EXPECT_FALSE(t.core.system.vehicleId.enabled || t.core.system.driverId.enabled);

    t.host.messages.clear();
    ASSERT_TRUE(t.core.Open(t.Setting("card")));
    EXPECT_EQ(t.host.messages, QStringList{"CONFIGUNREAD: " + named("card", companions, true)});
    EXPECT_EQ(t.core.system.speedUnit.Data(), 1);
    ASSERT_TRUE(t.SaveInto("other"));
    EXPECT_EQ(t.host.messages, QStringList{t.Saved("other")});

    // The configuration itself a pipe: not opened, and a save over it is refused.
    ASSERT_TRUE(QFile::remove(t.Setting("card")));
    ASSERT_TRUE(pipe(t.Setting("card")));
    t.host.messages.clear();
    EXPECT_FALSE(t.core.Open(t.Setting("card")));
    EXPECT_EQ(t.host.messages, QStringList{"CONFIGNOTOPENED: " + named("card", {"setting.ini"})});
    EXPECT_FALSE(t.SaveInto("card", true));
    EXPECT_EQ(t.host.messages, QStringList{"SAVECONFIGFAIL: CONFIGUNREADTOSAVE\n" + named("card", QStringList{"setting.ini"} + companions)});
    for (const QString& name : QStringList{"setting.ini"} + companions)
        EXPECT_TRUE(QFileInfo(t.Companion("card", qPrintable(name))).exists() && !QFileInfo(t.Companion("card", qPrintable(name))).isFile());
}
