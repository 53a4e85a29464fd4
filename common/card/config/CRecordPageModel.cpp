/*
 * Maps the Record page's controls to section RECORD and keeps their enable rules and the card-time
 * estimate. LoadConfig fills lists in dependency order: resolution before frame rates, record type
 * and audio before the rules that read both. Handlers store the new control state, then reapply
 * the rule it feeds. ApplyAlarmFunctionRule and the legacy box handlers are driven from the legacy
 * event page. `m_vendor` decides which audio controls show and which audio keys a save writes.
 */
#include "CRecordPageModel.h"

#include "CConfigSection.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

#include <algorithm>

namespace {

const QString kRecordSection = QStringLiteral("RECORD");
constexpr int kMinRatio = 3;
constexpr int kMaxRatio = 7;

// The resolution without 30 frames per second, and its cap.
constexpr int k1080p = 6;

} // namespace

CRecordPageModel::CRecordPageModel(int vendor) : m_vendor(vendor)
{
    // The list order (VGA, 720p, 1080p) is the row index OnCalc uses, while the data are the
    // stored resolution codes.
    resolution.Add(QStringLiteral("VGA (640 X 480)"), 1);
    resolution.Add(QStringLiteral("720p (1280 X 720)"), 0);
    resolution.Add(QStringLiteral("1080p HD (1920 X 1080)"), k1080p);
    quality.Add(GetLangString(LangKey{"GUI", "QUALITY_S"}), 0);
    quality.Add(GetLangString(LangKey{"GUI", "QUALITY_H"}), 1);
    quality.Add(GetLangString(LangKey{"GUI", "QUALITY_B"}), 2);
    for (int gb : {4, 8, 16, 32, 64})
        cardSize.Add(QStringLiteral("%1GB").arg(gb), gb);
    // The smallest card is selected from the start, so OnCalc has a size before any choice.
    cardSize.selected = 0;
    recordType.Add(GetLangString(LangKey{"GUI", "NORMAL"}), 1);
    recordType.Add(GetLangString(LangKey{"GUI", "EVENT"}), 2);
    recordType.Add(GetLangString(LangKey{"GUI", "NORMAL+EVENT"}), 3);
    for (int s : {5, 10, 15, 20}) {
        preEvent.Add(QString::number(s), s);
        postEvent.Add(QString::number(s), s);
    }
    for (int v = 1; v <= 3; ++v)
        micVolume.Add(QString::number(v), v);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT1DAYS"}), 40);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT3DAYS"}), 120);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT5DAYS"}), 200);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT7DAYS"}), 280);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT10DAYS"}), 400);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT14DAYS"}), 560);
    drivingLogSize.Add(GetLangString(LangKey{"GUI", "ABOUT30DAYS"}), 1200);

    // Vendor 22 shows no audio group or microphone volume; panic audio is shown only for vendor
    // 11.
    if (vendor == 22) {
        audioGroup.shown = false;
        micVolume.shown = false;
    }
    panicAudio.shown = vendor == 11;
    agc.shown = false;
    drivingOverwrite.shown = false;
    password.shown = false;
    secondCamera.shown = false;
    legacySwitch.shown = false;
    legacySdEventRecord.shown = false;
    legacyDualRec.shown = false;
}

void CRecordPageModel::FillFrameRates()
{
    const bool allows30 = resolution.Data() != k1080p;
    // The old rate is capped so it survives the list rebuild: 30 frames per second at 720p becomes
    // 15 after switching to 1080p.
    const int previous = std::min(frameRate.Data(), allows30 ? 30 : 15);
    frameRate.Clear();
    for (int fps : {1, 2, 3, 4, 5, 10, 15})
        frameRate.Add(QString::number(fps), fps);
    if (allows30)
        frameRate.Add(QStringLiteral("30"), 30);
    SelectComboItemByData(frameRate, previous);
}

void CRecordPageModel::ApplyAudio()
{
    micVolume.enabled = audioRecord.checked;
    // Panic audio needs audio recording and record type 1 (normal); either one off disables it.
    panicAudio.enabled = audioRecord.checked && recordType.Data() == 1;
}

void CRecordPageModel::ApplyRecordType(int type)
{
    // The ratio controls apply only to type 3 (normal+event), and parking mode only to type 1.
    ratioControls.enabled = type == 3;
    parkMode.enabled = type == 1;
}

void CRecordPageModel::ShowRatio(int position)
{
    // Position 3 reads "30 %" normal and "70 %" event; the two always add up to 100.
    normalShare.text = QStringLiteral("%1 %").arg(position * 10);
    eventShare.text = QStringLiteral("%1 %").arg(100 - position * 10);
}

