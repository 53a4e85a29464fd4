/*
 * Keeps the Device page's state and moves it between the window and section DEVICE of setting.ini.
 * Loading reads the camera, G-sensor, harsh-driving and power keys, then recomputes which controls
 * are enabled. Saving clamps out-of-range numbers, showing the replacement in the field, and pairs
 * each threshold with a _HIGH key. It also writes or removes the selfadj.ini marker beside the
 * file. Power-type and second-camera changes are passed to every added sink in the order they were
 * added; video-type changes go to the one video sink, if one is set.
 */
#include "CDevicePageModel.h"

#include "CConfigSaveSet.h"

#include "CConfigSection.h"
#include "IPowerTypeSink.h"
#include "ISecondCameraSink.h"
#include "IVideoTypeSink.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <algorithm>

namespace {

const QString kDeviceSection = QStringLiteral("DEVICE");
constexpr int kMaxThreshold = 4000;

// Levels 1 to 9 with the item data equal to the level; only the two ends carry a label.
void FillLevels(ConfigList& list)
{
    list.Clear();
    list.Add(QStringLiteral("1 (%1)").arg(GetLangString(LangKey{"GUI", "LOW"})), 1);
    for (int i = 2; i <= 8; ++i)
        list.Add(QString::number(i), i);
    list.Add(QStringLiteral("9 (%1)").arg(GetLangString(LangKey{"GUI", "HIGH"})), 9);
}

// Items 0 to `last` inclusive, so hours has 25 items and minutes 60.
void FillNumbers(ConfigList& list, int last)
{
    for (int i = 0; i <= last; ++i)
        list.Add(QString::number(i), i);
}

// The number a threshold field stands for, or `replacement` above 4000 (then shown in the field).
int ThresholdToWrite(ConfigField& field, int replacement)
{
    // With "3000" this returns 3000; with "4500" the field becomes the replacement (600 for X) and
    // that is returned.
    const int v = FieldNumber(field.text);
    if (v <= kMaxThreshold)
        return v;
    field.text = QString::number(replacement);
    return replacement;
}

int HighOf(int written, int margin)
{
    // The _HIGH value is capped at 4000: 600 with margin 300 gives 900, but 3800 gives 4000
    // because it is above 3700.
    return written > kMaxThreshold - margin ? kMaxThreshold : written + margin;
}

// A sampling rate: 1 to 20 as typed; an empty field 0 where `emptyIsZero`; otherwise the
// replacement (then shown in the field).
int HertzToWrite(ConfigField& field, int replacement, bool emptyIsZero)
{
    // "25" or "0" becomes the replacement, and so does an empty field unless `emptyIsZero`; "12"
    // is kept.
    if (emptyIsZero && field.text.isEmpty())
        return 0;
    const int v = FieldNumber(field.text);
    if (v >= 1 && v <= 20)
        return v;
    field.text = QString::number(replacement);
    return replacement;
}

} // namespace

CDevicePageModel::CDevicePageModel(int vendor) : m_vendor(vendor)
{
    // The internal camera cannot be toggled; LoadConfig checks it on every load.
    internalCamera.enabled = false;
    internalCamera.shown = false;
    externalCamera.shown = false;
    externalTitle.shown = false;
    videoType.shown = false;
    pulseBlocks.shown = false;
    pulseCount.shown = false;
    seconds.shown = false;
    selfAdjust.shown = false;

    warningSound.Add(QStringLiteral("OFF"), 0);
    warningSound.Add(QStringLiteral("ON"), 1);
    warningSound.Add(GetLangString(LangKey{"GUI", "SDERRORONLY"}), 2);
    powerType.Add(GetLangString(LangKey{"GUI", "STANDARD"}), 0);
    // The list holds data 0 and 3; only the label of 3 depends on the vendor.
    powerType.Add(vendor == 11 ? QStringLiteral("MV6-HBN4-T") : QStringLiteral("ZPLT-720R"), 3);
    FillNumbers(hours, 24);
    FillNumbers(minutes, 59);
    FillNumbers(seconds, 59);
    FillLevels(sensitivity);
    for (ConfigList& axis : axisSensitivity)
        FillLevels(axis);

    // Harsh-driving rows and the high-impact check are shown only for vendor 11.
    const bool harsh = vendor == 11;
    harshLabels.shown = harsh;
    for (ConfigField* f : {&harshAccThreshold, &harshAccHertz, &harshTurnThreshold, &harshTurnHertz})
        f->shown = harsh;
    highImpactOnly.shown = harsh;
}

void CDevicePageModel::AddPowerTypeSink(IPowerTypeSink* sink)
{
    m_powerSinks.append(sink);
}

