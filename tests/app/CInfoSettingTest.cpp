/*
 * Tests for CInfoSetting, which turns a vendor file in the program folder and a user settings file
 * under the app data folder into viewer options, folders, window geometry, EDR thresholds and a
 * viewer password hash. Each test builds a CInfoSetting from three roots inside a scratch
 * directory, calls Load, changes fields, calls a Save method, then reloads and compares. Some
 * checks read the raw file through the platform profile functions, so the stored text form is
 * tested as well as the round trip. The tests also pin the fallbacks for absent, damaged,
 * oversized or unwritable files and for locale-dependent defaults.
 */
#include "roadlens/app/CInfoSetting.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <clocale>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// Remembers the current default QLocale, installs the given one, and restores the old one on
// destruction, so a locale set in one test or loop pass does not leak into the next.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Each test gets a fresh scratch directory and a British English default locale, so the
// locale-derived defaults (no miles, day-first date order) are the same on every machine.
class Settings : public ::testing::Test {
protected:
    // The fields are the program folder (vendor file), the documents root (output folders) and the
    // app data root (user settings file).
    CInfoSetting::Locations Where() const
    {
        return {m_dir.File(QStringLiteral("program")), m_dir.File(QStringLiteral("Documents")),
                m_dir.File(QStringLiteral("appdata"))};
    }
    // This is where the user file lands when the vendor number is 0, the value used when no vendor
    // file exists.
    QString UserFile() const { return m_dir.File(QStringLiteral("appdata/Halvorn/RQ5500D/roadlens.ini")); }
    // The parent folders are created first so a file can be planted before any CInfoSetting
    // exists. A failed ASSERT inside this void helper only returns from the helper, not from the
    // test.
    void WriteUserFile(const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(UserFile()).path());
        ASSERT_TRUE(testenv::WriteAll(UserFile(), text));
    }
    // A new object is built on each call, so a test sees only what is on disk and nothing left
    // over in memory.
    CInfoSetting Loaded() const
    {
        CInfoSetting s(Where());
        s.Load();
        return s;
    }

    testenv::ScratchDir m_dir;
    ScopedLocale m_locale{QLocale(QLocale::English, QLocale::UnitedKingdom)};
};