double CRecordPageModel::OnCalc()
{
    // Nominal kbit/s by resolution (list position) and quality.
    static constexpr int kRate[3][3] = {{1024, 1536, 2048}, {3072, 4096, 5120}, {5120, 6144, 7168}};
    // Rows and columns of kRate are list positions, not item data.
    const int r = resolution.selected;
    const int q = quality.selected;
    const int f = frameRate.Data();
    const int gigabytes = cardSize.Data();
    if (r < 0 || r > 2 || q < 0 || q > 2 || f < 1 || gigabytes < 1)
        return 0;
    const int a = audioRecord.checked ? 1 : 0;

    // The bit rate grows from a fifth of the nominal rate at 1 frame per second to all of it at
    // 30; each second adds audio, index and header overhead.
    const float bytesPerSecond = float(kRate[r][q] * 1024 * 0.125);
    const float video = float(double(bytesPerSecond) * 0.8 / 29 * (f - 1) + double(bytesPerSecond) * 0.2);
    const int header = 117 * (f + 20 + 10 * a);
    const long long total = (long long)(double(video) * 1.1 + (1200 + 8000 * a + header));
    const long long perSecond = total + 1296 + header;
    // Worked: 720p, second quality, 10 fps, no audio, 4GB gives 524288 bytes/s nominal, video ≈
    // 235026, header 3510, total 263238, per second 268044, so 4294967296 / 268044 / 3600 ≈ 4.45
    // and "4.5" hours are shown.
    const float hours = float(double(gigabytes) * 1073741824.0) / float(perSecond) / 3600.0f;

    calcResult.text = QStringLiteral("%1 %2 %3")
                          .arg(GetLangString(LangKey{"GUI", "CALCABOUT"}), QString::number(hours, 'f', 1),
                               GetLangString(LangKey{"GUI", "HOURS"}));
    return hours;
}

void CRecordPageModel::OnResolutionChange(int index)
{
    resolution.selected = index;
    FillFrameRates();
}

void CRecordPageModel::OnRecordTypeChange(int index)
{
    recordType.selected = index;
    const int type = recordType.Data();
    // Same rule as ApplyAudio, applied here because the record type, not audio, changed.
    panicAudio.enabled = type == 1 && audioRecord.checked;
    ApplyRecordType(type);
}

void CRecordPageModel::OnAudioClicked(bool checked)
{
    audioRecord.checked = checked;
    ApplyAudio();
}

void CRecordPageModel::OnAgcClicked(bool checked)
{
    agc.checked = checked;
    // Automatic gain takes the microphone volume out of the user's hands.
    micVolume.enabled = !checked;
}

void CRecordPageModel::OnDrivingLogClicked(bool checked)
{
    drivingLog.checked = checked;
    drivingLogSize.enabled = checked;
    drivingOverwrite.enabled = checked;
}

void CRecordPageModel::OnRatioChanged(int position)
{
    // For example a position of 9 becomes 7, shown as 70 % normal and 30 % event.
    ratioPosition = std::clamp(position, kMinRatio, kMaxRatio);
    ShowRatio(ratioPosition);
}

QString CRecordPageModel::OnPasswordKillFocus()
{
    // An empty password is accepted; only a non-empty one must be a number from 1000 to 9999.
    if (password.text.isEmpty())
        return {};
    const int number = FieldNumber(password.text);
    if (number >= 1000 && number <= 9999)
        return {};
    password.text.clear();
    return GetLangString(QStringLiteral("Message"), QStringLiteral("INVALIDPASSWORD"), QStringLiteral("INVALIDPASSWORD"));
}

void CRecordPageModel::EnableSecondCamera(bool enable)
{
    secondCamera.enabled = enable;
}

void CRecordPageModel::SetVideoType(int type)
{
    m_videoType = type;
}

void CRecordPageModel::ApplyAlarmFunctionRule(bool thirdItemChosen)
{
    // Without a third item the legacy switch box is cleared as well as disabled. With one, it is
    // enabled only while the event-recording box is checked; otherwise it stays as it was.
    if (!thirdItemChosen) {
        legacySwitch.checked = false;
        legacySwitch.enabled = false;
    } else if (legacySdEventRecord.checked) {
        legacySwitch.enabled = true;
    }
}

void CRecordPageModel::OnSdEventRecordClicked(bool checked)
{
    legacySdEventRecord.checked = checked;
    // Unchecking disables the pre- and post-event lists; checking enables nothing, which
    // OnDualRecClicked does.
    if (!checked) {
        preEvent.enabled = false;
        postEvent.enabled = false;
    }
}

