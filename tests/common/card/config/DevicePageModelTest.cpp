// The Device page's model: section DEVICE, the G-sensor rules, the power type and the
// self-adjust marker.
#include "PageTestSupport.h"
#include "common/card/config/CDevicePageModel.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using pagetest::ConfigFolder;

// A model loaded from a [DEVICE] section of the given lines.
struct LoadedDevice {
    // The sink is attached before LoadConfig so the power type pushed during the load is recorded.
    // Lines are written under a [DEVICE] header, so an empty list gives a section with no keys.
    explicit LoadedDevice(const QStringList& deviceLines, int vendor = 0) : model(vendor)
    {
        model.AddPowerTypeSink(&sink);
        folder.Write(QStringList{QStringLiteral("[DEVICE]")} + deviceLines);
        model.LoadConfig(folder.Setting());
    }
    // Each call saves the whole model over the same setting file and reads back one DEVICE key.
    // Other keys from that save can then be read with folder.Value, until the next save rewrites
    // them.
    QString Saved(const char* key)
    {
        EXPECT_TRUE(model.SaveConfig(folder.Setting()));
        return folder.Value(QStringLiteral("DEVICE"), QLatin1String(key));
    }
    // Declaration order matters: folder and sink are built before model, so the constructor body
    // can use them. The model is destroyed first, while the sink it calls is still alive.
    ConfigFolder folder;
    pagetest::FakePowerSink sink;
    CDevicePageModel model;
};

// Power type 3 is selected, which gives the Accessory layout with the power-off delay shown. The
// sink receives that 3 exactly once during the load.
TEST(DevicePage, MissingSectionGivesThePresetDefaults)
{
    LoadedDevice d({});
    const CDevicePageModel& m = d.model;
    EXPECT_EQ(m.cameraTitle.text, QStringLiteral("CAM1"));
    EXPECT_EQ(m.cameraTitleLimit, 10);
    EXPECT_EQ(m.warningSound.Data(), 1);
    EXPECT_TRUE(m.preset.checked);
    EXPECT_FALSE(m.custom.checked);
    EXPECT_TRUE(m.simpleMode.checked);
    EXPECT_EQ(m.sensitivity.Data(), 5);
    for (const ConfigList& axis : m.axisSensitivity) {
        EXPECT_EQ(axis.Data(), 5);
        EXPECT_FALSE(axis.enabled);
    }
    EXPECT_TRUE(m.sensitivity.enabled);
    EXPECT_FALSE(m.customLabels.enabled);
    EXPECT_FALSE(m.threshold.x.enabled);
    EXPECT_EQ(m.threshold.z.text, QStringLiteral("700"));
    EXPECT_EQ(m.hertz.y.text, QStringLiteral("7"));
    EXPECT_EQ(m.harshTurnHertz.text, QStringLiteral("15"));
    EXPECT_EQ(m.eCall.x.text, QStringLiteral("0"));
    EXPECT_EQ(m.powerType.Data(), 3);
    EXPECT_EQ(m.powerLayout, CDevicePageModel::PowerLayout::Accessory);
    EXPECT_TRUE(m.powerOffDelay.shown);
    EXPECT_EQ(m.hours.Data(), 0);
    EXPECT_EQ(m.minutes.Data(), 1);
    EXPECT_TRUE(m.selfAdjust.checked);
    EXPECT_EQ(d.sink.types, QList<int>{3});
}

