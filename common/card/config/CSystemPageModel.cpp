/*
 * Maps the System page to section SYSTEM and to the companion files beside setting.ini: time.ini
 * for a manual clock, vehicleid.ini and sdid.ini for the identifiers. Two DST rule rows, a time
 * zone split into hour and minute lists, and a speed unit forwarded to a speed sink when one is
 * set. OnPcTimeSync copies the zone and DST rules from the time-zone source. A save also writes
 * fixed keys of the SYSLOG and CONFIG sections. It reports failure if the commit, any section or
 * any companion file write fails.
 */
#include "CSystemPageModel.h"

#include "CConfigSaveSet.h"

#include "CConfigSection.h"
#include "ISpeedUnitSink.h"
#include "ITimeZoneSource.h"
#include "IdentityFile.h"
#include "LocalTimeValue.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>

namespace {

const QString kSystemSection = QStringLiteral("SYSTEM");

QString TimeFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("time.ini"));
}

// The decimal number at the start of `field`, 0 when it does not start with a digit.
int LeadingDigits(QStringView field)
{
    int value = 0;
    // For example "07x" gives 7 and ".5" gives 0; digits are accumulated until the first
    // non-digit.
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString RuleText(const CSystemPageModel::DstRule& r)
{
    return QString::asprintf("%02d.%02d.%02d.%02d", r.month.Data(), r.week.Data(), r.weekday.Data(), r.hour.Data());
}

int VendorOption(int vendor)
{
    // Any other vendor writes 0.
    switch (vendor) {
    case 22:
        return 4000;
    case 0:
        return 4200;
    case 11:
        return 4100;
    default:
        return 0;
    }
}

} // namespace

CSystemPageModel::CSystemPageModel(int vendor, int language, const ITimeZoneSource& zones,
                                   std::function<QDateTime()> now)
    : m_vendor(vendor), m_zones(zones), m_now(std::move(now))
{
    gpsTimeSync.shown = false;
    sdFormat.shown = false;

    const LangKey weekdays[] = {{"GUI", "SUNDAYL"},   {"GUI", "MONDAYL"}, {"GUI", "TUESDAYL"}, {"GUI", "WEDNESDAYL"},
                                {"GUI", "THURSDAYL"}, {"GUI", "FRIDAYL"}, {"GUI", "SATURDAYL"}};
    for (DstRule& r : dstRules) {
        for (int m = 1; m <= 12; ++m)
            r.month.Add(QString::number(m), m);
        for (int w = 1; w <= 6; ++w)
            r.week.Add(QString::number(w), w);
        for (int d = 0; d < 7; ++d)
            r.weekday.Add(GetLangString(weekdays[d]), d);
        for (int h = 0; h < 24; ++h)
            r.hour.Add(QString::number(h), h);
    }
    for (int h = -12; h <= 13; ++h)
        zoneHours.Add(h > 0 ? QStringLiteral("+%1").arg(h) : QString::number(h), h);
    zoneMinutes.Add(QStringLiteral("00"), 0);
    zoneMinutes.Add(QStringLiteral("30"), 30);
    zoneMinutes.Add(QStringLiteral("45"), 45);

    gpsTime.Add(GetLangString(LangKey{"GUI", "BOOTON"}), 0);
    const QString am = GetLangString(LangKey{"GUI", "AMDAILY"});
    const QString pm = GetLangString(LangKey{"GUI", "PMDAILY"});
    const QString hour = GetLangString(LangKey{"GUI", "HOUR"});
    for (int n = 1; n <= 24; ++n) {
        // Language 0 uses 12-hour labels (13 reads "1" with the PM text), others "n hour". The
        // data stays 1 to 24 either way.
        if (language == 0)
            gpsTime.Add(QStringLiteral("%1 %2").arg(n <= 12 ? n : n - 12).arg(n <= 12 ? am : pm), n);
        else
            gpsTime.Add(QStringLiteral("%1 %2").arg(n).arg(hour), n);
    }
    speedUnit.Add(GetLangString(LangKey{"GUI", "KMPH"}), 0);
    speedUnit.Add(GetLangString(LangKey{"GUI", "MPH"}), 1);
}

