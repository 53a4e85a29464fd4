// The System page's model: section SYSTEM with the daylight-saving rules and the zone offset,
// the sections SYSLOG and CONFIG, the "PC time" button, the speed-unit push, and the companion
// files time.ini, vehicleid.ini and sdid.ini.
#include "PageTestSupport.h"
#include "common/card/config/CSystemPageModel.h"
#include "common/card/config/CSystemTimeZoneSource.h"
#include "common/card/config/IdentityFile.h"
#include "common/card/config/LocalTimeValue.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixed clock for every model. Its 789 milliseconds are dropped by the pickers, which show
// 04:05:06.
const QDateTime kNow(QDate(2020, 2, 3), QTime(4, 5, 6, 789));

// zones and speed are declared before model, so both exist when the model's constructor receives
// zones and when the sink is set.
struct SystemPage {
    explicit SystemPage(int vendor = 0, int language = 0) : model(vendor, language, zones, [] { return kNow; })
    {
        // Set before any load, so the push that LoadConfig makes is recorded.
        model.SetSpeedUnitSink(&speed);
    }
    pagetest::FakeZones zones;
    pagetest::FakeSpeedSink speed;
    CSystemPageModel model;
};

QString SelectedText(const ConfigList& l)
{
    return l.selected >= 0 ? l.items[l.selected].text : QStringLiteral("<none>");
}

// month.week.weekday.hour as the lists show them
QString RuleShown(const CSystemPageModel::DstRule& r)
{
    // Shows the list data without padding: the file's "03" appears as "3".
    return QStringLiteral("%1.%2.%3.%4").arg(r.month.Data()).arg(r.week.Data()).arg(r.weekday.Data()).arg(r.hour.Data());
}

// With no setting.ini, the load gives every default and pushes speed unit 0. The save writes each
// listed key. No companion file is created while manual time is off and both ids are empty.
TEST(SystemPage, MissingSectionGivesTheDefaultsAndWritesThem)
{
    const pagetest::ConfigFolder folder;
    SystemPage p;
    p.model.LoadConfig(folder.Setting());
    const CSystemPageModel& m = p.model;
    EXPECT_FALSE(m.dst.checked);
    EXPECT_FALSE(m.dstLabels.enabled);
    EXPECT_FALSE(m.dstRules[0].hour.enabled);
    EXPECT_EQ(RuleShown(m.dstRules[0]), "1.1.0.0");
    EXPECT_EQ(RuleShown(m.dstRules[1]), "1.1.0.0");
    EXPECT_EQ(SelectedText(m.zoneHours), "0");
    EXPECT_EQ(SelectedText(m.zoneMinutes), "00");
    EXPECT_EQ(SelectedText(m.gpsTime), "BOOTON");
    EXPECT_EQ(m.speedUnit.Data(), 0);
    EXPECT_TRUE(m.autoFormat.checked);
    EXPECT_EQ(p.speed.units, QList<int>{0});

    ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
    const struct {
        const char *section, *key, *value;
    } written[] = {{"SYSTEM", "DST_ENABLE", "0"},    {"SYSTEM", "DST_START", "01.01.00.00"},
                   {"SYSTEM", "DST_END", "01.01.00.00"}, {"SYSTEM", "TIME_OFFSET", "0"},
                   {"SYSTEM", "GPSTIMESYNC", "1"},   {"SYSTEM", "GPSTIMESYNCVAL", "0"},
                   {"SYSTEM", "PRESENT_SPEED_UNIT", "0"}, {"SYSTEM", "FORMAT_DISABLE", "1"},
                   {"SYSTEM", "AUTOFORMAT", "1"},    {"SYSTEM", "TEMP_CTRL_1", "74"},
                   {"SYSTEM", "TEMP_CTRL_2", "69"},  {"SYSTEM", "TEMP_CTRL_3", "88"},
                   {"SYSTEM", "VENDOR_OPTION", "4200"}, {"SYSLOG", "SYSLOG_FILE", ""},
                   {"CONFIG", "CONFIG_STORE_ENABLE", "1"}, {"CONFIG", "CONFIG_SD_DELETE", "1"},
                   {"CONFIG", "CONFIG_NAND_RESET", "0"}};
    for (const auto& w : written)
        EXPECT_EQ(folder.Value(QLatin1String(w.section), QLatin1String(w.key)), QLatin1String(w.value)) << w.key;
    for (const char* name : {"time.ini", "vehicleid.ini", "sdid.ini"})
        EXPECT_FALSE(QFile::exists(folder.File(QLatin1String(name)))) << name;
}

