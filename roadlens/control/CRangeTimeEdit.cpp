/*
 * Implements the HH:mm:ss field on a QAbstractSpinBox that keeps its own QDateTime and only writes
 * text into the spin box's line edit. Keys reach TypeDigit and TypeSeparator, which fill m_typed
 * while m_typing holds. Commit (on Enter, on leaving the field or before a step) turns m_typed
 * into a moment through Resolve and SetValue, which clamps it to [m_low, m_high] and emits
 * Changed. Show rewrites the text and selects the current section after every change. The filter
 * on the line edit swallows mouse input, so a click only picks a section. An invalid m_low means
 * no limits.
 */
#include "CRangeTimeEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace {

constexpr int kLastSection = CRangeTimeEdit::SecondSection;
constexpr std::array<int, 3> kMax{23, 59, 59};
constexpr int kSectionWidth = 2;
// Section n starts at column 3n: hours at 0, minutes at 3, seconds at 6.
constexpr int kSectionStride = 3; // two digits and a colon

bool IsSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}

} // namespace

CRangeTimeEdit::CRangeTimeEdit(QWidget* parent)
    : QAbstractSpinBox(parent), m_value(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
{
    // Without this filter eventFilter would never see the line edit's mouse events.
    lineEdit()->installEventFilter(this);
    Show();
}

CRangeTimeEdit::Fields CRangeTimeEdit::FieldsOf(const QTime& time)
{
    return {time.hour(), time.minute(), time.second()};
}

QDateTime CRangeTimeEdit::Resolve(const QTime& time, const QDate& date, const QDateTime& low, const QDateTime& high)
{
    const QDateTime shown(date, time, Qt::UTC);
    // With no limits, the time is simply placed on `date`.
    if (!low.isValid() || (shown >= low && shown <= high))
        return shown;
    // Example: low day1 22:00, high day2 02:00, time 01:00 on day1: shown lies before low, first
    // becomes day2 01:00, which is within high, so day2 01:00 is returned.
    QDateTime first(low.date(), time, Qt::UTC); // the first moment with that time at or after low
    if (first < low)
        first = first.addDays(1);
    if (first <= high) {
        if (shown < low)
            return first;
        // When shown lies past high, this is the latest moment with that time. Example: low day1
        // 08:00, high day3 10:00, time 12:00 gives day3 12:00, which is past high, so day2 12:00.
        QDateTime last(high.date(), time, Qt::UTC);
        return last > high ? last.addDays(-1) : last;
    }
    // No moment inside has it: the one just after the range or the one just before it is nearer.
    const qint64 after = high.secsTo(first);
    // Example: range day1 22:00 to day2 02:00, time 05:00: after is 3 h and before is 17 h, so
    // high is returned.
    const qint64 before = first.addDays(-1).secsTo(low);
    return before <= after ? low : high;
}

QDateTime CRangeTimeEdit::Clamp(const QDateTime& value) const
{
    return m_low.isValid() ? std::clamp(value, m_low, m_high) : value;
}

void CRangeTimeEdit::SetLimits(const QDateTime& low, const QDateTime& high)
{
    m_low = low;
    // Raising high to at least low keeps std::clamp's precondition in Clamp.
    m_high = std::max(low, high);
    m_value = Clamp(m_value);
    Show();
}

void CRangeTimeEdit::SetClamped(const QDateTime& value)
{
    // Any digits being typed are dropped, not committed.
    m_typing = false;
    m_value = Clamp(value);
    Show();
}

void CRangeTimeEdit::SetDate(const QDate& date)
{
    m_typing = false;
    // Unlike setTime this does not go through Resolve, so a moment outside the limits is clamped
    // and its time of day can change.
    SetValue(QDateTime(date, m_value.time(), Qt::UTC));
}

void CRangeTimeEdit::setTime(const QTime& time)
{
    m_typing = false;
    SetValue(Resolve(time, m_value.date(), m_low, m_high));
}

void CRangeTimeEdit::Commit()
{
    if (!m_typing)
        return;
    m_typing = false;
    m_digits = 0;
    m_movedOn = false;
    SetValue(Resolve(QTime(m_typed[0], m_typed[1], m_typed[2]), m_value.date(), m_low, m_high));
}

void CRangeTimeEdit::SetValue(const QDateTime& value)
{
    const QDateTime kept = Clamp(value);
    // Compared after clamping, so a request clamped back to the current value emits nothing.
    const bool changed = kept != m_value;
    m_value = kept;
    Show();
    update();
    if (changed)
        emit Changed();
}

QString CRangeTimeEdit::Text() const
{
    const Fields f = m_typing ? m_typed : FieldsOf(m_value.time());
    return QString::asprintf("%02d:%02d:%02d", f[0], f[1], f[2]);
}

void CRangeTimeEdit::Show()
{
    QLineEdit* edit = lineEdit();
    // Blocks the line edit's signals, so rewriting the text does not feed back into
    // QAbstractSpinBox's own text handling.
    const QSignalBlocker quiet(edit);
    edit->setText(Text());
    if (hasFocus())
        edit->setSelection(m_section * kSectionStride, kSectionWidth);
    else
        edit->deselect();
}

bool CRangeTimeEdit::WholeSelected() const
{
    // More than two characters means more than one section is selected, as after Select All (8).
    return lineEdit()->selectionLength() > kSectionWidth;
}

void CRangeTimeEdit::MoveTo(int section)
{
    m_section = std::clamp(section, 0, kLastSection);
    m_digits = 0;
    m_movedOn = false;
    Show();
}

void CRangeTimeEdit::TypeDigit(int digit)
{
    if (WholeSelected()) {
        // Typing over the whole field starts a new time from its first section.
        m_section = HourSection;
        m_digits = 0;
        m_typing = false;
    }
    if (!m_typing) {
        m_typed = FieldsOf(m_value.time());
        m_typing = true;
        m_digits = 0;
    }
    int& field = m_typed[std::size_t(m_section)];
    const int max = kMax[std::size_t(m_section)];
    // Example in hours: 2 gives 2, and 20 ≤ 23 leaves room for a second digit; 5 then gives 25,
    // which is capped to 23. In minutes, 7 gives 70 > 59, so the section is full after one digit.
    field = std::min(m_digits == 0 ? digit : field * 10 + digit, max);
    ++m_digits;
    m_movedOn = false;
    // Full when it has two digits or no further digit could follow ("7" in the minutes).
    if (m_digits >= kSectionWidth || field * 10 > max) {
        m_digits = 0;
        m_movedOn = true;
        // In the seconds section the count restarts, so further digits overwrite the seconds.
        if (m_section < kLastSection)
            ++m_section;
    }
    Show();
}

void CRangeTimeEdit::TypeSeparator()
{
    if (WholeSelected()) {
        MoveTo(HourSection);
        return;
    }
    // Example: for "12:30" the hours fill after "12" and move on, so the colon typed next is
    // dropped.
    if (m_movedOn) {
        // The section already moved on by itself: this colon is the one typed after it.
        m_movedOn = false;
        return;
    }
    // A colon in a part-typed section, as in "9:", keeps 9 and moves on.
    MoveTo(m_section + 1);
}

void CRangeTimeEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Takes the typed time and goes no further (no default button of the dialog).
        Commit();
        Show();
        event->accept();
        emit editingFinished();
        return;
    case Qt::Key_Escape:
        // When nothing is typed, Escape goes on to the parent, for example to close the dialog.
        if (!m_typing) {
            event->ignore();
            return;
        }
        // Drops the typed fields, and MoveTo shows the stored value again.
        m_typing = false;
        MoveTo(m_section);
        event->accept();
        return;
    case Qt::Key_Left:
        MoveTo(WholeSelected() ? HourSection : m_section - 1);
        event->accept();
        return;
    case Qt::Key_Right:
        MoveTo(WholeSelected() ? kLastSection : m_section + 1);
        event->accept();
        return;
    case Qt::Key_Home:
        MoveTo(HourSection);
        event->accept();
        return;
    case Qt::Key_End:
        MoveTo(kLastSection);
        event->accept();
        return;
    case Qt::Key_Backspace:
        if (m_typing && m_digits > 0) {
            // Removes the last digit: 23 becomes 2.
            m_typed[std::size_t(m_section)] /= 10;
            --m_digits;
            Show();
        }
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The base class turns these keys into stepBy calls.
        QAbstractSpinBox::keyPressEvent(event);
        return;
    default: break;
    }
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    // Shortcut combinations are left to the parent.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->ignore();
        return;
    }
    if (isReadOnly()) {
        event->accept();
        return;
    }
    const QChar c = text.at(0);
    if (c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9)
        TypeDigit(c.digitValue());
    else if (IsSeparator(c))
        TypeSeparator();
    // Any other character is swallowed, so it never reaches the text.
    event->accept(); // nothing else is part of a time
}

void CRangeTimeEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    // Tab entry starts at the hours; a click keeps the section that eventFilter picked.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        MoveTo(HourSection);
    else
        Show();
}

void CRangeTimeEdit::focusOutEvent(QFocusEvent* event)
{
    // Another window or a menu coming up does not end the typing; leaving the field does.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Commit();
    // Typing may survive a window or popup focus change, but a section re-entered always starts
    // with a fresh digit count.
    m_digits = 0;
    m_movedOn = false;
    QAbstractSpinBox::focusOutEvent(event);
    Show();
}

bool CRangeTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A click selects the section under it; dragging selects nothing else.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return true;
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
            const int at = lineEdit()->cursorPositionAt(mouse->position().toPoint());
            // Example: cursor positions 0–2 give hours, 3–5 minutes, and 6 or more seconds.
            MoveTo(std::min(at / kSectionStride, kLastSection));
            return true;
        }
        case QEvent::MouseMove:
        // Swallowing these stops a drag from selecting text across sections.
        case QEvent::MouseButtonRelease: return true;
        default: break;
        }
    }
    return QAbstractSpinBox::eventFilter(watched, event);
}

void CRangeTimeEdit::stepBy(int steps)
{
    // Committing first makes the step apply to the typed time.
    Commit();
    static constexpr std::array<qint64, 3> kUnit{3600, 60, 1};
    // Example: in the minute section 10:59:30 plus one step gives 11:00:30; SetValue clamps at the
    // limits.
    SetValue(m_value.addSecs(qint64(steps) * kUnit[std::size_t(m_section)]));
}

QAbstractSpinBox::StepEnabled CRangeTimeEdit::stepEnabled() const
{
    // Without limits both directions are enabled unless the field is read-only.
    if (isReadOnly() || !m_low.isValid())
        return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
    StepEnabled enabled = StepNone;
    if (m_value > m_low)
        enabled |= StepDownEnabled;
    if (m_value < m_high)
        enabled |= StepUpEnabled;
    return enabled;
}

QValidator::State CRangeTimeEdit::validate(QString& input, int&) const
{
    // Only the keys above change the text: a paste or cut is refused.
    return input == Text() ? QValidator::Acceptable : QValidator::Invalid;
}

QSize CRangeTimeEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    // The digits plus a space, and 2 px for the cursor.
    const int width = metrics.horizontalAdvance(QStringLiteral("00:00:00 ")) + 2; // and the cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, lineEdit()->sizeHint().height()), this);
}

QSize CRangeTimeEdit::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never squeezes the text.
    return sizeHint();
}