void CSystemPageModel::EnableDstControls(bool enable)
{
    dstLabels.enabled = enable;
    for (DstRule& r : dstRules) {
        for (ConfigList* l : {&r.month, &r.week, &r.weekday, &r.hour})
            l->enabled = enable;
    }
}

void CSystemPageModel::OnDstClicked(bool checked)
{
    dst.checked = checked;
    EnableDstControls(checked);
}

void CSystemPageModel::OnManualTimeClicked(bool checked)
{
    manualTime.checked = checked;
    datePicker.enabled = checked;
    timePicker.enabled = checked;
}

void CSystemPageModel::OnSpeedUnitChanged(int index)
{
    speedUnit.selected = index;
    if (m_speedSink)
        m_speedSink->SetSpeedUnit(speedUnit.Data());
}

void CSystemPageModel::ShowServiceFields(bool show)
{
    for (ConfigField& f : spareFields)
        f.shown = show;
}

void CSystemPageModel::SelectZone(int offset)
{
    const int h = offset / 60; // toward zero: there is no negative zero hour
    const int index = h + 12;
    // An hour outside -12 to +13, such as a 900-minute offset (h = 15, index 27), selects no item;
    // the raw offset is kept so a save writes it back unchanged.
    zoneHours.selected = index >= 0 && index < zoneHours.items.size() ? index : -1;
    if (zoneHours.selected < 0)
        m_keptOffset = offset;
    else
        m_keptOffset.reset();
    // Worked: -330 gives h = -5, index 7, minutes |−330 % 60| = 30.
    SelectComboItemByData(zoneMinutes, std::abs(offset % 60));
}

int CSystemPageModel::TimeOffset() const
{
    if (zoneHours.selected < 0)
        return m_keptOffset.value_or(0);
    const int h = zoneHours.Data() * 60;
    const int m = std::max(zoneMinutes.Data(), 0);
    // The minutes take the hour's sign: hour -5 with 30 gives -330, the inverse of SelectZone.
    return h >= 0 ? h + m : h - m;
}

void CSystemPageModel::SelectRule(DstRule& rule, int month, int week, int weekday, int hour)
{
    SelectComboItemByData(rule.month, month);
    SelectComboItemByData(rule.week, week);
    SelectComboItemByData(rule.weekday, weekday);
    SelectComboItemByData(rule.hour, hour);
}

void CSystemPageModel::OnPcTimeSync()
{
    const ZoneRules zone = m_zones.CurrentZone();
    // The zone offset is the negated bias.
    SelectZone(-zone.bias);
    // A zone whose standard rule has month 0 has no DST, so DST is turned off and only the offset
    // is taken.
    dst.checked = zone.standard.month != 0;
    EnableDstControls(dst.checked);
    if (!dst.checked)
        return;
    const auto apply = [this](DstRule& list, const ZoneTransitionRule& r) {
        int weekday = r.weekday;
        int hour = r.hour;
        // A change at the last millisecond of a day is one at the following midnight; hour 24
        // has no item, so the list falls back to its first, 0.
        if (r.second == 59 && r.minute == 59 && r.millisecond == 999) {
            weekday = (weekday + 1) % 7;
            ++hour;
        }
        SelectRule(list, r.month, r.week, weekday, hour);
    };
    // The daylight rule fills the start row and the standard rule the end row.
    apply(dstRules[0], zone.daylight);
    apply(dstRules[1], zone.standard);
}