// The high key is the written value plus an offset, capped at 4000. The offset is 300 for the
// X/Y/Z and HARSHACCBRK keys, so 600 gives 900 and 3700 gives 4000. It is 230 for HARSHTURN, so
// 190 gives 420 and 3771 gives 4000 rather than 4001.
TEST(DevicePage, ThresholdsAboveTheLimitAreReplacedAndHighKeysCapped)
{
    struct Case {
        const char* key;
        bool zAxis;
        const char* typed;
        const char* written;
        const char* high;
    } cases[] = {
        {"THRESHOLD_X", false, "5000", "600", "900"},
        {"THRESHOLD_Y", false, "5000", "600", "900"},
        {"THRESHOLD_Z", false, "5000", "4000", "4000"},
        {"THRESHOLD_Z", true, "5000", "700", "1000"},
        {"THRESHOLD_X", false, "4000", "4000", "4000"},
        {"THRESHOLD_X", false, "3800", "3800", "4000"},
        {"THRESHOLD_X", false, "3700", "3700", "4000"},
        {"THRESHOLD_X", false, "3699", "3699", "3999"},
        {"THRESHOLD_Y", false, "", "0", "300"},
        {"HARSHACCBRK_THRESHOLD_X", false, "5000", "190", "490"},
        {"HARSHTURN_THRESHOLD_Y", false, "5000", "190", "420"},
        {"HARSHTURN_THRESHOLD_Y", false, "3771", "3771", "4000"},
        {"HARSHTURN_THRESHOLD_Y", false, "3769", "3769", "3999"},
    };
    // A fresh model and file for every case, so one case's typed text or save cannot leak into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        LoadedDevice d({});
        CDevicePageModel& m = d.model;
        ConfigField* field = QByteArray(c.key) == "THRESHOLD_X"   ? &m.threshold.x
                             : QByteArray(c.key) == "THRESHOLD_Y" ? &m.threshold.y
                             : QByteArray(c.key) == "THRESHOLD_Z" ? &m.threshold.z
                             : QByteArray(c.key) == "HARSHACCBRK_THRESHOLD_X" ? &m.harshAccThreshold
                                                                              : &m.harshTurnThreshold;
        field->text = QLatin1String(c.typed);
        // Only the THRESHOLD_Z rows depend on this. With the box checked, 5000 becomes 700;
        // unchecked, it becomes 4000.
        m.zAxis.checked = c.zAxis;
        // The _HIGH key is read from the file that this save just wrote.
        EXPECT_EQ(d.Saved(c.key), QLatin1String(c.written));
        EXPECT_EQ(d.folder.Value(QStringLiteral("DEVICE"), QLatin1String(c.key) + QStringLiteral("_HIGH")),
                  QLatin1String(c.high));
        // A replacement is shown where it was typed; a kept number keeps its text.
        const bool replaced = QByteArray(c.typed).toInt() > 4000;
        // Only values over 4000 count as replaced; 4000 itself is kept. An empty entry is written
        // as 0 but its text stays empty.
        EXPECT_EQ(field->text, replaced ? QLatin1String(c.written) : QLatin1String(c.typed));
    }
}

// Out-of-range numbers become a per-key default: X 4, Y 7, Z 2, harsh acceleration 10, harsh turn
// 15. Empty text becomes 4 for HZ_X. For HZ_Z and the harsh keys, empty text is written as 0 and
// the field is left empty.
TEST(DevicePage, HertzOutsideOneToTwentyIsReplaced)
{
    struct Case {
        const char* key;
        const char* typed;
        const char* written;
        const char* shown;
    } cases[] = {
        {"HZ_X", "", "4", "4"},        {"HZ_X", "25", "4", "4"},     {"HZ_X", "20", "20", "20"},
        {"HZ_Y", "0", "7", "7"},       {"HZ_Z", "", "0", ""},        {"HZ_Z", "25", "2", "2"},
        {"HZ_Z", "0", "2", "2"},       {"HZ_Z", "1", "1", "1"},      {"HARSHACCBRK_HZ_X", "", "0", ""},
        {"HARSHACCBRK_HZ_X", "21", "10", "10"}, {"HARSHTURN_HZ_Y", "", "0", ""}, {"HARSHTURN_HZ_Y", "99", "15", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " '" + c.typed + "'");
        LoadedDevice d({});
        CDevicePageModel& m = d.model;
        ConfigField* field = QByteArray(c.key) == "HZ_X"   ? &m.hertz.x
                             : QByteArray(c.key) == "HZ_Y" ? &m.hertz.y
                             : QByteArray(c.key) == "HZ_Z" ? &m.hertz.z
                             : QByteArray(c.key) == "HARSHACCBRK_HZ_X" ? &m.harshAccHertz
                                                                       : &m.harshTurnHertz;
        field->text = QLatin1String(c.typed);
        EXPECT_EQ(d.Saved(c.key), QLatin1String(c.written));
        EXPECT_EQ(field->text, QLatin1String(c.shown));
    }
}

