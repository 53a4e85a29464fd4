// The Record page's model: section RECORD, the frame-rate lists, the audio and recording-type
// rules, the vendor write rules, the recording-time estimate and the hidden password check.
#include "PageTestSupport.h"
#include "common/card/config/CRecordPageModel.h"

#include <gtest/gtest.h>

namespace {

using pagetest::ConfigFolder;

struct LoadedRecord {
    explicit LoadedRecord(const QStringList& recordLines, int vendor = 0) : model(vendor)
    {
        // The header goes first so every given line is a RECORD key. An empty list leaves an empty
        // RECORD section, and the load then falls back to each control's default.
        folder.Write(QStringList{QStringLiteral("[RECORD]")} + recordLines);
        model.LoadConfig(folder.Setting());
    }
    // Writes the model back over the same file and reads one RECORD key. A failed save is a
    // non-fatal failure, and a key the save never wrote reads as "<missing>".
    QString Saved(const char* key)
    {
        EXPECT_TRUE(model.SaveConfig(folder.Setting()));
        return folder.Value(QStringLiteral("RECORD"), QLatin1String(key));
    }
    ConfigFolder folder;
    CRecordPageModel model;
};

// Turns a data value into the list index that the change handlers take, for example resolution
// data 6 into the 1080p row. Returns the first match, or -1 when no item carries the value.
int IndexOfData(const ConfigList& list, int data)
{
    for (int i = 0; i < list.items.size(); ++i) {
        if (list.items[i].data == data)
            return i;
    }
    return -1;
}

// Pins every control's default from an empty section. Ratio position 5 gives both shares "50 %",
// because position p shows normal as p*10 % and event as (10-p)*10 %.
TEST(RecordPage, MissingSectionGivesTheDefaults)
{
    LoadedRecord r({});
    const CRecordPageModel& m = r.model;
    EXPECT_EQ(m.resolution.Data(), 0);
    EXPECT_EQ(m.frameRate.Data(), 10);
    EXPECT_EQ(m.frameRate.items.size(), 8) << "720p offers 30";
    EXPECT_EQ(m.quality.selected, 0);
    EXPECT_EQ(m.recordType.Data(), 1);
    EXPECT_FALSE(m.ratioControls.enabled);
    EXPECT_TRUE(m.parkMode.enabled);
    EXPECT_EQ(m.preEvent.Data(), 10);
    EXPECT_EQ(m.postEvent.Data(), 10);
    EXPECT_TRUE(m.overwrite.checked);
    EXPECT_FALSE(m.audioRecord.checked);
    EXPECT_EQ(m.micVolume.Data(), 2);
    EXPECT_FALSE(m.micVolume.enabled);
    EXPECT_TRUE(m.drivingLog.checked);
    EXPECT_TRUE(m.drivingLogSize.enabled);
    EXPECT_EQ(m.drivingLogSize.Data(), 280);
    EXPECT_EQ(m.ratioPosition, 5);
    EXPECT_EQ(m.normalShare.text, QStringLiteral("50 %"));
    EXPECT_EQ(m.eventShare.text, QStringLiteral("50 %"));
    EXPECT_FALSE(m.parkMode.checked);
    EXPECT_TRUE(m.password.text.isEmpty());
}

// Each case loads one resolution and rate, then switches resolution by index. It checks the rate
// that is kept or lowered, whether 30 is offered, and what is written. Trace {0, 30, 6}: 720p at
// 30 moves to 1080p, which caps at 15, so 15 is selected and saved. In {0, 5, 6}, 5 exists in both
// lists and stays.
TEST(RecordPage, FrameRatesRefillAcrossResolutions)
{
    // Resolution data: VGA 1, 720p 0, 1080p 6. Only 1080p lacks 30 and caps at 15.
    struct Case {
        int fromResolution, fps, toResolution;
        int selected;
        bool has30;
    } cases[] = {
        {1, 30, 0, 30, true},  {0, 30, 6, 15, false}, {1, 30, 6, 15, false}, {6, 15, 1, 15, true},
        {6, 10, 0, 10, true},  {0, 5, 6, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2 to %3").arg(c.fromResolution).arg(c.fps).arg(c.toResolution).toStdString());
        LoadedRecord r({QStringLiteral("CH0_RESOLUTION=%1").arg(c.fromResolution), QStringLiteral("CH0_NORMALFPS=%1").arg(c.fps)});
        ASSERT_EQ(r.model.frameRate.Data(), c.fps);
        r.model.OnResolutionChange(IndexOfData(r.model.resolution, c.toResolution));
        EXPECT_EQ(r.model.frameRate.Data(), c.selected);
        EXPECT_EQ(IndexOfData(r.model.frameRate, 30) >= 0, c.has30);
        EXPECT_EQ(r.Saved("CH0_NORMALFPS"), QString::number(c.selected));
    }

    // A stored rate the resolution lacks loads as the first item.
    LoadedRecord r({QStringLiteral("CH0_RESOLUTION=6"), QStringLiteral("CH0_NORMALFPS=30")});
    // 30 is not in the 1080p list, so the load selects the first item, whose data is 1.
    EXPECT_EQ(r.model.frameRate.Data(), 1);
}

TEST(RecordPage, ValuesWithoutAnItemBecomeTheFirstItem)
{
    // None of the three stored values has an item. Each loads as its list's first item: pre-event
    // 5, log size 40, quality 0.
    LoadedRecord r({QStringLiteral("EVTREC_PRE=7"), QStringLiteral("SD_DRIVING_MAXSIZE=999"), QStringLiteral("CH0_QUALITY=5")});
    EXPECT_EQ(r.model.preEvent.Data(), 5);
    EXPECT_EQ(r.Saved("EVTREC_PRE"), QStringLiteral("5"));
    // Reads the file that Saved on the line before wrote; no second save happens here.
    EXPECT_EQ(r.folder.Value(QStringLiteral("RECORD"), QStringLiteral("SD_DRIVING_MAXSIZE")), QStringLiteral("40"));
    EXPECT_EQ(r.folder.Value(QStringLiteral("RECORD"), QStringLiteral("CH0_QUALITY")), QStringLiteral("0"));
}

// The stored ratio is clamped to 3..7 before it is shown and written: 9 becomes 7 (70/30), and -2
// becomes 3 (30/70).
TEST(RecordPage, RatioIsKeptWithinThreeToSeven)
{
    struct Case {
        int stored, position;
        const char* normal;
        const char* event;
    } cases[] = {{9, 7, "70 %", "30 %"}, {3, 3, "30 %", "70 %"}, {-2, 3, "30 %", "70 %"}, {6, 6, "60 %", "40 %"}};
    for (const Case& c : cases) {
        LoadedRecord r({QStringLiteral("SD_NORMAL_RATIO=%1").arg(c.stored)});
        EXPECT_EQ(r.model.ratioPosition, c.position) << c.stored;
        EXPECT_EQ(r.model.normalShare.text, QLatin1String(c.normal)) << c.stored;
        EXPECT_EQ(r.model.eventShare.text, QLatin1String(c.event)) << c.stored;
        EXPECT_EQ(r.Saved("SD_NORMAL_RATIO"), QString::number(c.position));
    }
}

// For vendor 11, type 3 enables the ratio controls and type 1 enables park mode. Panic audio is
// enabled only in the cases with audio on and type 1 or 7. The mic volume follows the audio box in
// every case.
TEST(RecordPage, RecordTypeAndAudioRules)
{
    struct Case {
        int type;
        bool audio;
        bool ratio, park, panic;
    } cases[] = {
        {3, true, true, false, false}, {1, true, false, true, true},   {1, false, false, true, false},
        {2, true, false, false, false}, {7, true, false, false, true}, // 7 shows as the first type, NORMAL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 audio %2").arg(c.type).arg(c.audio).toStdString());
        // LoadedRecord, and changed by hand from the other state.
        LoadedRecord r({QStringLiteral("RECORDTYPE=%1").arg(c.type), QStringLiteral("CH0_AUDIO=%1").arg(c.audio)}, 11);
        EXPECT_EQ(r.model.ratioControls.enabled, c.ratio);
        EXPECT_EQ(r.model.parkMode.enabled, c.park);
        EXPECT_EQ(r.model.panicAudio.enabled, c.panic);
        EXPECT_EQ(r.model.micVolume.enabled, c.audio);

        // Starts from defaults and reaches the same state through the handlers, audio first and
        // then type, so the rules must hold outside the load too.
        LoadedRecord byHand({}, 11);
        byHand.model.OnAudioClicked(c.audio);
        const int index = IndexOfData(byHand.model.recordType, c.type);
        // Type 7 has no item, so its index is -1 and the by-hand half is skipped.
        if (index >= 0) {
            byHand.model.OnRecordTypeChange(index);
            EXPECT_EQ(byHand.model.ratioControls.enabled, c.ratio);
            EXPECT_EQ(byHand.model.parkMode.enabled, c.park);
            EXPECT_EQ(byHand.model.panicAudio.enabled, c.panic);
        }
    }
}

// The vendor decides which audio keys are written. Vendor 0 writes only the volume, vendor 11
// writes both keys, and vendor 22 writes neither, so the file's 9 survives.
TEST(RecordPage, VendorDecidesTheAudioKeysAndControls)
{
    struct Case {
        int vendor;
        const char* bypanic;
        const char* volume;
        bool panicShown, volumeShown;
    } cases[] = {{0, "9", "3", false, true}, {11, "1", "3", true, true}, {22, "9", "9", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        // A key the vendor does not write keeps what the file holds.
        LoadedRecord r({QStringLiteral("RECORD_AUD_BYPANIC=9"), QStringLiteral("RECORD_AUD_VOL=9")}, c.vendor);
        // Both values are set after the load so they differ from the file's 9. Panic checked
        // writes "1", and volume row 2 writes its data, 3.
        r.model.panicAudio.checked = true;
        r.model.micVolume.selected = 2;
        EXPECT_EQ(r.Saved("RECORD_AUD_BYPANIC"), QLatin1String(c.bypanic));
        EXPECT_EQ(r.folder.Value(QStringLiteral("RECORD"), QStringLiteral("RECORD_AUD_VOL")), QLatin1String(c.volume));
        EXPECT_EQ(r.model.panicAudio.shown, c.panicShown);
        EXPECT_EQ(r.model.micVolume.shown, c.volumeShown);
        EXPECT_EQ(r.model.audioGroup.shown, c.volumeShown);
        EXPECT_TRUE(r.model.audioRecord.shown);
    }
}

// With the driving log off, both its size and its overwrite box are disabled. The saved
// SD_DRIVING_OVERWRITE follows the recordings' overwrite box rather than the stored 1, so clearing
// that box writes 0 to both keys.
TEST(RecordPage, DrivingLogOverwriteFollowsTheRecordingsOverwrite)
{
    LoadedRecord r({QStringLiteral("SD_DRIVING_OVERWRITE=1"), QStringLiteral("SD_DRIVING_ENABLE=0")});
    EXPECT_FALSE(r.model.drivingLogSize.enabled);
    EXPECT_FALSE(r.model.drivingOverwrite.enabled);
    r.model.overwrite.checked = false;
    EXPECT_EQ(r.Saved("SD_DRIVING_OVERWRITE"), QStringLiteral("0"));
    EXPECT_EQ(r.folder.Value(QStringLiteral("RECORD"), QStringLiteral("OVERWRITE")), QStringLiteral("0"));
    // Turning the log back on re-enables its size list.
    r.model.OnDrivingLogClicked(true);
    EXPECT_TRUE(r.model.drivingLogSize.enabled);
}

// VGA at 10 fps and quality 0 give about 16.09 hours, shown rounded to one decimal. Adding audio
// lowers the figure but keeps it above 10.
TEST(RecordPage, RecordingTimeEstimate)
{
    LoadedRecord r({QStringLiteral("CH0_RESOLUTION=1"), QStringLiteral("CH0_NORMALFPS=10"), QStringLiteral("CH0_QUALITY=0")});
    const double hours = r.model.OnCalc();
    EXPECT_NEAR(hours, 16.09, 0.01);
    EXPECT_EQ(r.model.calcResult.text, QStringLiteral("CALCABOUT 16.1 HOURS"));
    r.model.OnAudioClicked(true);
    const double withAudio = r.model.OnCalc();
    EXPECT_LT(withAudio, hours);
    EXPECT_GT(withAudio, 10.0);
    r.model.cardSize.selected = 1; // 8 GB holds twice as long
    EXPECT_NEAR(r.model.OnCalc(), 2 * withAudio, 0.01);

    // With no frame-rate items before a load, OnCalc returns 0.0.
    CRecordPageModel unloaded(0); // no frame rates before the first load
    EXPECT_EQ(unloaded.OnCalc(), 0.0);
}

// Empty or 1000..9999 passes. 999 and 10000 return a message and clear the field. One model serves
// every case, so each case sets the text first.
TEST(RecordPage, HiddenPasswordCheck)
{
    struct Case {
        const char* text;
        bool invalid;
    } cases[] = {{"", false}, {"999", true}, {"1000", false}, {"9999", false}, {"10000", true}};
    CRecordPageModel m(0);
    for (const Case& c : cases) {
        m.password.text = QLatin1String(c.text);
        const QString message = m.OnPasswordKillFocus();
        EXPECT_EQ(!message.isEmpty(), c.invalid) << c.text;
        EXPECT_EQ(m.password.text, c.invalid ? QString() : QLatin1String(c.text)) << c.text;
    }
}

// ApplyAlarmFunctionRule(false) unchecks and disables the switch. True re-enables it only while
// legacySdEventRecord is checked, and never restores the check.
TEST(RecordPage, LegacyBoxesOtherPagesTouch)
{
    LoadedRecord r({});
    r.model.legacySwitch.checked = true;
    r.model.ApplyAlarmFunctionRule(false);
    EXPECT_FALSE(r.model.legacySwitch.checked);
    EXPECT_FALSE(r.model.legacySwitch.enabled);
    r.model.ApplyAlarmFunctionRule(true); // "SDEVENTRECORD" clear: stays off
    EXPECT_FALSE(r.model.legacySwitch.enabled);
    r.model.legacySdEventRecord.checked = true;
    r.model.ApplyAlarmFunctionRule(true);
    EXPECT_TRUE(r.model.legacySwitch.enabled);
    EXPECT_FALSE(r.model.legacySwitch.checked);

    // Clearing event recording disables pre and post event; turning on dual recording enables them
    // again.
    r.model.OnSdEventRecordClicked(false);
    EXPECT_FALSE(r.model.preEvent.enabled);
    EXPECT_FALSE(r.model.postEvent.enabled);
    r.model.OnDualRecClicked(true);
    EXPECT_TRUE(r.model.preEvent.enabled);
    EXPECT_TRUE(r.model.postEvent.enabled);

    // Enabling the second camera leaves it hidden. The video type is only stored and read back.
    r.model.EnableSecondCamera(true);
    r.model.SetVideoType(4);
    EXPECT_TRUE(r.model.secondCamera.enabled);
    EXPECT_FALSE(r.model.secondCamera.shown);
    EXPECT_EQ(r.model.VideoType(), 4);
}

} // namespace