CSystemPageModel::IdentityReads CSystemPageModel::IdentityReads::Read(const QString& settingPath)
{
    // The vehicle id falls back to the recorder's own copy in device_info beside config.
    const QString folder = ConfigFolderOf(settingPath);
    IdentityReads reads;
    reads.vehicle = ReadIdentityFile(QDir(folder).filePath(QStringLiteral("vehicleid.ini")), &reads.vehicleLook);
    // The fallback is tried only when the first file is absent; an unreadable one keeps its failed
    // read.
    if (reads.vehicleLook.presence == platform::Presence::NotThere)
        reads.vehicle = ReadIdentityFile(VehicleIdCopyFile(folder), &reads.vehicleLook);
    reads.driver = ReadIdentityFile(QDir(folder).filePath(QStringLiteral("sdid.ini")), &reads.driverLook);
    return reads;
}

void CSystemPageModel::LoadConfig(const QString& settingPath)
{
    LoadConfig(settingPath, IdentityReads::Read(settingPath));
}

void CSystemPageModel::LoadConfig(const QString& settingPath, const IdentityReads& identities)
{
    const CConfigSection s(settingPath, kSystemSection);
    const QString folder = ConfigFolderOf(settingPath);

    dst.checked = s.Int(QStringLiteral("DST_ENABLE"), 0) != 0;
    const auto readRule = [&](DstRule& rule, const char* key) {
        const QString v = s.Text(QLatin1String(key), QStringLiteral("01.01.00.00"));
        SelectRule(rule, LeadingDigits(QStringView(v).mid(0, 2)), LeadingDigits(QStringView(v).mid(3, 2)),
                   LeadingDigits(QStringView(v).mid(7, 2)), LeadingDigits(QStringView(v).right(2)));
    };
    readRule(dstRules[0], "DST_START");
    readRule(dstRules[1], "DST_END");
    // Run after the rules are selected, so the rows' enabled state follows the loaded DST flag.
    EnableDstControls(dst.checked);

    SelectZone(s.Int(QStringLiteral("TIME_OFFSET"), 0));

    gpsTimeSync.checked = s.Int(QStringLiteral("GPSTIMESYNC"), 1) != 0;
    SelectComboItemByData(gpsTime, s.Int(QStringLiteral("GPSTIMESYNCVAL"), 0));

    const QString timeFile = TimeFile(folder);
    // Read as the INI engine reads it. One that could not be read (no permission, an I/O error,
    // too large, a pipe) is not shown as a clock left unset: the check is greyed out, and the
    // load tells the user which file.
    const platform::Presence time = platform::ProfileFileLook(timeFile, platform::Links::Refuse).presence;
    // Absent leaves the box enabled; only an unreadable file greys it.
    manualTime.enabled = time != platform::Presence::Unreadable;
    if (time == platform::Presence::There) {
        OnManualTimeClicked(true);
        SYSTEMTIME t;
        ParseLocalTime(t, platform::GetPrivateProfileString(QStringLiteral("SET"), QStringLiteral("LOCALTIME"), QString(),
                                                            timeFile));
        const QDate date(t.wYear, t.wMonth, t.wDay);
        const QTime time(t.wHour, t.wMinute, t.wSecond);
        // An unparsable time leaves the pickers at their previous values.
        if (date.isValid() && time.isValid()) {
            datePicker.value = QDateTime(date, time);
            timePicker.value = datePicker.value;
        }
    } else {
        OnManualTimeClicked(false);
        QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
        // Drops milliseconds so the pickers hold whole seconds.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        datePicker.value = now;
        timePicker.value = now;
    }

    const int unit = s.Int(QStringLiteral("PRESENT_SPEED_UNIT"), 0);
    SelectComboItemByData(speedUnit, unit);
    // The sink gets the stored value, even one that matched no list item.
    if (m_speedSink)
        m_speedSink->SetSpeedUnit(unit);

    // The stored flag is inverted: FORMAT_DISABLE 0 means the format box is checked.
    sdFormat.checked = s.Int(QStringLiteral("FORMAT_DISABLE"), 1) == 0;
    autoFormat.checked = s.Int(QStringLiteral("AUTOFORMAT"), 1) != 0;
    tempCtrl1 = s.Int(QStringLiteral("TEMP_CTRL_1"), 74);
    tempCtrl2 = s.Int(QStringLiteral("TEMP_CTRL_2"), 69);
    tempCtrl3 = s.Int(QStringLiteral("TEMP_CTRL_3"), 88);

    // An identifier that could not be read is not shown as none: its field is empty and greyed out.
    vehicleId.text = identities.vehicle.value_or(QString());
    vehicleId.enabled = identities.vehicleLook.presence != platform::Presence::Unreadable;
    driverId.text = identities.driver.value_or(QString());
    driverId.enabled = identities.driverLook.presence != platform::Presence::Unreadable;
}