void CDevicePageModel::AddSecondCameraSink(ISecondCameraSink* sink)
{
    m_cameraSinks.append(sink);
}

void CDevicePageModel::SetVideoTypeSink(IVideoTypeSink* sink)
{
    m_videoSink = sink;
}

void CDevicePageModel::EnableHarsh(bool enable)
{
    harshLabels.enabled = enable;
    for (ConfigField* f : {&harshAccThreshold, &harshAccHertz, &harshTurnThreshold, &harshTurnHertz})
        f->enabled = enable;
}

void CDevicePageModel::SelectAxisLevels()
{
    const int level = sensitivity.Data();
    for (ConfigList& axis : axisSensitivity)
        SelectComboItemByData(axis, level);
}

void CDevicePageModel::ApplySensorMode(int customMode)
{
    // The Z column starts disabled; it is enabled again only in custom mode with the Z axis
    // checked. In that case its fields are set to 800 and 2, including on a load, which calls this
    // after reading THRESHOLD_Z and HZ_Z.
    const bool on = customMode != 0;
    customLabels.enabled = on;
    for (ConfigField* f : {&threshold.x, &threshold.y, &hertz.x, &hertz.y})
        f->enabled = on;
    EnableHarsh(on);

    simpleMode.enabled = !on;
    sensitivity.enabled = !on;
    for (ConfigList& axis : axisSensitivity)
        axis.enabled = !on;

    zColumnLabel.enabled = false;
    threshold.z.enabled = false;
    hertz.z.enabled = false;

    // In preset mode the high-impact check is not applied, so the harsh rows stay disabled from
    // the call above.
    if (preset.checked) {
        if (zAxis.checked) {
            threshold.z.text.clear();
            hertz.z.text.clear();
        }
        return;
    }
    if (zAxis.checked) {
        zColumnLabel.enabled = on;
        threshold.z.enabled = on;
        hertz.z.enabled = on;
        threshold.z.text = QStringLiteral("800");
        hertz.z.text = QStringLiteral("2");
    }
    if (highImpactOnly.checked)
        EnableHarsh(false);
}

void CDevicePageModel::ApplySimpleMode(int simple)
{
    // Called after ApplySensorMode, which sets these lists differently; the later call decides
    // their state.
    for (ConfigList& axis : axisSensitivity)
        axis.enabled = simple == 0;
    eCall.z.enabled = zAxis.checked;
    sensitivity.enabled = simple != 0;
}

void CDevicePageModel::ApplyPowerType(int type)
{
    // Only type 3 shows the power-off delay and only type 2 the pulse blocks; every other value is
    // laid out as Standard.
    powerLayout = type == 3 ? PowerLayout::Accessory : type == 2 ? PowerLayout::Pulse : PowerLayout::Standard;
    powerOffDelay.shown = type == 3;
    pulseBlocks.shown = type == 2;
    for (IPowerTypeSink* sink : m_powerSinks)
        sink->ApplyPowerType(type);
}

void CDevicePageModel::OnPresetClicked()
{
    custom.checked = false;
    preset.checked = true;
    ApplySensorMode(0);
    // OnCustomClicked skips this, so the sensitivity lists stay disabled as ApplySensorMode(1)
    // left them.
    ApplySimpleMode(simpleMode.checked);
}

void CDevicePageModel::OnCustomClicked()
{
    preset.checked = false;
    custom.checked = true;
    ApplySensorMode(1);
}

void CDevicePageModel::OnSimpleModeClicked(bool checked)
{
    simpleMode.checked = checked;
    ApplySimpleMode(checked);
    SelectAxisLevels();
}

void CDevicePageModel::OnSensitivityChange(int index)
{
    sensitivity.selected = index;
    SelectAxisLevels();
}

void CDevicePageModel::OnZAxisClicked(bool checked)
{
    zAxis.checked = checked;
    // The Z column follows the check only in custom mode; the eCall Z field follows it in both
    // modes.
    if (custom.checked) {
        zColumnLabel.enabled = checked;
        threshold.z.enabled = checked;
        hertz.z.enabled = checked;
    }
    eCall.z.enabled = checked;
}

void CDevicePageModel::OnHighImpactOnlyClicked(bool checked)
{
    highImpactOnly.checked = checked;
    // In preset mode the harsh rows stay disabled whatever the check.
    if (!preset.checked)
        EnableHarsh(!checked);
}

void CDevicePageModel::OnPowerTypeChange(int index)
{
    powerType.selected = index;
    ApplyPowerType(powerType.Data());
}