TEST(SystemPage, StoredValuesShowAndAreWrittenByTheRules)
{
    using Check = std::function<void(const CSystemPageModel&)>;
    // One SYSTEM key stored alone, the language, a check of what the load shows, and the value the
    // save must write.
    const struct Case {
        const char* key;
        const char* stored;
        int language;
        Check shown;
        const char* section;
        const char* written;
    } cases[] = {
        {"DST_START", "03.05.00.02", 0, [](const CSystemPageModel& m) { EXPECT_EQ(RuleShown(m.dstRules[0]), "3.5.0.2"); },
         "SYSTEM", "03.05.00.02"},
        {"DST_END", "10.05.06.03", 0,
         [](const CSystemPageModel& m) {
             // Weekday 6 shows as the SATURDAYL item.
             EXPECT_EQ(RuleShown(m.dstRules[1]), "10.5.6.3");
             EXPECT_EQ(SelectedText(m.dstRules[1].weekday), "SATURDAYL");
         },
         "SYSTEM", "10.05.06.03"},
        {"DST_START", "13.x.9", 0, [](const CSystemPageModel& m) { EXPECT_EQ(RuleShown(m.dstRules[0]), "1.1.0.0"); },
         "SYSTEM", "01.01.00.00"},
        {"TIME_OFFSET", "-570", 0,
         [](const CSystemPageModel& m) {
             // -570 minutes is -9 h 30 m. The hour list keeps the sign and the minute list shows
             // 30; the save rebuilds -570.
             EXPECT_EQ(SelectedText(m.zoneHours), "-9");
             EXPECT_EQ(SelectedText(m.zoneMinutes), "30");
         },
         "SYSTEM", "-570"},
        {"TIME_OFFSET", "330", 0,
         [](const CSystemPageModel& m) {
             EXPECT_EQ(SelectedText(m.zoneHours), "+5");
             EXPECT_EQ(SelectedText(m.zoneMinutes), "30");
         },
         "SYSTEM", "330"},
        // No negative zero hour.
        {"TIME_OFFSET", "-30", 0,
         [](const CSystemPageModel& m) {
             // Under one hour the hour is "0", so the save rebuilt from the lists writes 30
             // instead of -30.
             EXPECT_EQ(SelectedText(m.zoneHours), "0");
             EXPECT_EQ(SelectedText(m.zoneMinutes), "30");
         },
         "SYSTEM", "30"},
        {"TIME_OFFSET", "15", 0,
         [](const CSystemPageModel& m) {
             // 15 has no minute item, so 00 is chosen and the save writes 0.
             EXPECT_EQ(SelectedText(m.zoneHours), "0");
             EXPECT_EQ(SelectedText(m.zoneMinutes), "00");
         },
         "SYSTEM", "0"},
        // Hours the list cannot show: nothing selected, and the value is kept.
        {"TIME_OFFSET", "840", 0, [](const CSystemPageModel& m) { EXPECT_EQ(m.zoneHours.selected, -1); }, "SYSTEM", "840"},
        {"TIME_OFFSET", "-780", 0, [](const CSystemPageModel& m) { EXPECT_EQ(m.zoneHours.selected, -1); }, "SYSTEM",
         "-780"},
        {"GPSTIMESYNCVAL", "25", 0, [](const CSystemPageModel& m) { EXPECT_EQ(m.gpsTime.selected, 0); }, "SYSTEM", "0"},
        {"GPSTIMESYNCVAL", "13", 0, [](const CSystemPageModel& m) { EXPECT_EQ(SelectedText(m.gpsTime), "1 PMDAILY"); },
         "SYSTEM", "13"},
        {"GPSTIMESYNCVAL", "13", 1, [](const CSystemPageModel& m) { EXPECT_EQ(SelectedText(m.gpsTime), "13 HOUR"); },
         "SYSTEM", "13"},
        {"GPSTIMESYNC", "0", 0, [](const CSystemPageModel& m) { EXPECT_FALSE(m.gpsTimeSync.checked); }, "SYSTEM", "1"},
        {"FORMAT_DISABLE", "0", 0, [](const CSystemPageModel& m) { EXPECT_TRUE(m.sdFormat.checked); }, "SYSTEM", "1"},
        {"AUTOFORMAT", "0", 0, [](const CSystemPageModel& m) { EXPECT_FALSE(m.autoFormat.checked); }, "SYSTEM", "0"},
        {"TEMP_CTRL_2", "-7", 0, [](const CSystemPageModel& m) { EXPECT_EQ(m.tempCtrl2, -7); }, "SYSTEM", "-7"},
        {"PRESENT_SPEED_UNIT", "4", 0, [](const CSystemPageModel& m) { EXPECT_EQ(m.speedUnit.selected, 0); }, "SYSTEM",
         "0"},
    };
    // Each case gets its own folder and model, so no value carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        const pagetest::ConfigFolder folder;
        folder.Write({QStringLiteral("[SYSTEM]"), QStringLiteral("%1=%2").arg(QLatin1String(c.key), QLatin1String(c.stored))});
        SystemPage p(0, c.language);
        p.model.LoadConfig(folder.Setting());
        c.shown(p.model);
        ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
        EXPECT_EQ(folder.Value(QLatin1String(c.section), QLatin1String(c.key)), QLatin1String(c.written));
    }
}