// With no user file, Load must fill every default, create the four output subfolders, and still
// leave the user file absent.
TEST_F(Settings, FirstLoadOnAnEmptyHomeGivesEveryDefault)
{
    const CInfoSetting s = Loaded();
    EXPECT_EQ(s.vendorNumber, 0);
    EXPECT_EQ(s.userFile, UserFile());
    EXPECT_FALSE(QFileInfo::exists(UserFile())) << "loading writes nothing";
    const QString root = m_dir.File(QStringLiteral("Documents/Halvorn/RQ5500D"));
    EXPECT_EQ(s.outputRoot, root);
    for (const char* sub : {"VIDEO", "JPG", "BACKUP", "META"})
        EXPECT_TRUE(QFileInfo(root + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(s.saveAviFolder, root + QStringLiteral("/VIDEO"));
    EXPECT_EQ(s.saveJpgFolder, root + QStringLiteral("/JPG"));
    EXPECT_EQ(s.backupFolder, root + QStringLiteral("/BACKUP"));
    EXPECT_EQ(s.saveMetaFolder, root + QStringLiteral("/META"));
    EXPECT_EQ(s.hddLoadFolder, QString());

    // Each row pairs a value with its expected default, and the key text only labels failures. The
    // "(en_GB)" rows come from the fixture locale, and the two scramble rows are compared with
    // PasswordScrambleConstants.
    const struct {
        const char* key;
        int value, expected;
    } ints[] = {
        {"LANGUAGE", s.language, 0},         {"USEMILE (en_GB)", s.useMile, 0},   {"SPEEDDISPLAY", s.speedDisplay, 1},
        {"DATEFORMAT (en_GB)", s.dateFormat, 2}, {"TIMEFORMAT", s.timeFormat, 0}, {"SMARTCALIBRATION", s.smartCalibration, 0},
        {"AUDIOGAIN", s.audioGain, 10},      {"GRAPHMAXSPEED", s.graphMaxSpeed, 100}, {"GRAPHMAXG", s.graphMaxG, 1},
        {"GRAPHMAXRPM", s.graphMaxRpm, 4000}, {"MAXSPEED", s.maxSpeed, 100},     {"MAXRPM", s.maxRpm, 3000},
        {"CHECKECOSPEEDFROM", s.checkEcoSpeedFrom, 30}, {"CHECKECOSPEEDTO", s.checkEcoSpeedTo, 60},
        {"CHECKMAXSPEED", s.checkMaxSpeed, 80}, {"CHECKMAXRPM", s.checkMaxRpm, 2400}, {"MAXGVALUE", s.maxGValue, 1},
        {"CHECKGVALUE", s.checkGValue, 400}, {"LAYOUTTYPE", s.layoutType, 0},  {"LAYOUTINTERLOCK", s.layoutInterlock, 0},
        {"IMAGESOFTEN", s.imagesOften, 0},   {"MOSAICPCSETTING", s.mosaicPcSetting, 0}, {"MOSAICBACKUP", s.mosaicBackup, 1},
        {"DEINTERLACE", s.deinterlace, 99},  {"DISPLAYTIME", s.displayTime, 0},  {"VIEWMODE", s.viewMode, 1},
        {"AUDIOCH", s.audioChannel, -1},     {"GSENSORCHECK", s.gsensorCheck, 0x70000},
        {"APPWIDTH", s.appWidth, 1024},      {"APPHEIGHT", s.appHeight, 600},    {"APPTOP", s.appTop, 1024},
        {"APPLEFT", s.appLeft, 600},         {"MAPVISIBLE", s.mapVisible, 0},    {"GSENSORVISIBLE", s.gsensorVisible, 0},
        {"UploadCloud", s.uploadCloud, 0},   {"GRID_SPEED", s.edr.gridSpeed, 100}, {"GRID_RPM", s.edr.gridRpm, 3000},
        {"GRID_MINVALUE", s.edr.gridMinValue, 2}, {"GRID_GVALUE", s.edr.gridGValue, 1},
        {"PWSCRAMBLE k", s.scramble.k, PasswordScrambleConstants().k},
        {"PWSCRAMBLE c", s.scramble.c, PasswordScrambleConstants().c},
    };
    for (const auto& c : ints)
        EXPECT_EQ(c.value, c.expected) << c.key;

    EXPECT_FALSE(s.HasViewerPassword());
    EXPECT_EQ(s.mapRect, RECT{});
    EXPECT_EQ(s.gsensorRect, RECT{});
    EXPECT_EQ(s.mirror, (std::array<int, 8>{}));
    EXPECT_EQ(s.paneOrder, (std::array<int, 9>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // An initializer of {1} means 1 in the first slot and zero in the other eleven.
    for (const auto& z : s.zoom)
        EXPECT_EQ(z, (std::array<int, 12>{1}));
    EXPECT_TRUE(std::all_of(s.mosaic.begin(), s.mosaic.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(s.uploadWebPage.isEmpty());
    EXPECT_EQ(s.alarmInTitles[3], QStringLiteral("ALARM4"));
    EXPECT_EQ(s.signalTitles[4], QStringLiteral("CarPluse"));
    EXPECT_EQ(s.signalTitles[8], QStringLiteral("Shock"));
    EXPECT_EQ(s.cameraTitles[0], QStringLiteral("CAM1"));
    EXPECT_EQ(s.jumpSeconds, (std::array<int, 3>{5, 30, 60}));

    // Every check group starts with the same eight values, which match the CHECKMAXSPEED,
    // CHECKMAXRPM and CHECKGVALUE defaults above.
    for (const DB_DRV_CheckGroup& g : s.edr.checkGroups) {
        EXPECT_EQ(g.speed, 80);
        EXPECT_EQ(g.rpm, 2400);
        EXPECT_EQ(g.gx, 400);
        EXPECT_EQ(g.cntSpdSec, 10);
        EXPECT_EQ(g.cntEcoSpdSec, 10);
        EXPECT_EQ(g.cntRpmSec, 10);
        EXPECT_EQ(g.ecoSpeed, 60);
        EXPECT_EQ(g.idleTime, 600);
    }
    EXPECT_FLOAT_EQ(s.edr.judge[kJudAccel][3], 1.0f);
    EXPECT_FLOAT_EQ(s.edr.judge[kJudStart][0], 0.4f);
    EXPECT_FLOAT_EQ(s.edr.judge[kJudRpmDurationP][1], 30.0f);
    EXPECT_EQ(s.edr.topSpeedG, (std::array<int32_t, 4>{10, 20, 30, 40}));
    EXPECT_EQ(s.edr.avgSpeed, (std::array<int32_t, 4>{-50, -20, -10, 0}));
    EXPECT_EQ(s.edr.points[kPtEIdling], (std::array<int32_t, 5>{100, 80, 70, 60, 50}));
    EXPECT_EQ(s.edr.pointJudgment, (std::array<int32_t, 4>{90, 80, 70, 60}));
    EXPECT_EQ(s.edr.pointWeights[kWtSAccel], 15);
    EXPECT_EQ(s.edr.pointWeights[kWtSKlaxon], 0);
    EXPECT_EQ(s.edr.pointWeights[kWtEIdling], 12);
}

TEST_F(Settings, VendorNumberChoosesTheFolderWords)
{
    // A missing file and VENDER=0 give the same folders. An unknown number such as 5 gives an
    // empty subfolder, so the output root is Documents itself and the user file sits directly
    // under appdata.
    const struct {
        const char* vendorFile;
        int vendor;
        const char* subfolder; // under Documents and appdata
    } cases[] = {
        {nullptr, 0, "/Halvorn/RQ5500D"},
        {"[RunParam]\r\nVENDER=0\r\n", 0, "/Halvorn/RQ5500D"},
        {"[RunParam]\r\nVENDER=11\r\n", 11, "/Varnel/MV8"},
        {"[RunParam]\r\nVENDER=22\r\n", 22, "/Roadlens/LM4400"},
        {"[RunParam]\r\nVENDER=5\r\n", 5, ""},
    };
    for (const auto& c : cases) {
        // Each case gets its own scratch directory, so folders made by an earlier case cannot
        // satisfy the isDir check.
        testenv::ScratchDir dir;
        QDir().mkpath(dir.File(QStringLiteral("program")));
        if (c.vendorFile)
            testenv::WriteAll(dir.File(QStringLiteral("program/roadlens.ini")), c.vendorFile);
        // The vendor file's bytes are taken before construction so the end of the loop can show
        // they never changed.
        const QByteArray before = testenv::ReadAll(dir.File(QStringLiteral("program/roadlens.ini")));
        // Load is not called. The constructor alone already reads the vendor number, picks the
        // folders and creates BACKUP.
        CInfoSetting s({dir.File(QStringLiteral("program")), dir.File(QStringLiteral("Documents")),
                        dir.File(QStringLiteral("appdata"))});
        const QString sub = QString::fromLatin1(c.subfolder);
        EXPECT_EQ(s.vendorNumber, c.vendor);
        EXPECT_EQ(s.outputRoot, dir.File(QStringLiteral("Documents")) + sub);
        EXPECT_EQ(s.userFile, dir.File(QStringLiteral("appdata")) + sub + QStringLiteral("/roadlens.ini"));
        EXPECT_TRUE(QFileInfo(s.outputRoot + QStringLiteral("/BACKUP")).isDir());
        // SaveLanguage writes to userFile under appdata, never to the vendor file it was read
        // from.
        EXPECT_TRUE(s.SaveLanguage());
        EXPECT_EQ(testenv::ReadAll(dir.File(QStringLiteral("program/roadlens.ini"))), before)
            << "the program folder's file is never written";
    }
}

TEST_F(Settings, SaveThenLoadReturnsEveryKeyGroup)
{
    CInfoSetting s(Where());
    s.Load();
    // Viewer options, all changed.
    int v = 1;
    // Each member gets a distinct value, 501 to 525, so a key read into the wrong member would
    // show up on reload.
    for (int* m : {&s.language, &s.useMile, &s.speedDisplay, &s.dateFormat, &s.timeFormat, &s.smartCalibration,
                   &s.audioGain, &s.graphMaxSpeed, &s.graphMaxG, &s.graphMaxRpm, &s.maxSpeed, &s.maxRpm,
                   &s.checkEcoSpeedFrom, &s.checkEcoSpeedTo, &s.checkMaxSpeed, &s.checkMaxRpm, &s.maxGValue,
                   &s.checkGValue, &s.layoutType, &s.layoutInterlock, &s.imagesOften, &s.mosaicPcSetting,
                   &s.mosaicBackup, &s.deinterlace, &s.displayTime})
        *m = 500 + v++;
    ASSERT_TRUE(s.SaveOptions());
    ASSERT_TRUE(s.SaveViewMode(4));
    ASSERT_TRUE(s.SaveAudioChannel());
    // Channel c gets c % 2, so the stored mirrors alternate 0,1,0,1.
    for (int c = 0; c < 8; ++c)
        ASSERT_TRUE(s.SaveMirror(c, c % 2));
    ASSERT_TRUE(s.SaveZoom(3, {2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Width and height come from right minus left and bottom minus top: 1200 - (-20) = 1220 and
    // 810 - 10 = 800. Top and left are stored as given.
    s.mainWindowRect = {-20, 10, 1200, 810};
    ASSERT_TRUE(s.SaveWindowRect());
    s.mapRect = {1, 2, 3, 4};
    s.gsensorRect = {-5, -6, 700, 800};
    s.gsensorCheck = 0x30001;
    ASSERT_TRUE(s.SaveMapRect(true));
    ASSERT_TRUE(s.SaveGSensorRect(true));
    ASSERT_TRUE(s.SaveWindowVisibility(true, false));
    // The non-ASCII folder name and the Hangul text in the registration number check that
    // non-Latin text survives the file.
    ASSERT_TRUE(s.SaveBackupFolder(QStringLiteral("/mnt/ext/Backup ü")));
    ASSERT_TRUE(s.SaveAviFolder(QStringLiteral("/v")));
    ASSERT_TRUE(s.SaveJpgFolder(QStringLiteral("/j")));
    ASSERT_TRUE(s.SaveHddFolder(QStringLiteral("/hdd/Data")));
    ASSERT_TRUE(s.SaveMetaFolder(QStringLiteral("/m")));
    s.nameFirst = QStringLiteral("Ada");
    s.email = QStringLiteral("ada@example.org");
    s.registrationNumber = QStringLiteral("12 가 3456");
    ASSERT_TRUE(s.SaveUploadForm());
    for (size_t i = 0; i < s.mosaic.size(); ++i)
        s.mosaic[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(s.SaveMosaic());
    ASSERT_TRUE(s.SaveViewerPassword(4821));
    s.edr.gridSpeed = 140;
    s.edr.gridMinValue = 7;
    s.edr.checkGroups[0].idleTime = 300;
    s.edr.checkGroups[9].gx = 250;
    s.edr.judge[kJudStart][0] = 0.45f;
    // 0.456 is written with two decimals and reads back as 0.46.
    s.edr.judge[kJudSpeed][2] = 0.456f;
    s.edr.judge[kJudRpmDurationP][3] = 55.0f;
    s.edr.topSpeedG[0] = 15;
    s.edr.avgSpeed[3] = -3;
    s.edr.points[kPtSSccel][4] = 33;
    s.edr.pointJudgment[3] = 55;
    s.edr.pointWeights[kWtSKlaxon] = 9;
    ASSERT_TRUE(s.SaveEDRSettings());
    ASSERT_TRUE(s.SaveDefaultLayout({{0, 0, 800, 400}, true, {800, 400, 1600, 900}, false, {}}));

    // A separate object loads only what the saves above put on disk.
    const CInfoSetting r = Loaded();
    v = 1;
    for (int m : {r.language, r.useMile, r.speedDisplay, r.dateFormat, r.timeFormat, r.smartCalibration, r.audioGain,
                  r.graphMaxSpeed, r.graphMaxG, r.graphMaxRpm, r.maxSpeed, r.maxRpm, r.checkEcoSpeedFrom,
                  r.checkEcoSpeedTo, r.checkMaxSpeed, r.checkMaxRpm, r.maxGValue, r.checkGValue, r.layoutType,
                  r.layoutInterlock, r.imagesOften, r.mosaicPcSetting, r.mosaicBackup, r.deinterlace, r.displayTime})
        EXPECT_EQ(m, 500 + v++);
    EXPECT_EQ(r.viewMode, 4);
    EXPECT_EQ(r.audioChannel, 0);
    // These are the alternating values saved by the loop above.
    EXPECT_EQ(r.mirror, (std::array<int, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(r.zoom[3], (std::array<int, 12>{2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Only pane 3 was saved, so pane 4 keeps the default zoom.
    EXPECT_EQ(r.zoom[4], (std::array<int, 12>{1}));
    EXPECT_EQ(r.appWidth, 1220);
    EXPECT_EQ(r.appHeight, 800);
    EXPECT_EQ(r.appTop, 10);
    EXPECT_EQ(r.appLeft, -20);
    EXPECT_EQ(r.mapRect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(r.gsensorRect, (RECT{-5, -6, 700, 800}));
    EXPECT_EQ(r.gsensorCheck, 0x30001);
    EXPECT_EQ(r.mapVisible, 1);
    EXPECT_EQ(r.gsensorVisible, 0);
    EXPECT_EQ(r.backupFolder, QStringLiteral("/mnt/ext/Backup ü"));
    EXPECT_EQ(r.saveAviFolder, QStringLiteral("/v"));
    EXPECT_EQ(r.saveJpgFolder, QStringLiteral("/j"));
    EXPECT_EQ(r.hddLoadFolder, QStringLiteral("/hdd/Data"));
    EXPECT_EQ(r.saveMetaFolder, QStringLiteral("/m"));
    EXPECT_EQ(r.nameFirst, QStringLiteral("Ada"));
    // nameLast was never set, so SaveUploadForm stored it empty.
    EXPECT_EQ(r.nameLast, QString());
    EXPECT_EQ(r.email, QStringLiteral("ada@example.org"));
    EXPECT_EQ(r.registrationNumber, QStringLiteral("12 가 3456"));
    EXPECT_EQ(r.mosaic, s.mosaic);
    EXPECT_TRUE(r.CheckViewerPassword(4821));
    EXPECT_FALSE(r.CheckViewerPassword(4822));
    EXPECT_EQ(r.edr.gridSpeed, 140);
    EXPECT_EQ(r.edr.gridMinValue, 7);
    EXPECT_EQ(r.edr.checkGroups[0].idleTime, 300);
    EXPECT_EQ(r.edr.checkGroups[9].gx, 250);
    EXPECT_FLOAT_EQ(r.edr.judge[kJudStart][0], 0.45f);
    EXPECT_FLOAT_EQ(r.edr.judge[kJudSpeed][2], 0.46f); // written with two decimals
    EXPECT_FLOAT_EQ(r.edr.judge[kJudRpmDurationP][3], 55.0f);
    EXPECT_EQ(r.edr.topSpeedG[0], 15);
    EXPECT_EQ(r.edr.avgSpeed[3], -3);
    EXPECT_EQ(r.edr.points[kPtSSccel][4], 33);
    EXPECT_EQ(r.edr.pointJudgment[3], 55);
    EXPECT_EQ(r.edr.pointWeights[kWtSKlaxon], 9);

    // The default layout is read by its own call after Load, not by Load itself.
    CInfoSetting layout(Where());
    layout.Load();
    const CInfoSetting::WindowLayout d = layout.LoadDefaultLayout();
    EXPECT_EQ(d.app, (RECT{0, 0, 800, 400}));
    EXPECT_TRUE(d.mapVisible);
    EXPECT_EQ(d.map, (RECT{800, 400, 1600, 900}));
    EXPECT_FALSE(d.gsensorVisible);

    // The file as other tools see it: the stored forms the recorder's software uses.
    const QString f = UserFile();
    // topSpeedG[0] = 15 is stored plus 1000 as 1015, decimals are stored with two places, and a
    // zoom is stored as a comma list.
    EXPECT_EQ(platform::GetPrivateProfileString("EDR", "JUD_TOPSPEED_GA", {}, f), QStringLiteral("1015"));
    EXPECT_EQ(platform::GetPrivateProfileString("EDR", "JUD_STARTB", {}, f), QStringLiteral("0.60"));
    EXPECT_EQ(platform::GetPrivateProfileString("GUI", "ZOOM3", {}, f), QStringLiteral("2,-1,3,4,5,6,7,8,9,10,11,12"));
    EXPECT_TRUE(platform::GetPrivateProfileKeys("RunParam", f).contains(QStringLiteral("HddLoadFolder")));
    // No save writes the scramble constants back to RunParam.
    EXPECT_FALSE(platform::GetPrivateProfileKeys("RunParam", f).contains(QStringLiteral("PWSCRAMBLE")));
    // A check group section holds one key for each of its eight fields.
    EXPECT_EQ(platform::GetPrivateProfileKeys("CHKGRP9", f).size(), 8);
}

TEST_F(Settings, DamagedFileLoadsAsDefaultsAndZeros)
{
    // The file has junk before the first section, a header without its closing bracket and a key
    // with no name. Load must skip these and still read the sections that follow.
    WriteUserFile("; settings\r\ngarbage \xff\xfe\x01\x02\r\n[Broken\r\n=\r\n[GUI]\r\nVIEWMODE=9\r\nAUDIOGAIN=abc\r\nGRAPHMAXSPEED=\r\n"
                  "GRAPHMAXRPM=  \r\nMAXSPEED=120km\r\nMOSAIC=00112233\r\nMAPRECT=0100000002000000030000000400000011\r\n"
                  "GSENSORRECT=01000000020000000300000004000000zz\r\nZOOM0=3,x,5\r\nZOOM1=\r\nMIRRORVAL3=1\r\n"
                  "VIEWERPASSWD=pbkdf2-sha256$999999999$AAAAAAAAAAAAAAAAAAAAAA==$AAAA\r\n"
                  "[EDR]\r\nJUD_ACCELA=abc\r\nJUD_BRAKEA=\r\nJUD_IDLINGB=2.5 per hour\r\nJUD_TOPSPEED_GA=1015\r\n"
                  "POINT_JUDGMENTA=x\r\n[CHKGRP3]\r\nSPEED=-7\r\n");
    const CInfoSetting s = Loaded();
    // 9 is outside the accepted view modes, so the default 1 is kept.
    EXPECT_EQ(s.viewMode, 1);
    // A non-numeric value reads as 0 and an empty or blank one keeps the default. A value with
    // leading digits, like 120km, reads as its number.
    EXPECT_EQ(s.audioGain, 0);
    EXPECT_EQ(s.graphMaxSpeed, 100);
    EXPECT_EQ(s.graphMaxRpm, 4000);
    EXPECT_EQ(s.maxSpeed, 120);
    // The mosaic value is far shorter than the array, so it is rejected as a whole and not partly
    // applied.
    EXPECT_TRUE(std::all_of(s.mosaic.begin(), s.mosaic.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(s.mapRect, RECT{}) << "wrong checksum";
    EXPECT_EQ(s.gsensorRect, RECT{}) << "bad digits";
    // The unreadable "x" becomes 0, and slots missing from the list are zero. A wholly empty value
    // keeps the default {1}.
    EXPECT_EQ(s.zoom[0], (std::array<int, 12>{3, 0, 5}));
    EXPECT_EQ(s.zoom[1], (std::array<int, 12>{1})) << "empty value: the default";
    // Mirror keys count from 1, so MIRRORVAL3 sets mirror[2].
    EXPECT_EQ(s.mirror[2], 1);
    // A hash string with this iteration count is refused, so there is no password.
    EXPECT_FALSE(s.HasViewerPassword());
    EXPECT_FLOAT_EQ(s.edr.judge[kJudAccel][0], 0.0f);
    EXPECT_FLOAT_EQ(s.edr.judge[kJudBrake][0], 0.4f);
    EXPECT_FLOAT_EQ(s.edr.judge[kJudIdling][1], 2.5f);
    // The stored 1015 loses its added 1000 and reads back as 15.
    EXPECT_EQ(s.edr.topSpeedG[0], 15);
    EXPECT_EQ(s.edr.avgSpeed[0], -50);
    EXPECT_EQ(s.edr.pointJudgment[0], 0);
    // Check group sections count from 0, so CHKGRP3 is checkGroups[3], unlike the mirror keys. The
    // group before it keeps its default.
    EXPECT_EQ(s.edr.checkGroups[3].speed, -7);
    EXPECT_EQ(s.edr.checkGroups[2].speed, 80);
}

TEST_F(Settings, ExtremeValuesAreKeptAndShiftedWithoutOverflow)
{
    // Older tools store -1 as 4294967295; the speed thresholds are stored plus 1000.
    WriteUserFile("[CHKGRP3]\r\nSPEED=4294967295\r\n[EDR]\r\nJUD_TOPSPEED_GA=-2147483648\r\n"
                  "JUD_AVGSPEEDA=2147483647\r\nJUD_TOPSPEED_GB=2147483647\r\nJUD_AVGSPEEDB=-2147483648\r\n");
    CInfoSetting s = Loaded();
    // 4294967295 is read as a 32-bit value that wraps to -1.
    EXPECT_EQ(s.edr.checkGroups[3].speed, -1);
    // Loading subtracts 1000 but never goes below INT32_MIN. Saving adds 1000 but never goes above
    // INT32_MAX. So INT32_MIN stays INT32_MIN, and 2147483647 reads as INT32_MAX - 1000.
    EXPECT_EQ(s.edr.topSpeedG[0], INT32_MIN);
    EXPECT_EQ(s.edr.avgSpeed[0], INT32_MAX - 1000);
    EXPECT_EQ(s.edr.topSpeedG[1], INT32_MAX - 1000);
    EXPECT_EQ(s.edr.avgSpeed[1], INT32_MIN);

    // Saving INT32_MAX is held at 2147483647, and saving INT32_MIN becomes INT32_MIN + 1000 =
    // -2147482648. The table below lists each stored form.
    s.edr.topSpeedG[2] = INT32_MAX;
    s.edr.avgSpeed[2] = INT32_MIN;
    ASSERT_TRUE(s.SaveEDRSettings());
    const QString f = UserFile();
    const struct { const char* key; const char* stored; } rows[] = {
        {"JUD_TOPSPEED_GA", "-2147482648"}, {"JUD_AVGSPEEDA", "2147483647"},
        {"JUD_TOPSPEED_GB", "2147483647"},  {"JUD_AVGSPEEDB", "-2147482648"},
        {"JUD_TOPSPEED_GC", "2147483647"},  {"JUD_AVGSPEEDC", "-2147482648"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(platform::GetPrivateProfileString("EDR", r.key, {}, f), QString::fromLatin1(r.stored)) << r.key;
}

TEST_F(Settings, AnOversizedFileLoadsAsDefaultsAndIsNotOverwritten)
{
    QByteArray bytes("[GUI]\r\nAUDIOGAIN=3\r\n");
    // The file is the header plus kMaxProfileFileSize newlines, so it is over the limit by the
    // header's length.
    bytes.append(QByteArray(platform::kMaxProfileFileSize, '\n'));
    WriteUserFile(bytes);
    CInfoSetting s = Loaded();
    EXPECT_EQ(s.audioGain, 10);
    // Saves are refused, so a file too large to read is not replaced by defaults, and its bytes
    // stay identical.
    EXPECT_FALSE(s.SaveOptions());
    EXPECT_FALSE(s.SaveEDRSettings());
    EXPECT_EQ(testenv::ReadAll(UserFile()), bytes);
}

TEST_F(Settings, ViewModeRange)
{
    const struct {
        const char* value;
        int loaded;
    } cases[] = {{"0", 0}, {"8", 8}, {"9", 1}, {"-1", 1}, {"", 1}, {"x", 0}};
    for (const auto& c : cases) {
        WriteUserFile(QByteArray("[GUI]\r\nVIEWMODE=") + c.value + "\r\n");
        EXPECT_EQ(Loaded().viewMode, c.loaded) << c.value;
    }
}

TEST_F(Settings, LocaleDecidesUnitsAndDateOrderUntilTheyAreSet)
{
    const struct {
        const char* pattern;
        int dateFormat;
    } patterns[] = {{"dd/MM/yyyy", 2}, {"M/d/yyyy", 1}, {"yyyy-MM-dd", 0}, {"MM/dd/yy", 1},
                    {"d.M.yy", 2},     {"yy/MM/dd", 0},   {"", 0},           {"dd-MMM", 0}};
    // The mapping follows where the pattern puts its first field: day first gives 2, month first
    // gives 1, year first gives 0. An empty pattern and "dd-MMM" give 0.
    for (const auto& c : patterns)
        EXPECT_EQ(CInfoSetting::DateFormatFromShortDatePattern(QString::fromLatin1(c.pattern)), c.dateFormat) << c.pattern;

    const struct {
        QLocale locale;
        int useMile, dateFormat;
    } locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, 1},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 0, 2},
        {QLocale(QLocale::German, QLocale::Germany), 0, 2},
        {QLocale(QLocale::Swedish, QLocale::Sweden), 0, 0},
    };
    // With no user file, both values come from the current default locale.
    for (const auto& c : locales) {
        ScopedLocale locale(c.locale);
        const CInfoSetting s = Loaded();
        EXPECT_EQ(s.useMile, c.useMile) << c.locale.name().toStdString();
        EXPECT_EQ(s.dateFormat, c.dateFormat) << c.locale.name().toStdString();
    }
    // Once USEMILE and DATEFORMAT are stored, the locale no longer decides them, even under the US
    // locale.
    WriteUserFile("[GUI]\r\nUSEMILE=0\r\nDATEFORMAT=0\r\n");
    ScopedLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Loaded().useMile, 0);
    EXPECT_EQ(Loaded().dateFormat, 0);
}

TEST_F(Settings, NumbersUseAPointWhateverTheLocale)
{
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // If the system lacks this locale, setlocale returns null and leaves the C locale as it was.
    // The test still checks the same stored text.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when the system has it, the C library uses commas too
    WriteUserFile("[EDR]\r\nJUD_ACCELA=0.55\r\n");
    CInfoSetting s = Loaded();
    EXPECT_FLOAT_EQ(s.edr.judge[kJudAccel][0], 0.55f);
    ASSERT_TRUE(s.SaveEDRSettings());
    // The old numeric locale is restored before the checks, so later tests in this process are
    // unaffected.
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    EXPECT_EQ(platform::GetPrivateProfileString("EDR", "JUD_ACCELA", {}, UserFile()), QStringLiteral("0.55"));
    // Values this test never changed are also written with a point and two decimals.
    EXPECT_EQ(platform::GetPrivateProfileString("EDR", "JUD_STARTA", {}, UserFile()), QStringLiteral("0.40"));
    EXPECT_EQ(platform::GetPrivateProfileString("EDR", "JUD_ECODURATION_PD", {}, UserFile()), QStringLiteral("50.00"));
}

TEST_F(Settings, ViewerPasswordIsKeptOnlyAsAHash)
{
    CInfoSetting s = Loaded();
    ASSERT_TRUE(s.SaveViewerPassword(1234));
    const QString stored = platform::GetPrivateProfileString("GUI", "VIEWERPASSWD", {}, UserFile());
    // Only the salted hash string is stored, with no trace of the digits.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("1234")));
    EXPECT_TRUE(s.CheckViewerPassword(1234));
    EXPECT_FALSE(s.CheckViewerPassword(4321));
    // 999 and 10000 are refused, and the stored hash stays as it was.
    EXPECT_FALSE(s.SaveViewerPassword(999));
    EXPECT_FALSE(s.SaveViewerPassword(10000));
    EXPECT_TRUE(Loaded().CheckViewerPassword(1234)) << "a refused password leaves the old one";
    ASSERT_TRUE(s.SaveViewerPassword(1234));
    // Each save draws a new salt, so the same password gives a different stored string.
    EXPECT_NE(platform::GetPrivateProfileString("GUI", "VIEWERPASSWD", {}, UserFile()), stored) << "fresh salt";

    ASSERT_TRUE(s.ClearViewerPassword());
    EXPECT_FALSE(s.HasViewerPassword());
    EXPECT_FALSE(s.CheckViewerPassword(1234));
    // Clearing stores the text 0, which later loads mean no password.
    EXPECT_EQ(platform::GetPrivateProfileString("GUI", "VIEWERPASSWD", {}, UserFile()), QStringLiteral("0"));
    EXPECT_FALSE(Loaded().HasViewerPassword());

    // Numbers from older files (scrambled form) are not trusted as a password.
    for (const char* old : {"3724", "0", "-1", "pbkdf2-sha256$100000$short$AAAA"}) {
        WriteUserFile(QByteArray("[GUI]\r\nVIEWERPASSWD=") + old + "\r\n");
        EXPECT_FALSE(Loaded().HasViewerPassword()) << old;
    }
}

TEST_F(Settings, ScrambleConstantsComeFromTheSettingWhenTheyRoundTrip)
{
    // A missing or empty value and several malformed lists (too few fields, letters, a negative)
    // give the default constants. Two four-number lists are also refused, while lists with spaces
    // around the numbers are accepted.
    const struct {
        const char* value;
        int k, c, a, b;
    } cases[] = {
        {nullptr, 5, 7919, 81, 1600},   {"", 5, 7919, 81, 1600},          {"5,1000,4000,1000", 5, 1000, 4000, 1000},
        {" 2 , 10 , 0 , 5 ", 2, 10, 0, 5}, {"3,4321,29,1451", 5, 7919, 81, 1600}, {"7,0,0,0", 5, 7919, 81, 1600},
        {"3,4321,29", 5, 7919, 81, 1600}, {"a,b,c,d", 5, 7919, 81, 1600},   {"3,-1,4,1", 5, 7919, 81, 1600},
    };
    for (const auto& c : cases) {
        // When the value is null, an empty user file is written, so the key is absent.
        WriteUserFile(c.value ? QByteArray("[RunParam]\r\nPWSCRAMBLE=") + c.value + "\r\n" : QByteArray());
        const CInfoSetting s = Loaded();
        EXPECT_EQ((std::array<int, 4>{s.scramble.k, s.scramble.c, s.scramble.a, s.scramble.b}),
                  (std::array<int, 4>{c.k, c.c, c.a, c.b}))
            << (c.value ? c.value : "(absent)");
    }
}

TEST_F(Settings, WindowKeysWaitForANormalWindow)
{
    CInfoSetting s = Loaded();
    s.mapRect = {1, 1, 2, 2};
    s.gsensorRect = {3, 3, 4, 4};
    // With false, the save still succeeds and writes GSENSORCHECK, but leaves both rectangle keys
    // out.
    EXPECT_TRUE(s.SaveMapRect(false));
    EXPECT_TRUE(s.SaveGSensorRect(false));
    const QStringList keys = platform::GetPrivateProfileKeys("GUI", UserFile());
    EXPECT_FALSE(keys.contains(QStringLiteral("MAPRECT")));
    EXPECT_FALSE(keys.contains(QStringLiteral("GSENSORRECT")));
    EXPECT_TRUE(keys.contains(QStringLiteral("GSENSORCHECK")));
}

// Two panes exchanged: the stored positions of their channels swap. A stored order that does
// not name every position once was shown in channel order, and the exchange starts from that.
TEST_F(Settings, ChannelOrderExchangesTwoPositions)
{
    // A valid order has its two entries swapped. An order that repeats or overflows a position is
    // first reset to 0..8, so {0,0,2,...} with 1 and 2 gives {0,2,1,...}.
    const struct {
        const char* what;
        std::array<int, 9> before;
        int a, b;
        std::array<int, 9> after;
    } cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, 5, {0, 1, 5, 3, 4, 2, 6, 7, 8}},
        {"already exchanged", {8, 1, 2, 3, 4, 5, 6, 7, 0}, 0, 3, {3, 1, 2, 8, 4, 5, 6, 7, 0}},
        {"one channel with itself", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"a position used twice", {0, 0, 2, 3, 4, 5, 6, 7, 8}, 1, 2, {0, 2, 1, 3, 4, 5, 6, 7, 8}},
        {"a position out of range", {0, 1, 2, 3, 4, 5, 6, 7, 12}, 8, 0, {8, 1, 2, 3, 4, 5, 6, 7, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInfoSetting s = Loaded();
        s.paneOrder = c.before;
        // The exchange changes paneOrder in memory and on disk, and the reload checks the stored
        // copy.
        ASSERT_TRUE(s.SaveChannelOrder(c.a, c.b));
        EXPECT_EQ(s.paneOrder, c.after);
        CInfoSetting again = Loaded();
        EXPECT_EQ(again.paneOrder, c.after);
    }
}

// Opening a recording resets every pane's zoom, closing the frame saves its rectangle twice:
// a save that leaves the file's bytes as they are writes nothing, a changed value is written.
TEST_F(Settings, ASaveOfAnUnchangedValueWritesNothing)
{
    CInfoSetting s = Loaded();
    // The inode shows whether the file was replaced, and the modification time shows whether it
    // was touched. An equal triple means nothing was written.
    const auto identity = [this] {
        struct stat st{};
        EXPECT_EQ(::stat(QFile::encodeName(UserFile()).constData(), &st), 0);
        return std::array<long long, 3>{(long long)st.st_ino, (long long)st.st_mtim.tv_sec,
                                        (long long)st.st_mtim.tv_nsec};
    };
    // n goes from 1 to 9, so each writer's first save stores a value no earlier round used.
    int n = 0; // each round saves a value not saved before, then the same again
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"Zoom", [&] { return s.SaveZoom(3, {1 + n % 4, n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }},
        {"WindowRect", [&] { s.mainWindowRect = {10, 20, 800 + n, 600}; return s.SaveWindowRect(); }},
        {"MapRect", [&] { s.mapRect = {n, 0, 300, 200}; return s.SaveMapRect(true); }},
        {"GSensorRect", [&] { s.gsensorRect = {0, n, 300, 200}; return s.SaveGSensorRect(true); }},
        {"WindowVisibility", [&] { return s.SaveWindowVisibility(n % 2 == 0, n % 2 == 1); }},
        {"ViewMode", [&] { return s.SaveViewMode(1 + n % 8); }},
        {"Mirror", [&] { return s.SaveMirror(2, n % 2); }},
        {"Options", [&] { s.audioGain = n; return s.SaveOptions(); }},
        {"BackupFolder", [&] { return s.SaveBackupFolder(QStringLiteral("/b%1").arg(n)); }},
    };
    // This creates the file, so the first identity call can stat it.
    ASSERT_TRUE(s.SaveAudioChannel()); // the file exists from here on
    for (const auto& [name, save] : writers) {
        ++n;
        const auto old = identity();
        ASSERT_TRUE(save()) << name;
        const auto written = identity();
        // A changed value gives a new inode, which means the file was replaced, not edited in
        // place.
        EXPECT_NE(written[0], old[0]) << name << ": a changed value replaces the file";
        ASSERT_TRUE(save()) << name;
        EXPECT_EQ(identity(), written) << name << ": the same value again writes nothing";
    }
    // Each value is the one saved in its own round: zoom n = 1, width 802 - 10 = 792, map left 3,
    // audio gain 8, backup folder /b9.
    const CInfoSetting again = Loaded();
    EXPECT_EQ(again.zoom[3][1], 1);
    EXPECT_EQ(again.appWidth, 790 + 2);
    EXPECT_EQ(again.mapRect.left, 3);
    EXPECT_EQ(again.audioGain, 8);
    EXPECT_EQ(again.backupFolder, QStringLiteral("/b9"));
}

TEST_F(Settings, EveryWriterReportsAFailedWrite)
{
    CInfoSetting s = Loaded();
    // A directory where the file should be makes every rewrite fail, while the loaded object stays
    // usable.
    ASSERT_TRUE(QDir().mkpath(UserFile())); // a folder where the file should be: no rewrite can succeed
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"ViewMode", [&] { return s.SaveViewMode(2); }},
        {"AudioChannel", [&] { return s.SaveAudioChannel(); }},
        {"Mirror", [&] { return s.SaveMirror(0, 1); }},
        {"Zoom", [&] { return s.SaveZoom(0, {}); }},
        {"WindowRect", [&] { return s.SaveWindowRect(); }},
        {"MapRect", [&] { return s.SaveMapRect(true); }},
        {"GSensorRect", [&] { return s.SaveGSensorRect(true); }},
        {"WindowVisibility", [&] { return s.SaveWindowVisibility(true, true); }},
        {"Language", [&] { return s.SaveLanguage(); }},
        {"Options", [&] { return s.SaveOptions(); }},
        {"BackupFolder", [&] { return s.SaveBackupFolder(QStringLiteral("/b")); }},
        {"AviFolder", [&] { return s.SaveAviFolder(QStringLiteral("/a")); }},
        {"JpgFolder", [&] { return s.SaveJpgFolder(QStringLiteral("/j")); }},
        {"HddFolder", [&] { return s.SaveHddFolder(QStringLiteral("/h")); }},
        {"MetaFolder", [&] { return s.SaveMetaFolder(QStringLiteral("/m")); }},
        {"UploadForm", [&] { return s.SaveUploadForm(); }},
        {"Mosaic", [&] { return s.SaveMosaic(); }},
        {"DefaultLayout", [&] { return s.SaveDefaultLayout({}); }},
        {"EDR", [&] { return s.SaveEDRSettings(); }},
        {"ViewerPassword", [&] { return s.SaveViewerPassword(0); }},
        {"ChannelOrder", [&] { return s.SaveChannelOrder(2, 5); }},
    };
    for (const auto& [name, write] : writers)
        EXPECT_FALSE(write()) << name;
    // There are 8 mirror channels and 9 panes, so index 8 for a mirror and 9 for a zoom or pane
    // are out of range and refused.
    EXPECT_FALSE(s.SaveMirror(8, 1)) << "channel out of range";
    EXPECT_FALSE(s.SaveZoom(9, {})) << "channel out of range";
    EXPECT_FALSE(s.SaveChannelOrder(0, 9)) << "channel out of range";

    // With empty documents and app data roots there is no user file: Load keeps the defaults,
    // leaves the folders empty, and every save fails.
    CInfoSetting nowhere({m_dir.File(QStringLiteral("program")), QString(), QString()});
    nowhere.Load();
    EXPECT_TRUE(nowhere.userFile.isEmpty());
    EXPECT_EQ(nowhere.audioGain, 10);
    EXPECT_EQ(nowhere.saveAviFolder, QString()) << "no documents folder: no relative default";
    EXPECT_FALSE(nowhere.SaveOptions());
}

} // namespace