// In preset mode the stored Z values are dropped on load, so the save writes THRESHOLD_Z 0 with a
// high of 0+300. The eCall Z field stays enabled.
TEST(DevicePage, ZAxisInPresetModeEmptiesTheZFieldsAndInCustomModeForcesThem)
{
    LoadedDevice preset({QStringLiteral("GSCUSTOM=0"), QStringLiteral("Z_AXIS_USE=1"), QStringLiteral("THRESHOLD_Z=650"),
                   QStringLiteral("HZ_Z=5")});
    EXPECT_EQ(preset.model.threshold.z.text, QString());
    EXPECT_EQ(preset.model.hertz.z.text, QString());
    EXPECT_FALSE(preset.model.threshold.z.enabled);
    EXPECT_TRUE(preset.model.eCall.z.enabled);
    EXPECT_EQ(preset.Saved("THRESHOLD_Z"), QStringLiteral("0"));
    EXPECT_EQ(preset.folder.Value(QStringLiteral("DEVICE"), QStringLiteral("THRESHOLD_Z_HIGH")), QStringLiteral("300"));
    EXPECT_EQ(preset.folder.Value(QStringLiteral("DEVICE"), QStringLiteral("HZ_Z")), QStringLiteral("0"));

    // In custom mode with the Z axis on, the load overrides the stored 650 and 5 with 800 and 2.
    LoadedDevice custom({QStringLiteral("GSCUSTOM=1"), QStringLiteral("Z_AXIS_USE=1"), QStringLiteral("THRESHOLD_Z=650"),
                   QStringLiteral("HZ_Z=5")});
    EXPECT_EQ(custom.model.threshold.z.text, QStringLiteral("800"));
    EXPECT_EQ(custom.model.hertz.z.text, QStringLiteral("2"));
    EXPECT_TRUE(custom.model.threshold.z.enabled);
    EXPECT_TRUE(custom.model.zColumnLabel.enabled);

    // Without Z_AXIS_USE the stored Z threshold is kept but disabled, and eCall Z goes off with
    // it.
    LoadedDevice noZ({QStringLiteral("GSCUSTOM=1"), QStringLiteral("THRESHOLD_Z=650")});
    EXPECT_EQ(noZ.model.threshold.z.text, QStringLiteral("650"));
    EXPECT_FALSE(noZ.model.threshold.z.enabled);
    EXPECT_FALSE(noZ.model.eCall.z.enabled);
}

// ACCSEN packs level times two plus the simple-mode flag. For example, 6 is level 3 with simple
// mode off, and level 8 with simple mode on is 17. The same rule makes 11 "on" and 10 "off" below.
TEST(DevicePage, SensitivityKeyHoldsLevelAndSimpleMode)
{
    LoadedDevice d({QStringLiteral("ACCSEN=6")});
    EXPECT_FALSE(d.model.simpleMode.checked);
    EXPECT_EQ(d.model.sensitivity.Data(), 3);
    EXPECT_TRUE(d.model.axisSensitivity[1].enabled);
    EXPECT_FALSE(d.model.sensitivity.enabled);
    EXPECT_EQ(d.Saved("ACCSEN"), QStringLiteral("6"));

    // Simple mode on: the axes take the level and give way to it.
    d.model.OnSimpleModeClicked(true);
    EXPECT_TRUE(d.model.sensitivity.enabled);
    EXPECT_FALSE(d.model.axisSensitivity[0].enabled);
    d.model.OnSensitivityChange(7); // level 8
    for (const ConfigList& axis : d.model.axisSensitivity)
        EXPECT_EQ(axis.Data(), 8);
    // ACCSENY holds the plain Y-axis level, so it shows 8 and not the packed value.
    EXPECT_EQ(d.Saved("ACCSEN"), QStringLiteral("17"));
    EXPECT_EQ(d.folder.Value(QStringLiteral("DEVICE"), QStringLiteral("ACCSENY")), QStringLiteral("8"));
}

TEST(DevicePage, CustomModeEnablingRules)
{
    // LoadedDevice custom: the simple-mode box goes off, the list the simple mode chooses stays on.
    LoadedDevice simpleOn({QStringLiteral("GSCUSTOM=1"), QStringLiteral("ACCSEN=11")});
    EXPECT_FALSE(simpleOn.model.simpleMode.enabled);
    EXPECT_TRUE(simpleOn.model.sensitivity.enabled);
    EXPECT_FALSE(simpleOn.model.axisSensitivity[0].enabled);
    EXPECT_TRUE(simpleOn.model.customLabels.enabled);
    EXPECT_TRUE(simpleOn.model.harshAccThreshold.enabled);
    LoadedDevice simpleOff({QStringLiteral("GSCUSTOM=1"), QStringLiteral("ACCSEN=10")});
    EXPECT_FALSE(simpleOff.model.sensitivity.enabled);
    EXPECT_TRUE(simpleOff.model.axisSensitivity[2].enabled);

    // Chosen by hand: all of them off; back to preset: simple mode decides again.
    LoadedDevice d({QStringLiteral("ACCSEN=11")});
    // Clicking custom by hand disables both the level list and the axis lists, unlike loading
    // GSCUSTOM=1.
    d.model.OnCustomClicked();
    EXPECT_TRUE(d.model.custom.checked);
    EXPECT_FALSE(d.model.preset.checked);
    EXPECT_FALSE(d.model.simpleMode.enabled);
    EXPECT_FALSE(d.model.sensitivity.enabled);
    EXPECT_FALSE(d.model.axisSensitivity[0].enabled);
    EXPECT_EQ(d.Saved("GSCUSTOM"), QStringLiteral("1"));
    d.model.OnPresetClicked();
    EXPECT_TRUE(d.model.simpleMode.enabled);
    EXPECT_TRUE(d.model.sensitivity.enabled);
    // Back in preset mode the threshold fields are disabled again.
    EXPECT_FALSE(d.model.threshold.x.enabled);

    // The Z axis box in custom mode opens the Z fields without touching their values.
    d.model.OnCustomClicked();
    d.model.OnZAxisClicked(true);
    EXPECT_TRUE(d.model.threshold.z.enabled);
    EXPECT_TRUE(d.model.eCall.z.enabled);
    // The 700 left from the defaults is kept, whereas a custom load with the Z axis on forces 800.
    EXPECT_EQ(d.model.threshold.z.text, QStringLiteral("700"));
}