// An offset whose hour has no item is kept as loaded. Choosing an hour replaces it: index 25 gives
// 13 * 60 = 780.
TEST(SystemPage, KeptOffsetGivesWayToAChosenZone)
{
    const pagetest::ConfigFolder folder;
    folder.Write({QStringLiteral("[SYSTEM]"), QStringLiteral("TIME_OFFSET=840")});
    SystemPage p;
    p.model.LoadConfig(folder.Setting());
    p.model.zoneHours.selected = 25; // "+13"
    EXPECT_EQ(p.model.TimeOffset(), 780);

    // The next load of an ordinary offset forgets the kept one.
    folder.Write({QStringLiteral("[SYSTEM]"), QStringLiteral("TIME_OFFSET=60")});
    // Reloading an offset whose hours the list shows drops the kept 840.
    p.model.LoadConfig(folder.Setting());
    EXPECT_EQ(p.model.TimeOffset(), 60);
}

// The save writes SYSLOG_FILE empty and the CONFIG keys as 1 and 0, whatever the file holds.
// VENDOR_OPTION comes from the vendor: 0, 11 and 22 give 4200, 4100 and 4000, and vendor 5 gives
// 0. Each pass saves over the same file before the next pass loads it.
TEST(SystemPage, CarriedAndFixedKeysOfAFullFile)
{
    const pagetest::ConfigFolder folder;
    folder.Write({QStringLiteral("[SYSLOG]"), QStringLiteral("SYSLOG_FILE=/var/log/dvr"), QStringLiteral("[CONFIG]"),
                  QStringLiteral("CONFIG_STORE_ENABLE=0"), QStringLiteral("CONFIG_NAND_RESET=1")});
    for (const auto& [vendor, option] : {std::pair{0, "4200"}, std::pair{11, "4100"}, std::pair{22, "4000"}, std::pair{5, "0"}}) {
        SystemPage p(vendor);
        p.model.LoadConfig(folder.Setting());
        ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
        EXPECT_EQ(folder.Value("SYSTEM", "VENDOR_OPTION"), QLatin1String(option)) << vendor;
        EXPECT_EQ(folder.Value("SYSLOG", "SYSLOG_FILE"), "");
        EXPECT_EQ(folder.Value("CONFIG", "CONFIG_STORE_ENABLE"), "1");
        EXPECT_EQ(folder.Value("CONFIG", "CONFIG_NAND_RESET"), "0");
    }
}