bool CSystemPageModel::SaveConfig(const QString& settingPath)
{
    platform::CProfileBatch batch(settingPath);
    CConfigSection s(settingPath, kSystemSection);
    const QString folder = ConfigFolderOf(settingPath);
    bool companions = true;

    s.SetInt(QStringLiteral("DST_ENABLE"), dst.checked);
    s.SetText(QStringLiteral("DST_START"), RuleText(dstRules[0]));
    s.SetText(QStringLiteral("DST_END"), RuleText(dstRules[1]));
    s.SetInt(QStringLiteral("TIME_OFFSET"), TimeOffset());
    // Written as 1 whatever the hidden box holds, as is FORMAT_DISABLE below.
    s.SetInt(QStringLiteral("GPSTIMESYNC"), 1);
    s.SetInt(QStringLiteral("GPSTIMESYNCVAL"), gpsTime.Data());

    const QString timeFile = TimeFile(folder);
    if (manualTime.checked) {
        const QDate d = datePicker.value.date();
        const QTime t = timePicker.value.time();
        const QString value = QString::asprintf("%.4d.%.2d.%.2d;%.2d:%.2d:%.2d", d.year(), d.month(), d.day(), t.hour(),
                                                t.minute(), t.second());
        // The time-file result starts the companion tally; the identity writes below are combined
        // into it.
        companions = WriteCompanionProfileString(QStringLiteral("SET"), QStringLiteral("LOCALTIME"), value, timeFile);
    } else {
        // Without a manual time the file is removed, so a later load shows the clock as unset.
        companions = RemoveCompanionFile(timeFile);
    }

    s.SetInt(QStringLiteral("PRESENT_SPEED_UNIT"), speedUnit.Data());
    s.SetInt(QStringLiteral("FORMAT_DISABLE"), 1);
    s.SetInt(QStringLiteral("AUTOFORMAT"), autoFormat.checked);
    s.SetInt(QStringLiteral("TEMP_CTRL_1"), tempCtrl1);
    s.SetInt(QStringLiteral("TEMP_CTRL_2"), tempCtrl2);
    s.SetInt(QStringLiteral("TEMP_CTRL_3"), tempCtrl3);

    // The write is called before `&& companions`, so each identity file is written even after an
    // earlier failure.
    companions = WriteIdentityFile(QDir(folder).filePath(QStringLiteral("vehicleid.ini")), vehicleId.text) && companions;
    companions = WriteIdentityFile(QDir(folder).filePath(QStringLiteral("sdid.ini")), driverId.text) && companions;

    s.SetInt(QStringLiteral("VENDOR_OPTION"), VendorOption(m_vendor));
    CConfigSection syslog(settingPath, QStringLiteral("SYSLOG"));
    syslog.SetText(QStringLiteral("SYSLOG_FILE"), syslogFile);
    CConfigSection config(settingPath, QStringLiteral("CONFIG"));
    config.SetInt(QStringLiteral("CONFIG_STORE_ENABLE"), 1);
    config.SetInt(QStringLiteral("CONFIG_SD_DELETE"), 1);
    config.SetInt(QStringLiteral("CONFIG_NAND_RESET"), 0);
    return batch.Commit() && s.Ok() && syslog.Ok() && config.Ok() && companions;
}