TEST(DevicePage, HighImpactOnlyDisablesTheHarshBlockInCustomModeOnly)
{
    // Vendor 11 shows the harsh-event block; vendor 0 hides both it and the high-impact box.
    LoadedDevice d({}, 11);
    EXPECT_TRUE(d.model.harshAccThreshold.shown);
    d.model.OnHighImpactOnlyClicked(true); // preset: nothing
    // In preset mode the harsh fields are already off, so the click changes nothing visible.
    EXPECT_FALSE(d.model.harshAccThreshold.enabled);
    d.model.OnCustomClicked();
    EXPECT_FALSE(d.model.harshLabels.enabled) << "custom mode with the box checked";
    d.model.OnHighImpactOnlyClicked(false);
    EXPECT_TRUE(d.model.harshTurnHertz.enabled);
    EXPECT_TRUE(d.model.harshLabels.enabled);

    LoadedDevice vendor0({});
    EXPECT_FALSE(vendor0.model.harshAccThreshold.shown);
    EXPECT_FALSE(vendor0.model.highImpactOnly.shown);
}

TEST(DevicePage, HighImpactOnlyIsWrittenByVendor)
{
    struct Case {
        int vendor;
        bool checked;
        const char* written;
    } cases[] = {{0, false, "1"}, {22, false, "1"}, {11, false, "0"}, {11, true, "1"}};
    for (const Case& c : cases) {
        LoadedDevice d({}, c.vendor);
        d.model.highImpactOnly.checked = c.checked;
        EXPECT_EQ(d.Saved("GS_HIGHIMPACT_ONLY"), QLatin1String(c.written)) << c.vendor << " " << c.checked;
    }
}

