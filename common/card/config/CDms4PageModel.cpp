/*
 * Reads and writes the DMS4 page's keys through CConfigSection. The constructor fills the lists
 * and hides the boxes the page never shows. LoadConfig maps the stored integers onto check states
 * and list selections, and SaveConfig writes them back inside one profile batch. Bit masks in the
 * file become arrays of boxes, with bit i going to box i, and ApplyPowerType later decides which
 * alarm and signal boxes show.
 */
#include "CDms4PageModel.h"

#include "CConfigSection.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

namespace {

const QString kDms4Section = QStringLiteral("DMS4");

// Packs the first `count` boxes into a mask, with box i giving bit i: if alarm 0 and alarm 2 are
// checked, it returns 1 | 4 = 5.
int Bits(const ConfigCheck* boxes, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i)
        v |= boxes[i].checked ? 1 << i : 0;
    return v;
}

} // namespace

CDms4PageModel::CDms4PageModel()
{
    enable.shown = false;
    external.shown = false;
    for (int i = 2; i < 4; ++i)
        alarm[size_t(i)].shown = false;
    for (ConfigCheck& s : signal)
        s.shown = false;

    // A list item's data is the value saved, so NONE saves 0 and each rate saves its hertz, from 1
    // to 100.
    gSensorRate.Add(GetLangString(LangKey{"GUI", "NONE"}), 0);
    for (int hz : {1, 10, 20, 100})
        gSensorRate.Add(QStringLiteral("%1Hz").arg(hz), hz);
    liveTrackType.Add(QStringLiteral("LiveTrack2"), 0);
    liveTrackType.Add(QStringLiteral("LiveTrack3"), 1);
    for (int s = 0; s <= 10; ++s) {
        preTime.Add(QString::number(s), s);
        postTime.Add(QString::number(s), s);
    }
    // Quality saves the values 1, 3 and 5, not the item's position; the load default of 3 selects
    // NORMAL.
    quality.Add(GetLangString(LangKey{"GUI", "DMS4LOW"}), 1);
    quality.Add(GetLangString(LangKey{"GUI", "DMS4NORMAL"}), 3);
    quality.Add(GetLangString(LangKey{"GUI", "DMS4HIGH"}), 5);
}

void CDms4PageModel::ApplyPowerType(int powerType)
{
    // Power type 2, like any value other than 0, 1 and 3, shows all four alarms, and it is the
    // only case that shows the signal boxes.
    const int alarmsShown = powerType == 0 ? 0 : powerType == 1 ? 1 : powerType == 3 ? 2 : 4;
    for (int i = 0; i < 4; ++i) {
        alarm[size_t(i)].shown = i < alarmsShown;
        signal[size_t(i)].shown = alarmsShown == 4;
    }
}

void CDms4PageModel::EnableSecondCamera(bool on)
{
    external.enabled = on;
}