void CDevicePageModel::OnCameraClicked(int camera, bool checked)
{
    // Camera 0 is the internal one; any other number is treated as the external camera and reaches
    // the sinks.
    if (camera == 0) {
        internalCamera.checked = checked;
        cameraTitle.enabled = checked;
        return;
    }
    externalCamera.checked = checked;
    externalTitle.enabled = checked;
    for (ISecondCameraSink* sink : m_cameraSinks)
        sink->EnableSecondCamera(checked);
}

bool CDevicePageModel::OnPulseTypeChange(int pulseType)
{
    // Returns whether the count is editable: type 6 is typed by the user, 1 and 2 get fixed
    // counts, and any other type gets 621.
    if (pulseType == 6) {
        pulseCount.text.clear();
        pulseCount.enabled = true;
        return true;
    }
    pulseCount.text = pulseType == 1 ? QStringLiteral("637") : pulseType == 2 ? QStringLiteral("1400") : QStringLiteral("621");
    pulseCount.enabled = false;
    return false;
}

void CDevicePageModel::OnVideoTypeChange(int index)
{
    videoType.selected = index;
    // The video sink is optional; without one only the selection changes.
    if (m_videoSink)
        m_videoSink->SetVideoType(videoType.Data());
}

void CDevicePageModel::LoadConfig(const QString& settingPath)
{
    const CConfigSection s(settingPath, kDeviceSection);

    internalCamera.checked = true;
    cameraTitle.text = s.Title(QStringLiteral("CH0_TITLE"), QStringLiteral("CAM1"));
    cameraTitleLimit = 10;
    cameraTitle.enabled = internalCamera.checked;

    SelectComboItemByData(warningSound, s.Int(QStringLiteral("AUDIO_OUT_ENABLE"), 1));
    zAxis.checked = s.Int(QStringLiteral("Z_AXIS_USE"), 0) != 0;

    const int customMode = s.Int(QStringLiteral("GSCUSTOM"), 0);
    custom.checked = customMode != 0;
    preset.checked = customMode == 0;
    highImpactOnly.checked = s.Int(QStringLiteral("GS_HIGHIMPACT_ONLY"), 0) != 0;

    // Bit 0 holds simple mode and the rest the level: the default 11 means simple on, level 5. The
    // save rebuilds it as 2*level+simple, so level 7 with simple on gives 15.
    const int accsen = s.Int(QStringLiteral("ACCSEN"), 11);
    simpleMode.checked = (accsen & 1) != 0;
    SelectComboItemByData(sensitivity, accsen >> 1);

    SelectComboItemByData(axisSensitivity[0], s.Int(QStringLiteral("ACCSENX"), 5));
    SelectComboItemByData(axisSensitivity[1], s.Int(QStringLiteral("ACCSENY"), 5));
    SelectComboItemByData(axisSensitivity[2], s.Int(QStringLiteral("ACCSENZ"), 5));
    speedGSensor.checked = s.Int(QStringLiteral("GSSPEED"), 1) != 0;

    const auto number = [&s](ConfigField& field, const char* key, int def) {
        field.text = QString::number(s.Int(QLatin1String(key), def));
    };
    number(threshold.x, "THRESHOLD_X", 600);
    number(threshold.y, "THRESHOLD_Y", 600);
    number(threshold.z, "THRESHOLD_Z", 700);
    number(hertz.x, "HZ_X", 4);
    number(hertz.y, "HZ_Y", 7);
    number(hertz.z, "HZ_Z", 10);
    number(harshAccThreshold, "HARSHACCBRK_THRESHOLD_X", 190);
    number(harshAccHertz, "HARSHACCBRK_HZ_X", 10);
    number(harshTurnThreshold, "HARSHTURN_THRESHOLD_Y", 190);
    number(harshTurnHertz, "HARSHTURN_HZ_Y", 15);
    eCall.x.text = s.Text(QStringLiteral("GSENSOR_T_ECALL_X"), QStringLiteral("0"));
    eCall.y.text = s.Text(QStringLiteral("GSENSOR_T_ECALL_Y"), QStringLiteral("0"));
    eCall.z.text = s.Text(QStringLiteral("GSENSOR_T_ECALL_Z"), QStringLiteral("0"));

    // This runs after the numbers are read because ApplySensorMode may clear or overwrite the Z
    // fields.
    ApplySensorMode(customMode);
    ApplySimpleMode(simpleMode.checked);

    // The user cannot clear the flag: every load sets it, whatever the folder holds.
    selfAdjust.checked = true;

    const int type = s.Int(QStringLiteral("POWERTYPE"), 3);
    SelectComboItemByData(powerType, type);
    ApplyPowerType(type);

    // 3725 seconds loads as hours 1, minutes 2, seconds 5; the save adds only hours and minutes,
    // giving 3720.
    const int delay = s.Int(QStringLiteral("POWEROFFDELAY"), 60);
    const int h = delay / 3600;
    SelectComboItemByData(hours, h);
    SelectComboItemByData(minutes, (delay - h * 3600) / 60);
    SelectComboItemByData(seconds, delay % 60);
}