void CRecordPageModel::OnDualRecClicked(bool checked)
{
    legacyDualRec.checked = checked;
    preEvent.enabled = true;
    postEvent.enabled = true;
}

void CRecordPageModel::LoadConfig(const QString& settingPath)
{
    const CConfigSection s(settingPath, kRecordSection);

    SelectComboItemByData(resolution, s.Int(QStringLiteral("CH0_RESOLUTION"), 0));
    // The frame-rate list must match the loaded resolution before the stored rate is selected.
    FillFrameRates();
    // As stored: a rate the list lacks selects the first item.
    SelectComboItemByData(frameRate, s.Int(QStringLiteral("CH0_NORMALFPS"), 10));
    SelectComboItemByData(quality, s.Int(QStringLiteral("CH0_QUALITY"), 0));
    const int type = s.Int(QStringLiteral("RECORDTYPE"), 1);
    SelectComboItemByData(recordType, type);
    // The enable rule uses the stored type even when no list item carries it.
    ApplyRecordType(type);
    SelectComboItemByData(preEvent, s.Int(QStringLiteral("EVTREC_PRE"), 10));
    SelectComboItemByData(postEvent, s.Int(QStringLiteral("EVTREC_POST"), 10));

    overwrite.checked = s.Int(QStringLiteral("OVERWRITE"), 1) != 0;
    audioRecord.checked = s.Int(QStringLiteral("CH0_AUDIO"), 0) != 0;
    panicAudio.checked = s.Int(QStringLiteral("RECORD_AUD_BYPANIC"), 0) != 0;
    SelectComboItemByData(micVolume, s.Int(QStringLiteral("RECORD_AUD_VOL"), 2));
    // Run after both audio and record type are loaded, since panic audio depends on both.
    ApplyAudio();

    // The handler also sets the enabled state of the size list and the overwrite box.
    OnDrivingLogClicked(s.Int(QStringLiteral("SD_DRIVING_ENABLE"), 1) != 0);
    SelectComboItemByData(drivingLogSize, s.Int(QStringLiteral("SD_DRIVING_MAXSIZE"), 280));
    drivingOverwrite.checked = s.Int(QStringLiteral("SD_DRIVING_OVERWRITE"), 1) != 0;

    // The shares show the position the slider keeps, which is also what a save writes.
    OnRatioChanged(s.Int(QStringLiteral("SD_NORMAL_RATIO"), 5));
    parkMode.checked = s.Int(QStringLiteral("PARKING_MODE_ENABLE"), 0) != 0;
}

bool CRecordPageModel::SaveConfig(const QString& settingPath)
{
    // The batch groups the section writes so they are committed together by Commit.
    platform::CProfileBatch batch(settingPath);
    CConfigSection s(settingPath, kRecordSection);

    s.SetInt(QStringLiteral("CH0_NORMALFPS"), frameRate.Data());
    s.SetInt(QStringLiteral("CH0_RESOLUTION"), resolution.Data());
    s.SetInt(QStringLiteral("CH0_QUALITY"), quality.Data());
    s.SetInt(QStringLiteral("RECORDTYPE"), recordType.Data());
    s.SetInt(QStringLiteral("EVTREC_PRE"), preEvent.Data());
    s.SetInt(QStringLiteral("EVTREC_POST"), postEvent.Data());
    // Booleans are written as 0 or 1.
    s.SetInt(QStringLiteral("OVERWRITE"), overwrite.checked);
    s.SetInt(QStringLiteral("CH0_AUDIO"), audioRecord.checked);
    // Vendor 11 writes both audio keys, vendor 0 only the volume, and vendor 22 neither.
    if (m_vendor == 11)
        s.SetInt(QStringLiteral("RECORD_AUD_BYPANIC"), panicAudio.checked);
    if (m_vendor == 0 || m_vendor == 11)
        s.SetInt(QStringLiteral("RECORD_AUD_VOL"), micVolume.Data());
    s.SetInt(QStringLiteral("SD_DRIVING_ENABLE"), drivingLog.checked);
    s.SetInt(QStringLiteral("SD_DRIVING_MAXSIZE"), drivingLogSize.Data());
    // The recorder takes the driving log's overwrite from the recordings' overwrite.
    s.SetInt(QStringLiteral("SD_DRIVING_OVERWRITE"), overwrite.checked);
    s.SetInt(QStringLiteral("SD_NORMAL_RATIO"), ratioPosition);
    s.SetInt(QStringLiteral("PARKING_MODE_ENABLE"), parkMode.checked);
    // False when the commit or any section write fails.
    return batch.Commit() && s.Ok();
}