TEST(DevicePage, PowerOffDelayInHoursAndMinutes)
{
    struct Case {
        const char* stored;
        int hours, minutes, seconds;
        const char* written;
    } cases[] = {{"5430", 1, 30, 30, "5400"}, {"90000", 0, 0, 0, "0"}, {"86400", 24, 0, 0, "86400"}, {"59", 0, 0, 59, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LoadedDevice d({QStringLiteral("POWEROFFDELAY=") + QLatin1String(c.stored)});
        EXPECT_EQ(d.model.hours.Data(), c.hours);
        EXPECT_EQ(d.model.minutes.Data(), c.minutes);
        EXPECT_EQ(d.model.seconds.Data(), c.seconds);
        EXPECT_EQ(d.Saved("POWEROFFDELAY"), QLatin1String(c.written));
    }
}

TEST(DevicePage, PowerTypeLaysOutThePageAndIsPushedAsRead)
{
    using Layout = CDevicePageModel::PowerLayout;
    struct Case {
        int stored;
        int selectedData;
        Layout layout;
        bool delayShown, pulseShown;
        const char* written;
    } cases[] = {{1, 0, Layout::Standard, false, false, "0"},
                 {2, 0, Layout::Pulse, false, true, "0"},
                 {0, 0, Layout::Standard, false, false, "0"},
                 {3, 3, Layout::Accessory, true, false, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LoadedDevice d({QStringLiteral("POWERTYPE=%1").arg(c.stored)});
        EXPECT_EQ(d.model.powerType.Data(), c.selectedData);
        EXPECT_EQ(d.model.powerLayout, c.layout);
        EXPECT_EQ(d.model.powerOffDelay.shown, c.delayShown);
        EXPECT_EQ(d.model.pulseBlocks.shown, c.pulseShown);
        // The sink receives the raw stored value, for example 2, not the value of the selected
        // item.
        EXPECT_EQ(d.sink.types, QList<int>{c.stored});
        EXPECT_EQ(d.Saved("POWERTYPE"), QLatin1String(c.written));
    }

    LoadedDevice d({});
    // Choosing item 0 pushes 0 after the 3 from the load and hides the delay block.
    d.model.OnPowerTypeChange(0);
    EXPECT_EQ(d.sink.types, (QList<int>{3, 0}));
    EXPECT_FALSE(d.model.powerOffDelay.shown);
}

TEST(DevicePage, PowerTypeItemNamesTheVendorsAccessory)
{
    // Item 1's label depends on the vendor and is set by the constructor alone, with no load.
    EXPECT_EQ(CDevicePageModel(11).powerType.items[1].text, QStringLiteral("MV6-HBN4-T"));
    EXPECT_EQ(CDevicePageModel(0).powerType.items[1].text, QStringLiteral("ZPLT-720R"));
}

TEST(DevicePage, TitlesAndECallTextsAsStored)
{
    // "Front camera" has 12 characters against a typing limit of 10.
    LoadedDevice d({QStringLiteral("CH0_TITLE=Front camera"), QStringLiteral("GSENSOR_T_ECALL_Y=1500 mg")});
    // A stored title longer than the typing limit is shown whole and written escaped.
    EXPECT_EQ(d.model.cameraTitle.text, QStringLiteral("Front camera"));
    EXPECT_TRUE(d.model.cameraTitle.enabled);
    EXPECT_EQ(d.model.eCall.y.text, QStringLiteral("1500 mg"));
    // Each character is saved as a backslash-u escape with four uppercase hex digits, twelve
    // escapes for twelve characters. The eCall text, units included, is written unchanged.
    EXPECT_EQ(d.Saved("CH0_TITLE"), QStringLiteral("\\u0046\\u0072\\u006F\\u006E\\u0074\\u0020\\u0063\\u0061\\u006D"
                                                   "\\u0065\\u0072\\u0061"));
    EXPECT_EQ(d.folder.Value(QStringLiteral("DEVICE"), QStringLiteral("GSENSOR_T_ECALL_Y")), QStringLiteral("1500 mg"));
}

TEST(DevicePage, SelfAdjustMarkerFollowsTheFlag)
{
    LoadedDevice d({});
    const QString marker = d.folder.File(QStringLiteral("selfadj.ini"));
    // Writing content first shows that a save with the flag set truncates an existing marker
    // rather than just leaving it.
    ASSERT_TRUE(testenv::WriteAll(marker, "old"));
    // The key only triggers a save; the returned value is unused.
    d.Saved("CH0_ENABLE");
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(QFileInfo(marker).size(), 0) << "an existing marker is emptied";
    d.model.selfAdjust.checked = false;
    d.Saved("CH0_ENABLE");
    // With the flag cleared, the save deletes the marker file.
    EXPECT_FALSE(QFile::exists(marker));
    d.model.LoadConfig(d.folder.Setting());
    EXPECT_TRUE(d.model.selfAdjust.checked) << "every load sets the flag again";
}

TEST(DevicePage, DormantHandlers)
{
    struct Case {
        int type;
        const char* text;
        bool enabled;
    } cases[] = {{1, "637", false}, {2, "1400", false}, {6, "", true}, {4, "621", false}};
    CDevicePageModel m(0);
    for (const Case& c : cases) {
        m.pulseCount.text = QStringLiteral("9");
        EXPECT_EQ(m.OnPulseTypeChange(c.type), c.type == 6);
        EXPECT_EQ(m.pulseCount.text, QLatin1String(c.text)) << c.type;
        EXPECT_EQ(m.pulseCount.enabled, c.enabled) << c.type;
    }

    pagetest::FakeCameraSink record, dms4;
    m.AddSecondCameraSink(&record);
    m.AddSecondCameraSink(&dms4);
    m.SetVideoTypeSink(&record);
    // Every registered second-camera sink is told, including one that is also the video type sink.
    m.OnCameraClicked(1, true);
    EXPECT_TRUE(m.externalTitle.enabled);
    EXPECT_EQ(record.enables, QList<bool>{true});
    EXPECT_EQ(dms4.enables, QList<bool>{true});
    m.OnCameraClicked(0, false);
    EXPECT_FALSE(m.cameraTitle.enabled);
    // Turning camera 0 off disables its title and sends nothing to the second-camera sinks.
    EXPECT_EQ(record.enables.size(), 1);
    m.OnVideoTypeChange(-1); // the list has no items
    // The index is forwarded unchanged, even -1.
    EXPECT_EQ(record.videoTypes, QList<int>{-1});
}

} // namespace
