// The Event page's model: section EVENT, the speed unit, the power type, the alarm inputs and
// the escaped titles.
#include "PageTestSupport.h"
#include "common/core/UnicodeEscape.h"
#include "common/card/config/CEventPageModel.h"

#include <gtest/gtest.h>

namespace {

using pagetest::ConfigFolder;

// Builds one loaded page per test: the lines go under a lone [EVENT] header in a fresh folder, and
// the speed unit is set before LoadConfig so the load runs with that unit already in force. An
// empty list gives a file that has the section but no keys.
struct LoadedEvent {
    explicit LoadedEvent(const QStringList& eventLines, int unit = 0)
    {
        folder.Write(QStringList{QStringLiteral("[EVENT]")} + eventLines);
        model.SetSpeedUnit(unit); // the unit of the previous load
        model.LoadConfig(folder.Setting());
    }
    // Saves the whole model into the same setting.ini, then reads back one EVENT key. The save
    // result is only checked with EXPECT, so a failed save is reported in the calling test and the
    // key is still read.
    QString Saved(const char* key)
    {
        EXPECT_TRUE(model.SaveConfig(folder.Setting()));
        return folder.Value(QStringLiteral("EVENT"), QLatin1String(key));
    }
    // Declared before the model, so the model is destroyed first and the folder's file outlives
    // every save.
    ConfigFolder folder;
    CEventPageModel model;
};

// The section exists but holds no keys, so every control must fall back to its default. That
// includes the hidden maximum time, whose data is still 1.
TEST(EventPage, MissingSectionGivesTheDefaults)
{
    LoadedEvent e({});
    const CEventPageModel& m = e.model;
    EXPECT_TRUE(m.gSensor.record.checked);
    EXPECT_TRUE(m.recordButton.beep.checked);
    EXPECT_EQ(m.gSensor.alarmOut.selected, 0);
    EXPECT_FALSE(m.speed[0].record.checked);
    EXPECT_EQ(m.speed[0].limit.text, QStringLiteral("100"));
    EXPECT_EQ(m.speed[1].limit.text, QStringLiteral("120"));
    EXPECT_EQ(m.speed[1].maxTime.Data(), 1);
    EXPECT_FALSE(m.speed[1].maxTime.shown);
    EXPECT_FALSE(m.speed[0].send.shown);
    EXPECT_EQ(m.speed[0].unitLabel.text, QStringLiteral("KMPH OVER"));
    // An unchecked enable box leaves its own box usable but greys out the record, title and
    // alarm-out controls. AlarmInputEnableBoxes shows them coming back through OnAlarmInputEnable.
    for (const CEventPageModel::AlarmInput& a : m.alarmIn) {
        EXPECT_FALSE(a.enable.checked);
        EXPECT_TRUE(a.enable.enabled);
        EXPECT_FALSE(a.record.enabled);
        EXPECT_FALSE(a.title.enabled);
        EXPECT_FALSE(a.alarmOut.enabled);
        EXPECT_TRUE(a.beep.checked);
        EXPECT_EQ(a.type.Data(), 0);
    }
    EXPECT_EQ(m.alarmIn[0].title.text, QStringLiteral("Alarm1"));
    EXPECT_EQ(m.alarmIn[1].title.text, QStringLiteral("Alarm2"));
    EXPECT_EQ(m.alarmIn[1].type.items[0].text, QStringLiteral("N-O"));
    EXPECT_EQ(m.alarmOutTitle.text, QStringLiteral("AlarmOut1"));
}

// The figures follow from 1 mile = 1.609344 km, rounded to the nearest whole number: 100 gives
// 62.1, shown as 62, and 120 gives 74.6, shown as 75. Rounding down would give 74, so the 120 case
// pins the rounding.
TEST(EventPage, SpeedLimitsSurviveTripsThroughMph)
{
    struct Case {
        int kmh;
        const char* mph;
    } cases[] = {{100, "62"}, {120, "75"}, {0, "0"}, {1, "1"}, {250, "155"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        // LoadedEvent while mph is shown.
        LoadedEvent inMph({QStringLiteral("SPEED_GPS1=%1").arg(c.kmh)}, 1);
        EXPECT_EQ(inMph.model.speed[0].limit.text, QLatin1String(c.mph));
        EXPECT_EQ(inMph.model.speed[0].unitLabel.text, QStringLiteral("MPH OVER"));
        // The stored km/h must come back exactly. Converting the shown 75 back would give 120.7,
        // saved as 121, so an unedited field has to keep the loaded value.
        EXPECT_EQ(inMph.Saved("SPEED_GPS1"), QString::number(c.kmh));
        inMph.model.SetSpeedUnit(0);
        EXPECT_EQ(inMph.model.speed[0].limit.text, QString::number(c.kmh));

        // Switched by the System page, there and back, twice.
        LoadedEvent e({QStringLiteral("SPEED_GPS2=%1").arg(c.kmh)});
        // Two rounds catch drift across repeated trips. Setting mph a second time must not convert
        // 62 again into a smaller number.
        for (int round = 0; round < 2; ++round) {
            e.model.SetSpeedUnit(1);
            EXPECT_EQ(e.model.speed[1].limit.text, QLatin1String(c.mph));
            e.model.SetSpeedUnit(1); // the unit already in force changes nothing
            EXPECT_EQ(e.model.speed[1].limit.text, QLatin1String(c.mph));
            e.model.SetSpeedUnit(0);
            EXPECT_EQ(e.model.speed[1].limit.text, QString::number(c.kmh));
        }
    }
}

// An edited field is converted from its text, and the fraction counts. "62.5" mph is 100.6 km/h,
// written as 101, while 62 alone would give 100. Empty or non-numeric text is written as 0 in
// either unit.
TEST(EventPage, EditedSpeedFieldsConvert)
{
    struct Case {
        int unit;
        const char* typed;
        const char* written;
    } cases[] = {{1, "80", "129"}, {1, "", "0"}, {1, "62.5", "101"}, {0, "", "0"}, {0, "95", "95"}, {0, "abc", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " '" + c.typed + "'");
        LoadedEvent e({}, c.unit);
        e.model.speed[0].limit.text = QLatin1String(c.typed);
        EXPECT_EQ(e.Saved("SPEED_GPS1"), QLatin1String(c.written));
    }

    // An edit in mph converts back to km/h from what was typed.
    LoadedEvent e({}, 1);
    e.model.speed[0].limit.text = QStringLiteral("80");
    e.model.SetSpeedUnit(0);
    EXPECT_EQ(e.model.speed[0].limit.text, QStringLiteral("129"));
    // An edit in km/h is what the next trip starts from.
    e.model.speed[0].limit.text = QStringLiteral("130");
    e.model.SetSpeedUnit(1);
    EXPECT_EQ(e.model.speed[0].limit.text, QStringLiteral("81"));
    e.model.SetSpeedUnit(0);
    EXPECT_EQ(e.model.speed[0].limit.text, QStringLiteral("130"));
    // A unit number the file should not hold is km/h, for the label and the limits alike.
    e.model.SetSpeedUnit(1);
    // An unknown unit counts as km/h. Coming from mph, the limit therefore returns to its km/h
    // text, not to a second conversion.
    e.model.SetSpeedUnit(2);
    EXPECT_EQ(e.model.SpeedUnit(), 0);
    EXPECT_EQ(e.model.speed[0].limit.text, QStringLiteral("130"));
    EXPECT_EQ(e.model.speed[0].unitLabel.text, QStringLiteral("KMPH OVER"));
}

// A stored value that matches no list item selects item 0 and is saved as 0, not kept. The
// G-sensor key and the alarm input key behave the same way. 43201 and 60 do match items, at
// indexes 9 and 8, and are written back unchanged.
TEST(EventPage, AlarmOutValuesWithoutAnItemBecomeNoActivity)
{
    struct Case {
        const char* stored;
        int selected;
        const char* written;
    } cases[] = {{"43200", 0, "0"}, {"2", 0, "0"}, {"43201", 9, "43201"}, {"60", 8, "60"}};
    for (const Case& c : cases) {
        LoadedEvent e({QStringLiteral("GSENSOR_ALARM0=") + QLatin1String(c.stored),
                  QStringLiteral("ALARMIN21_ALARM0=") + QLatin1String(c.stored)});
        EXPECT_EQ(e.model.gSensor.alarmOut.selected, c.selected) << c.stored;
        EXPECT_EQ(e.Saved("GSENSOR_ALARM0"), QLatin1String(c.written)) << c.stored;
        EXPECT_EQ(e.folder.Value(QStringLiteral("EVENT"), QStringLiteral("ALARMIN21_ALARM0")), QLatin1String(c.written));
    }
    // The maximum time follows the same rule: 90 matches no item and is saved as 0.
    LoadedEvent e({QStringLiteral("SPEED_GPS1_MAX_TIME=90")});
    EXPECT_EQ(e.Saved("SPEED_GPS1_MAX_TIME"), QStringLiteral("0"));
}

// Each character is saved as a six-character escape, so the escaped length is 6 × kept. A
// 300-character title is cut to 256, giving 1536 characters on disk. It must then load back equal
// and be rewritten byte for byte.
TEST(EventPage, TitlesUpTo256CharactersSurviveALoadAndASave)
{
    // Mixed scripts, so every escape is checked, not only ASCII ones.
    const QString pattern = QStringLiteral("Tür 경보 ");
    // Repeating the pattern and cutting it to length makes any shorter title a prefix of a longer
    // one, so title(256) is exactly what survives a 300-character input.
    const auto title = [&pattern](int length) {
        QString t;
        while (t.size() < length)
            t += pattern;
        return t.left(length);
    };
    struct Case {
        int typed, kept;
    } cases[] = {{10, 10}, {42, 42}, {43, 43}, {256, 256}, {300, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LoadedEvent e({});
        e.model.alarmIn[0].title.text = title(c.typed);
        e.model.alarmOutTitle.text = title(c.typed);
        EXPECT_EQ(e.Saved("ALARMIN20_TITLE").size(), 6 * c.kept);
        CEventPageModel again;
        again.LoadConfig(e.folder.Setting());
        EXPECT_EQ(again.alarmIn[0].title.text, title(c.kept));
        EXPECT_EQ(again.alarmOutTitle.text, title(c.kept));
        // Saved again unchanged.
        const QString first = e.folder.Value(QStringLiteral("EVENT"), QStringLiteral("ALARMIN20_TITLE"));
        ASSERT_TRUE(again.SaveConfig(e.folder.Setting()));
        EXPECT_EQ(e.folder.Value(QStringLiteral("EVENT"), QStringLiteral("ALARMIN20_TITLE")), first);
    }
}

TEST(EventPage, StoredTitleForms)
{
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Back door", "Back door"},                                 // plain text: shown unchanged
        {"\\u0044\\u006F\\u006F\\u0072tail", "Door"},               // escapes, then plain text
        {"\\u0044\\u006F\\u006F\\u0072\\u00", "Door"},              // an incomplete escape at the end
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LoadedEvent e({QStringLiteral("ALARMIN20_TITLE=") + QLatin1String(c.stored)});
        EXPECT_EQ(e.model.alarmIn[0].title.text, QLatin1String(c.shown));
        EXPECT_EQ(e.Saved("ALARMIN20_TITLE"), EscapeUnicode(QLatin1String(c.shown)));
    }
}

// ALARMIN20 maps to alarmIn[0] and ALARMIN21 to alarmIn[1]. Only input 1 is enabled in the file,
// so only its type and beep controls are active after the load.
TEST(EventPage, AlarmInputEnableBoxes)
{
    LoadedEvent e({QStringLiteral("ALARMIN21_ENABLE=1")});
    EXPECT_FALSE(e.model.alarmIn[0].type.enabled);
    EXPECT_TRUE(e.model.alarmIn[1].type.enabled);
    EXPECT_TRUE(e.model.alarmIn[1].beep.enabled);
    e.model.OnAlarmInputEnable(0, true);
    EXPECT_TRUE(e.model.alarmIn[0].record.enabled);
    EXPECT_TRUE(e.model.alarmIn[0].title.enabled);
    e.model.OnAlarmInputEnable(1, false);
    EXPECT_FALSE(e.model.alarmIn[1].alarmOut.enabled);
    // Saved whatever the power type shows.
    e.model.ApplyPowerType(0);
    EXPECT_EQ(e.Saved("ALARMIN20_ENABLE"), QStringLiteral("1"));
    EXPECT_EQ(e.folder.Value(QStringLiteral("EVENT"), QStringLiteral("ALARMIN21_ENABLE")), QStringLiteral("0"));
}

// Types 0 and 1 hide every alarm-out and alarm-input control, while 2 and 3 show them. The final
// step back to 0 proves that hiding also works after showing. The record box and the speed limit
// stay visible for every type.
TEST(EventPage, PowerTypeShowsOrHidesTheAlarmControls)
{
    struct Step {
        int type;
        bool shown;
    } steps[] = {{0, false}, {1, false}, {3, true}, {2, true}, {0, false}};
    CEventPageModel m;
    for (const Step& s : steps) {
        m.ApplyPowerType(s.type);
        EXPECT_EQ(m.PowerType(), s.type);
        EXPECT_EQ(m.gSensor.alarmOut.shown, s.shown) << s.type;
        EXPECT_EQ(m.speed[1].alarmOut.shown, s.shown) << s.type;
        EXPECT_EQ(m.alarmIn[0].group.shown, s.shown) << s.type;
        EXPECT_EQ(m.alarmIn[1].title.shown, s.shown) << s.type;
        EXPECT_EQ(m.alarmOutGroup.shown, s.shown) << s.type;
        EXPECT_EQ(m.alarmOutTitle.shown, s.shown) << s.type;
        EXPECT_TRUE(m.gSensor.record.shown);
        EXPECT_TRUE(m.speed[0].limit.shown);
    }
}

} // namespace