bool CDevicePageModel::SaveConfig(const QString& settingPath)
{
    platform::CProfileBatch batch(settingPath);
    CConfigSection s(settingPath, kDeviceSection);

    s.SetInt(QStringLiteral("CH0_ENABLE"), internalCamera.checked);
    s.SetTitle(QStringLiteral("CH0_TITLE"), cameraTitle.text);
    s.SetInt(QStringLiteral("AUDIO_OUT_ENABLE"), warningSound.Data());
    s.SetInt(QStringLiteral("GSCUSTOM"), custom.checked ? 1 : 0);
    s.SetInt(QStringLiteral("ACCSEN"), 2 * sensitivity.Data() + (simpleMode.checked ? 1 : 0));
    s.SetInt(QStringLiteral("ACCSENX"), axisSensitivity[0].Data());
    s.SetInt(QStringLiteral("ACCSENY"), axisSensitivity[1].Data());
    s.SetInt(QStringLiteral("ACCSENZ"), axisSensitivity[2].Data());

    const auto withHigh = [&s](const char* key, int value, int margin) {
        s.SetInt(QLatin1String(key), value);
        s.SetInt(QLatin1String(key) + QLatin1String("_HIGH"), HighOf(value, margin));
    };
    withHigh("THRESHOLD_X", ThresholdToWrite(threshold.x, 600), 300);
    withHigh("THRESHOLD_Y", ThresholdToWrite(threshold.y, 600), 300);
    // Without the Z axis, an out-of-range Z threshold is replaced by 4000 rather than 700.
    withHigh("THRESHOLD_Z", ThresholdToWrite(threshold.z, zAxis.checked ? 700 : 4000), 300);
    s.SetInt(QStringLiteral("HZ_X"), HertzToWrite(hertz.x, 4, false));
    s.SetInt(QStringLiteral("HZ_Y"), HertzToWrite(hertz.y, 7, false));
    s.SetInt(QStringLiteral("HZ_Z"), HertzToWrite(hertz.z, 2, true));
    withHigh("HARSHACCBRK_THRESHOLD_X", ThresholdToWrite(harshAccThreshold, 190), 300);
    // The harsh-turn threshold uses margin 230, so 190 gives a _HIGH of 420.
    withHigh("HARSHTURN_THRESHOLD_Y", ThresholdToWrite(harshTurnThreshold, 190), 230);
    s.SetInt(QStringLiteral("HARSHACCBRK_HZ_X"), HertzToWrite(harshAccHertz, 10, true));
    s.SetInt(QStringLiteral("HARSHTURN_HZ_Y"), HertzToWrite(harshTurnHertz, 15, true));
    s.SetInt(QStringLiteral("GSSPEED"), speedGSensor.checked);
    // Vendors 0 and 22 always write 1, whatever the check shows.
    s.SetInt(QStringLiteral("GS_HIGHIMPACT_ONLY"), m_vendor == 0 || m_vendor == 22 ? 1 : highImpactOnly.checked);
    s.SetInt(QStringLiteral("Z_AXIS_USE"), zAxis.checked);
    s.SetText(QStringLiteral("GSENSOR_T_ECALL_X"), eCall.x.text);
    s.SetText(QStringLiteral("GSENSOR_T_ECALL_Y"), eCall.y.text);
    s.SetText(QStringLiteral("GSENSOR_T_ECALL_Z"), eCall.z.text);

    // The marker sits in the config folder of `settingPath`. It is written empty while the check
    // is set, which is always true after a load, and removed otherwise.
    const QString marker = QDir(ConfigFolderOf(settingPath)).filePath(QStringLiteral("selfadj.ini"));
    const bool markerOk = selfAdjust.checked ? WriteCompanionFile(marker, QByteArray()) : RemoveCompanionFile(marker);

    s.SetInt(QStringLiteral("POWERTYPE"), powerType.Data());
    s.SetInt(QStringLiteral("POWEROFFDELAY"), hours.Data() * 3600 + minutes.Data() * 60);
    // True only when the batch commits, the section reports Ok and the marker step succeeded.
    return batch.Commit() && s.Ok() && markerOk;
}
