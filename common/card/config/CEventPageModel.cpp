/*
 * Maps section EVENT onto triggers, speed events and alarm inputs. Each trigger's record box, beep
 * box and alarm-out list share a key prefix built by Key, and LoadConfig and SaveConfig walk the
 * same prefixes in the same order. Speed limits are stored in km/h but shown in the unit
 * SetSpeedUnit last chose. ShowLimit, LimitInKmh and SetSpeedUnit convert at 1.60933 km/h per mph
 * and remember the last text shown, so rounding can be undone. ApplyPowerType and
 * EnableAlarmInputs change only the shown and enabled flags, never check states or values.
 */
#include "CEventPageModel.h"

#include "CConfigSection.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

#include <QRegularExpression>
#include <climits>
#include <cmath>

namespace {

const QString kEventSection = QStringLiteral("EVENT");
constexpr double kKmhPerMph = 1.60933;

// The whole part of `x`, held within the range of int.
int WholePart(double x)
{
    // The comparisons are written negated so that NaN fails both range tests and returns INT_MIN;
    // values in range truncate toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (!(x > double(INT_MIN)))
        return INT_MIN;
    if (!(x < double(INT_MAX)))
        return INT_MAX;
    return int(x);
}

// The decimal number a text starts with ("62.5 mph" gives 62.5), 0 when it starts with none.
double LeadingDecimal(const QString& text)
{
    // Leading spaces and a sign are allowed, and the digits may end with a point or start with
    // one: "  .5x" gives 0.5, and "abc" gives 0.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

void FillAlarmOut(ConfigList& list)
{
    const QString second = GetLangString(LangKey{"GUI", "SECOND"});
    list.Add(GetLangString(LangKey{"GUI", "NOACTIVITY"}), 0);
    // Each item's data is its number of seconds, with 0 for no activity.
    for (int s : {1, 5, 10, 20, 30, 40, 50, 60})
        list.Add(QStringLiteral("%1 %2").arg(s).arg(second), s);
    // The recorder reads 43201 as "until reset"; 43200 is no item.
    list.Add(GetLangString(LangKey{"GUI", "INFINIT"}), 43201);
}

QString Key(const char* prefix, const char* suffix)
{
    // Key("SPEED_GPS1", "_ALARM0") gives "SPEED_GPS1_ALARM0".
    return QLatin1String(prefix) + QLatin1String(suffix);
}

} // namespace

CEventPageModel::CEventPageModel()
{
    FillAlarmOut(gSensor.alarmOut);
    FillAlarmOut(recordButton.alarmOut);
    const QString minute = GetLangString(LangKey{"GUI", "MINUTE"});
    for (SpeedEvent& e : speed) {
        FillAlarmOut(e.alarmOut);
        // The max-time items run from 0 to 60 minutes, and each item's data equals its count.
        for (int n = 0; n <= 60; ++n)
            e.maxTime.Add(QStringLiteral("%1 %2").arg(n).arg(minute), n);
        e.send.shown = false;
        e.maxTime.shown = false;
    }
    for (AlarmInput& a : alarmIn)
        FillAlarmOut(a.alarmOut);
    alarmIn[0].type.Add(QStringLiteral("V-Off"), 0);
    alarmIn[0].type.Add(QStringLiteral("V-On"), 1);
    alarmIn[1].type.Add(QStringLiteral("N-O"), 0);
    alarmIn[1].type.Add(QStringLiteral("N-C"), 1);
    // m_speedUnit is still 0 here, so the labels start in km/h.
    LabelUnits();
}

void CEventPageModel::LabelUnits()
{
    const QString unit =
        m_speedUnit == 1 ? GetLangString(LangKey{"GUI", "MPH"}) : GetLangString(LangKey{"GUI", "KMPH"});
    const QString over = GetLangString(LangKey{"GUI", "OVER"});
    for (SpeedEvent& e : speed)
        e.unitLabel.text = QStringLiteral("%1 %2").arg(unit, over);
}

void CEventPageModel::ShowLimit(SpeedEvent& e, int kmh)
{
    // In mph the text is rounded to a whole number, so 120 km/h shows as "75" (74.56). Remembering
    // 120 lets an untouched "75" save as 120, not as the 121 that 75 × 1.60933 rounds to.
    e.limit.text = m_speedUnit == 1 ? QString::number(kmh / kKmhPerMph, 'f', 0) : QString::number(kmh);
    e.shownFromKmh = kmh;
    e.shownText = e.limit.text;
}

int CEventPageModel::LimitInKmh(const SpeedEvent& e) const
{
    if (m_speedUnit != 1)
        return FieldNumber(e.limit.text);
    if (e.limit.text == e.shownText)
        return e.shownFromKmh;
    // An edited mph text keeps its decimals: "62.5" gives 100.58 + 0.5, which truncates to 101
    // km/h.
    return WholePart(LeadingDecimal(e.limit.text) * kKmhPerMph + 0.5);
}

void CEventPageModel::SetSpeedUnit(int requested)
{
    // Every unit other than mph is shown and saved as km/h, so it is km/h for the conversions too.
    const int unit = requested == 1 ? 1 : 0;
    for (SpeedEvent& e : speed) {
        const int v = FieldNumber(e.limit.text);
        // Only a real change of unit touches the texts; choosing the unit already in use just
        // relabels.
        if (m_speedUnit == 0 && unit == 1) {
            // Going from km/h to mph rounds half up, so 100 becomes "62" (62.14), and 100 is
            // remembered as the source.
            e.limit.text = QString::number(WholePart(v / kKmhPerMph + 0.5));
            e.shownFromKmh = v;
            e.shownText = e.limit.text;
        } else if (m_speedUnit == 1 && unit == 0) {
            // Going back to km/h, an untouched mph text restores the remembered value exactly; an
            // edited one uses FieldNumber's value times 1.60933, rounded half up.
            const int kmh = e.limit.text == e.shownText ? e.shownFromKmh : WholePart(v * kKmhPerMph + 0.5);
            e.limit.text = QString::number(kmh);
            e.shownFromKmh = kmh;
            e.shownText = e.limit.text;
        }
    }
    m_speedUnit = unit;
    LabelUnits();
}

void CEventPageModel::ApplyPowerType(int powerType)
{
    // The type is recorded for PowerType() before the check, even when the controls are left as
    // they are.
    m_powerType = powerType;
    if (powerType != 0 && powerType != 3)
        return;
    const bool show = powerType == 3;
    gSensor.alarmOut.shown = show;
    recordButton.alarmOut.shown = show;
    for (SpeedEvent& e : speed)
        e.alarmOut.shown = show;
    for (AlarmInput& a : alarmIn) {
        // All seven parts of each input follow the power type, the group box and enable box
        // included; enabling is left to EnableAlarmInputs.
        for (ConfigControl* c : std::initializer_list<ConfigControl*>{&a.group, &a.enable, &a.record, &a.beep, &a.title,
                                                                      &a.type, &a.alarmOut})
            c->shown = show;
    }
    alarmOutGroup.shown = show;
    alarmOutTitle.shown = show;
}

void CEventPageModel::EnableAlarmInputs()
{
    for (AlarmInput& a : alarmIn) {
        // The enable box greys out the input's other controls but never itself or its group box.
        const bool on = a.enable.checked;
        for (ConfigControl* c : std::initializer_list<ConfigControl*>{&a.record, &a.beep, &a.title, &a.type, &a.alarmOut})
            c->enabled = on;
    }
}

void CEventPageModel::OnAlarmInputEnable(int input, bool checked)
{
    // Any input index other than 0 or 1 is ignored.
    if (input < 0 || input >= int(alarmIn.size()))
        return;
    alarmIn[size_t(input)].enable.checked = checked;
    EnableAlarmInputs();
}

void CEventPageModel::LoadConfig(const QString& settingPath)
{
    const CConfigSection s(settingPath, kEventSection);
    const auto check = [&s](ConfigCheck& box, const QString& key, int def) { box.checked = s.Int(key, def) != 0; };
    const auto select = [&s](ConfigList& list, const QString& key, int def) {
        SelectComboItemByData(list, s.Int(key, def));
    };
    // The record default differs from trigger to trigger, but the beep box defaults to on for
    // every trigger.
    const auto trigger = [&](Trigger& t, const char* prefix, int recordDefault) {
        check(t.record, Key(prefix, "_RECCH"), recordDefault);
        check(t.beep, Key(prefix, "_BUZZERON"), 1);
    };

    trigger(gSensor, "GSENSOR", 1);
    select(gSensor.alarmOut, QStringLiteral("GSENSOR_ALARM0"), 0);
    trigger(recordButton, "RECBTN", 1);
    select(recordButton.alarmOut, QStringLiteral("RECBTN_ALARM0"), 0);

    static const char* const kSpeed[] = {"SPEED_GPS1", "SPEED_GPS2"};
    static const int kSpeedDefault[] = {100, 120};
    for (size_t i = 0; i < speed.size(); ++i) {
        SpeedEvent& e = speed[i];
        trigger(e, kSpeed[i], 0);
        // Missing limits default to 100 and 120 km/h, and ShowLimit converts them to the unit
        // currently in force.
        ShowLimit(e, s.Int(QLatin1String(kSpeed[i]), kSpeedDefault[i]));
        select(e.maxTime, Key(kSpeed[i], "_MAX_TIME"), 1);
        select(e.alarmOut, Key(kSpeed[i], "_ALARM0"), 0);
    }

    static const char* const kAlarm[] = {"ALARMIN20", "ALARMIN21"};
    static const char* const kTitleDefault[] = {"Alarm1", "Alarm2"};
    for (size_t i = 0; i < alarmIn.size(); ++i) {
        AlarmInput& a = alarmIn[i];
        check(a.enable, Key(kAlarm[i], "_ENABLE"), 0);
        trigger(a, kAlarm[i], 0);
        a.title.text = s.Title(Key(kAlarm[i], "_TITLE"), QLatin1String(kTitleDefault[i]));
        select(a.type, Key(kAlarm[i], "_TYPE"), 0);
        select(a.alarmOut, Key(kAlarm[i], "_ALARM0"), 0);
    }
    // Run after every enable box has been loaded, so the controls of a disabled input start out
    // greyed.
    EnableAlarmInputs();
    alarmOutTitle.text = s.Title(QStringLiteral("ALARMOUT0_TITLE"), QStringLiteral("AlarmOut1"));
}

bool CEventPageModel::SaveConfig(const QString& settingPath)
{
    platform::CProfileBatch batch(settingPath);
    CConfigSection s(settingPath, kEventSection);
    const auto trigger = [&s](const Trigger& t, const char* prefix) {
        s.SetInt(Key(prefix, "_RECCH"), t.record.checked);
        s.SetInt(Key(prefix, "_BUZZERON"), t.beep.checked);
    };

    trigger(gSensor, "GSENSOR");
    s.SetInt(QStringLiteral("GSENSOR_ALARM0"), gSensor.alarmOut.Data());
    trigger(recordButton, "RECBTN");
    s.SetInt(QStringLiteral("RECBTN_ALARM0"), recordButton.alarmOut.Data());

    static const char* const kSpeed[] = {"SPEED_GPS1", "SPEED_GPS2"};
    for (size_t i = 0; i < speed.size(); ++i) {
        const SpeedEvent& e = speed[i];
        trigger(e, kSpeed[i]);
        // The file always holds km/h, whatever unit the page shows.
        s.SetInt(QLatin1String(kSpeed[i]), LimitInKmh(e));
        s.SetInt(Key(kSpeed[i], "_MAX_TIME"), e.maxTime.Data());
        s.SetInt(Key(kSpeed[i], "_ALARM0"), e.alarmOut.Data());
    }

    static const char* const kAlarm[] = {"ALARMIN20", "ALARMIN21"};
    for (size_t i = 0; i < alarmIn.size(); ++i) {
        const AlarmInput& a = alarmIn[i];
        s.SetInt(Key(kAlarm[i], "_ENABLE"), a.enable.checked);
        trigger(a, kAlarm[i]);
        s.SetTitle(Key(kAlarm[i], "_TITLE"), a.title.text);
        s.SetInt(Key(kAlarm[i], "_TYPE"), a.type.Data());
        s.SetInt(Key(kAlarm[i], "_ALARM0"), a.alarmOut.Data());
    }
    s.SetTitle(QStringLiteral("ALARMOUT0_TITLE"), alarmOutTitle.text);
    // Returns true only when both the batch commit and the section's Ok report success.
    return batch.Commit() && s.Ok();
}