// The load pushes 1 (MPH) and the change pushes 0, in that order.
TEST(SystemPage, SpeedUnitIsPushedOnLoadAndOnChange)
{
    const pagetest::ConfigFolder folder;
    folder.Write({QStringLiteral("[SYSTEM]"), QStringLiteral("PRESENT_SPEED_UNIT=1")});
    SystemPage p;
    p.model.LoadConfig(folder.Setting());
    EXPECT_EQ(SelectedText(p.model.speedUnit), "MPH");
    p.model.OnSpeedUnitChanged(0);
    EXPECT_EQ(p.speed.units, (QList<int>{1, 0}));
}

// The "PC time" button from the zone rules the computer reports.
TEST(SystemPage, PcTimeSyncCopiesTheZone)
{
    // Month 9, week 1, weekday 6 at 23:59:59.999: a change at the very end of that day.
    const ZoneTransitionRule lastDayEnd{9, 1, 6, 23, 59, 59, 999};
    const struct Case {
        const char* what;
        ZoneRules zone;
        const char *hours, *minutes;
        bool dst;
        const char *start, *end;
    } cases[] = {
        {"Central Europe", {-60, {10, 5, 0, 3, 0, 0, 0}, {3, 5, 0, 2, 0, 0, 0}}, "+1", "00", true, "3.5.0.2", "10.5.0.3"},
        // A change at 23:59:59.999 is one at midnight: next weekday, and hour 24 falls back to 0.
        {"change at the end of a day", {240, {4, 1, 6, 23, 59, 59, 999}, lastDayEnd}, "-4", "00", true, "9.1.0.0", "4.1.0.0"},
        // The test looks at minute, second and millisecond only.
        {"other hours and milliseconds", {240, {4, 1, 6, 23, 59, 59, 0}, {9, 1, 6, 22, 59, 59, 999}}, "-4", "00", true,
         "9.1.0.23", "4.1.6.23"},
        {"India, no daylight saving", {-330, {}, {}}, "+5", "30", false, "2.3.4.5", "6.2.1.0"},
        {"Newfoundland", {210, {11, 1, 0, 2, 0, 0, 0}, {3, 2, 0, 2, 0, 0, 0}}, "-3", "30", true, "3.2.0.2", "11.1.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pagetest::ConfigFolder folder;
        folder.Write({QStringLiteral("[SYSTEM]"), QStringLiteral("DST_ENABLE=1"), QStringLiteral("DST_START=02.03.04.05"),
                      QStringLiteral("DST_END=06.02.01.00"), QStringLiteral("GPSTIMESYNCVAL=7")});
        SystemPage p;
        p.model.LoadConfig(folder.Setting());
        // The rules are set after the load and before the button, so OnPcTimeSync reads them.
        p.zones.rules = c.zone;
        p.model.OnPcTimeSync();
        EXPECT_EQ(SelectedText(p.model.zoneHours), c.hours);
        EXPECT_EQ(SelectedText(p.model.zoneMinutes), c.minutes);
        EXPECT_EQ(p.model.dst.checked, c.dst);
        // The rule lists are enabled exactly when daylight saving is checked.
        EXPECT_EQ(p.model.dstRules[0].month.enabled, c.dst);
        EXPECT_EQ(RuleShown(p.model.dstRules[0]), c.start);
        EXPECT_EQ(RuleShown(p.model.dstRules[1]), c.end);
        EXPECT_EQ(p.model.gpsTime.Data(), 7); // nothing else changes
        EXPECT_FALSE(p.model.manualTime.checked);
    }
}

// A zone source built for one zone and year gives the bias in minutes that local time adds to
// reach UTC, plus both changes. Berlin's change on the last Sunday of March comes out as week 5.
TEST(SystemPage, QtZonesGiveTheYearsRules)
{
    const struct Case {
        const char* zone;
        int bias;
        ZoneTransitionRule daylight, standard;
    } cases[] = {
        {"Europe/Berlin", -60, {3, 5, 0, 2, 0, 0, 0}, {10, 5, 0, 3, 0, 0, 0}},
        {"Australia/Sydney", -600, {10, 1, 0, 2, 0, 0, 0}, {4, 1, 0, 3, 0, 0, 0}},
        {"America/New_York", 300, {3, 2, 0, 2, 0, 0, 0}, {11, 1, 0, 2, 0, 0, 0}},
        {"Asia/Kolkata", -330, {}, {}},
    };
    const auto same = [](const ZoneTransitionRule& a, const ZoneTransitionRule& b) {
        return a.month == b.month && a.week == b.week && a.weekday == b.weekday && a.hour == b.hour && a.minute == b.minute
               && a.second == b.second && a.millisecond == b.millisecond;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone(c.zone);
        // GTEST_SKIP returns from the whole test, so zones after a missing one are not checked
        // either.
        if (!zone.isValid())
            GTEST_SKIP() << "the time zone data has no " << c.zone;
        // India has no daylight saving, so both rules stay value-initialized.
        const ZoneRules r = CSystemTimeZoneSource(zone, 2025).CurrentZone();
        EXPECT_EQ(r.bias, c.bias);
        EXPECT_TRUE(same(r.daylight, c.daylight)) << r.daylight.month << "." << r.daylight.week << "." << r.daylight.hour;
        EXPECT_TRUE(same(r.standard, c.standard)) << r.standard.month << "." << r.standard.week << "." << r.standard.hour;
    }
}

// With no time.ini, manual time is off and both pickers are disabled, showing kNow's date and time
// without milliseconds.
TEST(SystemPage, ManualTimeFile)
{
    const pagetest::ConfigFolder folder;
    SystemPage p;
    p.model.LoadConfig(folder.Setting());
    EXPECT_FALSE(p.model.manualTime.checked);
    EXPECT_FALSE(p.model.datePicker.enabled);
    EXPECT_FALSE(p.model.timePicker.enabled);
    EXPECT_EQ(p.model.timePicker.value, QDateTime(kNow.date(), QTime(4, 5, 6)));

    p.model.OnManualTimeClicked(true);
    EXPECT_TRUE(p.model.datePicker.enabled);
    // The save takes the date from the date picker and the time from the time picker. It writes
    // them as one LOCALTIME value under [SET], with CRLF line ends.
    p.model.datePicker.value = QDateTime(QDate(2015, 12, 31), QTime(1, 2, 3));
    p.model.timePicker.value = QDateTime(QDate(2001, 1, 1), QTime(23, 59, 58));
    ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
    EXPECT_EQ(testenv::ReadAll(folder.File("time.ini")), QByteArray("[SET]\r\nLOCALTIME=2015.12.31;23:59:58\r\n"));

    SystemPage again;
    again.model.LoadConfig(folder.Setting());
    EXPECT_TRUE(again.model.manualTime.checked);
    EXPECT_TRUE(again.model.timePicker.enabled);
    // On reload, the date picker holds the combined value.
    EXPECT_EQ(again.model.datePicker.value, QDateTime(QDate(2015, 12, 31), QTime(23, 59, 58)));

    // Turning manual time off makes the save delete time.ini.
    again.model.OnManualTimeClicked(false);
    ASSERT_TRUE(again.model.SaveConfig(folder.Setting()));
    EXPECT_FALSE(QFile::exists(folder.File("time.ini")));
}

// The file being present checks manual time even when it is empty or cannot be parsed. A value
// that cannot be parsed leaves the pickers at the time of the first load.
TEST(SystemPage, ManualTimeTheRecorderWrote)
{
    const struct {
        const char* content;
        QDateTime shown;
    } cases[] = {
        {"[SET]\r\nLOCALTIME=2016.05.03;14:20:00\r\n", QDateTime(QDate(2016, 5, 3), QTime(14, 20))},
        // A value the pickers cannot show leaves them as they were (the current time).
        {"[SET]\r\nLOCALTIME=2016.13.40;25:00:00\r\n", QDateTime(kNow.date(), QTime(4, 5, 6))},
        {"", QDateTime(kNow.date(), QTime(4, 5, 6))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const pagetest::ConfigFolder folder;
        SystemPage p;
        // The first load runs without time.ini so the pickers hold the current time before the
        // file appears.
        p.model.LoadConfig(folder.Setting()); // the pickers show the current time
        ASSERT_TRUE(testenv::WriteAll(folder.File("time.ini"), c.content));
        p.model.LoadConfig(folder.Setting());
        EXPECT_TRUE(p.model.manualTime.checked);
        EXPECT_TRUE(p.model.datePicker.enabled);
        EXPECT_EQ(p.model.datePicker.value, c.shown);
    }
}

// Identity files are UTF-16LE with an optional FF FE mark. An odd trailing byte is dropped, and
// reading stops at the first zero unit. The 600-byte case expects 254 units after the mark, 255
// units in all, each unit being a pair of 'a' bytes.
TEST(SystemPage, IdentityFileBytes)
{
    const QByteArray bom("\xFF\xFE", 2);
    const QString forty = QStringLiteral("VEHICLE-0123456789-ABCDEFGHIJ-\u00e4\u00f6\u00fc\u4e2d\u6587-xyz!");
    // Must be 40 UTF-16 units so that the 80-byte slice in the cases holds exactly this text.
    ASSERT_EQ(forty.size(), 40);
    const struct Case {
        const char* what;
        QByteArray file;
        QString text;
    } cases[] = {
        {"with the mark", bom + QByteArray("A\0B\0C\0", 6), QStringLiteral("ABC")},
        {"without the mark", QByteArray("A\0B\0", 4), QStringLiteral("AB")},
        {"odd trailing byte", QByteArray("A\0B", 3), QStringLiteral("AB")},
        {"ends at a zero unit", bom + QByteArray("A\0\0\0B\0", 6), QStringLiteral("A")},
        {"40 characters", bom + QByteArray(reinterpret_cast<const char*>(forty.utf16()), 80), forty},
        {"empty file", QByteArray(), QString()},
        {"600 bytes: 255 units with the mark", bom + QByteArray(598, 'a'), QString(254, QChar(0x6161))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pagetest::ConfigFolder folder;
        ASSERT_TRUE(testenv::WriteAll(folder.File("sdid.ini"), c.file));
        EXPECT_EQ(ReadIdentityFile(folder.File("sdid.ini")), std::optional<QString>(c.text));
    }

    const pagetest::ConfigFolder folder;
    // A missing file gives nullopt, while an empty file gives an empty string.
    EXPECT_EQ(ReadIdentityFile(folder.File("sdid.ini")), std::nullopt);
    ASSERT_TRUE(WriteIdentityFile(folder.File("sdid.ini"), QStringLiteral("ABC")));
    // Writing puts the mark first and adds no terminator: 2 + 6 bytes for "ABC", and 2 + 80 = 82
    // for the forty characters.
    EXPECT_EQ(testenv::ReadAll(folder.File("sdid.ini")), QByteArray("\xFF\xFE" "A\0B\0C\0", 8));
    ASSERT_TRUE(WriteIdentityFile(folder.File("sdid.ini"), forty));
    EXPECT_EQ(ReadIdentityFile(folder.File("sdid.ini")), std::optional<QString>(forty));
    EXPECT_EQ(QFileInfo(folder.File("sdid.ini")).size(), 82);
}

// With no vehicleid.ini in config, the vehicle id is read from device_info, a sibling of the
// config folder. The driver id comes from config/sdid.ini.
TEST(SystemPage, IdentityFilesBesideTheSettings)
{
    const pagetest::ConfigFolder folder;
    // Only the recorder's copy of the vehicle id, in device_info beside config.
    const QString deviceInfo = QFileInfo(QFileInfo(folder.Setting()).path()).path() + QStringLiteral("/device_info");
    ASSERT_TRUE(QDir().mkpath(deviceInfo));
    ASSERT_TRUE(WriteIdentityFile(deviceInfo + QStringLiteral("/vehicleid.ini"), QStringLiteral("B-RL 2024")));
    ASSERT_TRUE(WriteIdentityFile(folder.File("sdid.ini"), QStringLiteral("K. M\u00fcller")));

    SystemPage p;
    p.model.LoadConfig(folder.Setting());
    EXPECT_EQ(p.model.vehicleId.text, "B-RL 2024");
    EXPECT_EQ(p.model.driverId.text, QStringLiteral("K. M\u00fcller"));

    // The save writes the vehicle id into config and deletes sdid.ini because the driver id is
    // empty. It leaves the device_info copy in place.
    p.model.driverId.text.clear();
    ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
    EXPECT_EQ(ReadIdentityFile(folder.File("vehicleid.ini")), std::optional<QString>(QStringLiteral("B-RL 2024")));
    EXPECT_FALSE(QFile::exists(folder.File("sdid.ini")));
    EXPECT_TRUE(QFile::exists(deviceInfo + QStringLiteral("/vehicleid.ini")));
}

TEST(SystemPage, CompanionThatCannotBeWrittenFailsTheSave)
{
    // A non-empty folder occupies each companion's path, so it can be neither written nor deleted.
    // The vehicle id forces a write of vehicleid.ini. Manual time is on only in the time.ini case,
    // so that file must be written. The empty driver id forces a delete of sdid.ini. Each case
    // must make the save fail.
    for (const char* blocked : {"time.ini", "sdid.ini", "vehicleid.ini"}) {
        SCOPED_TRACE(blocked);
        const pagetest::ConfigFolder folder;
        // A folder with a file in it where the companion should be: neither written nor deleted.
        ASSERT_TRUE(QDir().mkpath(folder.File(QLatin1String(blocked))));
        ASSERT_TRUE(testenv::WriteAll(folder.File(QLatin1String(blocked)) + QStringLiteral("/keep"), "x"));
        SystemPage p;
        p.model.LoadConfig(folder.Setting());
        p.model.vehicleId.text = QStringLiteral("V1");
        p.model.OnManualTimeClicked(QLatin1String(blocked) == QLatin1String("time.ini"));
        EXPECT_FALSE(p.model.SaveConfig(folder.Setting()));
    }
}

// Fields run year, month, day of week, day, hour, minute, second, millisecond. The parse fills
// year through second and zeroes day of week and milliseconds. Parts that are missing stay 0, and
// empty text gives all zeros.
TEST(LocalTimeValue, ParseLocalTime)
{
    SYSTEMTIME t;
    t.wDayOfWeek = 3;
    t.wMilliseconds = 9;
    ParseLocalTime(t, QStringLiteral("2015.03.07;09:05:01"));
    EXPECT_EQ(t, (SYSTEMTIME{2015, 3, 0, 7, 9, 5, 1, 0}));
    ParseLocalTime(t, QString());
    EXPECT_EQ(t, SYSTEMTIME{});
    ParseLocalTime(t, QStringLiteral("2016.05"));
    EXPECT_EQ(t, (SYSTEMTIME{2016, 5, 0, 0, 0, 0, 0, 0}));
}

// Returns the text before the separator and leaves the rest. Leading separators are skipped unless
// keepLeading is set, in which case the token is empty and one separator is consumed. An empty
// separator splits "a,b" at the comma. Text without the separator becomes the token with nothing
// left.
TEST(LocalTimeValue, GetNextToken)
{
    const struct {
        const char *source, *separator;
        bool keepLeading;
        const char *token, *rest;
    } cases[] = {
        {"2015.03", ".", false, "2015", "03"},
        {"..7.8", ".", false, "7", "8"},
        {"..7.8", ".", true, "", ".7.8"},
        {"a,b", "", false, "a", "b"},
        {"abc", ";", false, "abc", ""},
        {"a::b", "::", false, "a", "b"},
    };
    for (const auto& c : cases) {
        QString source = QLatin1String(c.source);
        // Starts as "old" so each case shows the token is overwritten.
        QString token = QStringLiteral("old");
        GetNextToken(token, source, QLatin1String(c.separator), c.keepLeading);
        EXPECT_EQ(token, QLatin1String(c.token)) << c.source;
        EXPECT_EQ(source, QLatin1String(c.rest)) << c.source;
    }
}

} // namespace
