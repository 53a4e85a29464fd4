/*
 * Turns a QTimeZone into the bias and the two yearly transition rules that the System page's "PC
 * time" button copies. CurrentZone scans the zone's changes within one UTC year and keeps the
 * first change into daylight time and the first change back. RuleOf then states each change as a
 * month, a week of the month, a weekday and the local clock time just before it.
 */
#include "CSystemTimeZoneSource.h"

#include <QDateTime>
#include <optional>

namespace {

// The rule of a change at `atUtc`, read in the local time that was in force just before it.
ZoneTransitionRule RuleOf(const QTimeZone& zone, const QDateTime& atUtc)
{
    // The offset in force 1 ms before the change, so that the rule states the time clocks showed
    // before they switched.
    const int before = zone.offsetFromUtc(atUtc.addMSecs(-1));
    const QDateTime local = atUtc.toUTC().addSecs(before);
    const QDate d = local.date();
    const QTime t = local.time();
    ZoneTransitionRule r;
    r.month = d.month();
    // A day among the month's last seven days is week 5: in a 31-day month, day 25 gives 32 > 31,
    // so week 5, while day 8 gives (8-1)/7+1 = 2.
    r.week = d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1;
    // dayOfWeek runs from 1 Monday to 7 Sunday, and the modulo turns Sunday into 0.
    r.weekday = d.dayOfWeek() % 7;
    r.hour = t.hour();
    r.minute = t.minute();
    r.second = t.second();
    r.millisecond = t.msec();
    return r;
}

} // namespace

CSystemTimeZoneSource::CSystemTimeZoneSource(QTimeZone zone, int year) : m_zone(std::move(zone)), m_year(year)
{
}

ZoneRules CSystemTimeZoneSource::CurrentZone() const
{
    ZoneRules rules;
    // An invalid zone yields all-zero rules, which means no daylight saving.
    if (!m_zone.isValid())
        return rules;
    const int year = m_year > 0 ? m_year : QDate::currentDate().year();
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    // Seconds east of UTC become minutes with the sign flipped, so UTC+1 gives -60.
    rules.bias = -m_zone.standardTimeOffset(from) / 60;

    std::optional<ZoneTransitionRule> toDaylight, toStandard;
    for (const QTimeZone::OffsetData& change : m_zone.transitions(from, to)) {
        // A positive daylight offset marks a change into daylight time, and any other offset a
        // change back.
        if (change.daylightTimeOffset > 0) {
            if (!toDaylight)
                toDaylight = RuleOf(m_zone, change.atUtc);
        } else if (!toStandard) {
            toStandard = RuleOf(m_zone, change.atUtc);
        }
    }
    // A zone that keeps daylight saving changes both ways every year.
    if (toDaylight && toStandard) {
        rules.daylight = *toDaylight;
        rules.standard = *toStandard;
    }
    return rules;
}