void CDms4PageModel::LoadConfig(const QString& settingPath)
{
    const CConfigSection s(settingPath, kDms4Section);
    const auto check = [&s](ConfigCheck& box, const char* key) { box.checked = s.Int(QLatin1String(key), 0) != 0; };
    const auto list = [&s](ConfigList& l, const char* key, int def) {
        SelectComboItemByData(l, s.Int(QLatin1String(key), def));
    };

    url.text = s.Text(QStringLiteral("NET_URL"), QString());
    dasKey.text = s.Text(QStringLiteral("NET_DASKEY"), QString());
    check(uploadDrv, "NET_UPLOAD_DRV");
    list(gSensorRate, "NET_UPLOAD_DRV_WITH_GVLAUE", 0);
    check(uploadLiveTrack, "NET_UPLOAD_LIVE_TRACK");
    list(liveTrackType, "NET_UPLOAD_LIVE_TRACK_TYPE", 0);
    check(uploadEvent, "NET_UPLOAD_EVENT");
    check(includeGValue, "NET_UPLOAD_EVENT_WITH_GVALUE");
    check(uploadECall, "NET_UPLOAD_NOTIFY_ECALL");

    // Only bit 0 of NET_EVENT_CH is read back, and the second camera's box starts unchecked after
    // every load.
    internal.checked = (s.Int(QStringLiteral("NET_EVENT_CH"), 1) & 1) != 0;
    external.checked = false;
    list(preTime, "NET_EVENT_PRE", 5);
    list(postTime, "NET_EVENT_POST", 5);
    list(quality, "NET_IMAGE_QUALITY", 3);

    // Only the boxes the page can show after a load keep their bits.
    const int alarms = s.Int(QStringLiteral("NET_EVENT_ALARM"), 0);
    for (int i = 0; i < 4; ++i)
        alarm[size_t(i)].checked = i < 2 && (alarms & (1 << i)) != 0;
    // The signal boxes start unchecked whatever NET_EVENT_SIGNAL holds.
    s.Int(QStringLiteral("NET_EVENT_SIGNAL"), 0);
    for (ConfigCheck& box : signal)
        box.checked = false;
    check(panic, "NET_EVENT_PANIC");
    check(gSensor, "NET_EVENT_GSENSOR");
    // Bits 0 and 1 of the over-speed mask map to the two speed boxes; higher bits are dropped and
    // are not written back.
    const int overspeed = s.Int(QStringLiteral("NET_EVENT_OVERSPEED"), 0);
    speedOver[0].checked = (overspeed & 1) != 0;
    speedOver[1].checked = (overspeed & 2) != 0;
    // Held only so that SaveConfig can write it back unchanged.
    m_networkTimeout = s.Int(QStringLiteral("NET_NETWORK_TIMEOUT_MDT"), 0);
}

bool CDms4PageModel::SaveConfig(const QString& settingPath)
{
    // The batch is created before the section and outlives its writes; saving reports success only
    // when both the batch's Commit and the section's Ok do.
    platform::CProfileBatch batch(settingPath);
    CConfigSection s(settingPath, kDms4Section);
    const auto check = [&s](const ConfigCheck& box, const char* key) { s.SetInt(QLatin1String(key), box.checked); };
    const auto list = [&s](const ConfigList& l, const char* key) { s.SetInt(QLatin1String(key), l.Data()); };

    s.SetText(QStringLiteral("NET_URL"), url.text);
    s.SetText(QStringLiteral("NET_DASKEY"), dasKey.text);
    check(uploadDrv, "NET_UPLOAD_DRV");
    list(gSensorRate, "NET_UPLOAD_DRV_WITH_GVLAUE");
    check(uploadLiveTrack, "NET_UPLOAD_LIVE_TRACK");
    list(liveTrackType, "NET_UPLOAD_LIVE_TRACK_TYPE");
    check(uploadEvent, "NET_UPLOAD_EVENT");
    check(includeGValue, "NET_UPLOAD_EVENT_WITH_GVALUE");
    check(uploadECall, "NET_UPLOAD_NOTIFY_ECALL");
    // Internal adds 1 and external adds 2, so with both checked the value stored is 3.
    s.SetInt(QStringLiteral("NET_EVENT_CH"), (internal.checked ? 1 : 0) + (external.checked ? 2 : 0));
    list(preTime, "NET_EVENT_PRE");
    list(postTime, "NET_EVENT_POST");
    list(quality, "NET_IMAGE_QUALITY");
    // All four alarm bits are written whether or not their boxes are shown, so a box the power
    // type hides still saves its check state.
    s.SetInt(QStringLiteral("NET_EVENT_ALARM"), Bits(alarm.data(), 4));
    s.SetInt(QStringLiteral("NET_EVENT_SIGNAL"), Bits(signal.data(), 4));
    check(panic, "NET_EVENT_PANIC");
    check(gSensor, "NET_EVENT_GSENSOR");
    s.SetInt(QStringLiteral("NET_EVENT_OVERSPEED"), Bits(speedOver.data(), 2));
    s.SetInt(QStringLiteral("NET_NETWORK_TIMEOUT_MDT"), m_networkTimeout);
    return batch.Commit() && s.Ok();
}
