/*
 * Keeps a UTC date-time editor within limits that are held apart from the editor's own range.
 * SetLimits widens Qt's range to the whole days of the limits and clamps the value shown. Every
 * change, whether a step or a committed typed value, passes through Clamp before Changed is
 * emitted. Steps are done here on the whole moment, so they carry across sections.
 */
#include "CRangeDateTimeEdit.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

CRangeDateTimeEdit::CRangeDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    // Typed sections count when committed: a half-typed moment is not brought to a limit.
    setKeyboardTracking(false);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &CRangeDateTimeEdit::OnDateTimeChanged);
}

void CRangeDateTimeEdit::SetLimits(const QDateTime& low, const QDateTime& high)
{
    m_low = low;
    // A high limit before the low one collapses to the low, so std::clamp never gets an inverted
    // range.
    m_high = std::max(low, high);
    const QSignalBlocker quiet(this);
    // The editor takes any moment of the limits' days; the limits are kept here.
    setDateTimeRange(QDateTime(m_low.date(), QTime(0, 0), Qt::UTC), QDateTime(m_high.date(), QTime(23, 59, 59, 999), Qt::UTC));
    // The signals are blocked, so bringing the value within new limits emits no Changed.
    setDateTime(Clamp(dateTime()));
}

QDateTime CRangeDateTimeEdit::Clamp(const QDateTime& value) const
{
    // Before SetLimits the low limit is invalid and nothing is clamped.
    if (!m_low.isValid())
        return value;
    return std::clamp(value, m_low, m_high);
}

void CRangeDateTimeEdit::SetClamped(const QDateTime& value)
{
    const QSignalBlocker quiet(this);
    setDateTime(Clamp(value));
}

void CRangeDateTimeEdit::OnDateTimeChanged(const QDateTime& value)
{
    const QDateTime kept = Clamp(value);
    // The kept value is set quietly, so this slot is not entered again, and Changed is emitted
    // once in either case.
    if (kept != value) {
        const QSignalBlocker quiet(this);
        setDateTime(kept);
    }
    emit Changed();
}

void CRangeDateTimeEdit::stepBy(int steps)
{
    const QDateTime now = dateTime();
    QDateTime next = now;
    switch (currentSection()) {
    case SecondSection: next = now.addSecs(steps); break;
    // A step of 2 from 10:59:30 gives 11:01:30, carrying into the hour.
    case MinuteSection: next = now.addSecs(qint64(steps) * 60); break;
    case HourSection: next = now.addSecs(qint64(steps) * 3600); break;
    case DaySection: next = now.addDays(steps); break;
    case MonthSection: next = now.addMonths(steps); break;
    case YearSection: next = now.addYears(steps); break;
    default: QDateTimeEdit::stepBy(steps); return;
    }
    // The section is kept across setDateTime, so the next step acts on the same unit.
    const Section section = currentSection();
    setDateTime(Clamp(next));
    setSelectedSection(section);
}

QAbstractSpinBox::StepEnabled CRangeDateTimeEdit::stepEnabled() const
{
    if (!m_low.isValid())
        return QDateTimeEdit::stepEnabled();
    StepEnabled enabled = StepNone;
    // At a limit only the arrow toward it is disabled; between the limits both are enabled.
    if (dateTime() > m_low)
        enabled |= StepDownEnabled;
    if (dateTime() < m_high)
        enabled |= StepUpEnabled;
    return enabled;
}

void CRangeDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    QDateTimeEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}
