/*
 * Shows a month grid whose cells LayOutCalendarMonth lays out from the year and month. SetDayMarks
 * fills each cell's mark bits, and a day is highlighted and clickable when its marks share a bit
 * with m_markFilter. Drop-down choices reach OnMessage as WM_USER_DROPLIST_SELECT and go through
 * SetMonth. Day clicks, month changes and legend-box clicks are posted to the parent. The year
 * list's row order must stay year minus kCalendarFirstYear, because SetMonth and OnMessage convert
 * between rows and years that way.
 */
#include "CQVCalendar.h"

#include "ControlSupport.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/DrawOutlineText.h"
#include "common/core/TimeBase.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kDropFace(112, 112, 112);
const QColor kArrow(200, 200, 200);
const QColor kListColour(131, 131, 131);
const QColor kMarked(0, 93, 218);
const QColor kSelected(255, 192, 0);
const QColor kSelectedText(28, 28, 28);
const QColor kSunday(255, 0, 0);

} // namespace

CQVCalendar::CQVCalendar(QWidget* parent)
    : QWidget(parent), CMessageWindow(this), m_yearButton(this), m_monthButton(this), m_textFont(ControlFont(16, false))
{
    setMouseTracking(true);
    const QDate today = QDate::currentDate();
    // Clamping keeps the starting month inside the years the drop-down lists.
    const CalendarMonth now = ClampCalendarMonth(today.year(), today.month());
    m_year = now.year;
    m_month = now.month;

    // Legend boxes, all checked; the owner learns the starting filter.
    for (int i = 0; i < kCalendarLegendCount; ++i) {
        const CalendarLegendEntry& e = CalendarLegend()[size_t(i)];
        auto* box = new QCheckBox(this);
        box->setGeometry(QRect(e.box, QSize(13, 13)));
        box->setChecked(true);
        box->setFocusPolicy(Qt::TabFocus);
        // The lambda captures the index, so one handler serves all legend boxes.
        connect(box, &QCheckBox::clicked, this, [this, i] { OnLegendClick(i); });
        m_legend[size_t(i)] = box;
    }
    // The filter is posted rather than sent, so the parent receives it after construction is
    // finished.
    PostToParent(platform::WM_USER_CALENDAR_FILTER, 255, 0);

    const QFont dropFont = ControlFont(18, true);
    m_yearButton.Create(&dropFont, QStringLiteral("Options"), this, kYearButtonId, kArrow, kDropFace, QRect(48, 30, 85, 23));
    m_monthButton.Create(&dropFont, QStringLiteral("Options"), this, kMonthButtonId, kArrow, kDropFace,
                         QRect(139, 30, 56, 23));
    for (CQVDropButton* button : {&m_yearButton, &m_monthButton}) {
        button->List().SetListColour(kListColour);
        button->List().SetSelColour();
    }
    // Rows are filled in order, making row r the year kCalendarFirstYear + r and month row r the
    // month r + 1.
    for (int year = kCalendarFirstYear; year <= kCalendarLastYear; ++year)
        m_yearButton.List().AddString(QString::number(year));
    for (int month = 1; month <= 12; ++month)
        m_monthButton.List().AddString(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));

    // This comes after the lists are filled, because SetCurSel selects rows by index.
    SetMonth(m_year, m_month);
    m_weekdays = {GetLangString("GUI", "SUNDAY", "SUNDAY"),       GetLangString("GUI", "MONDAY", "MONDAY"),
                  GetLangString("GUI", "TUESDAY", "TUESDAY"),     GetLangString("GUI", "WEDNESDAY", "WEDNESDAY"),
                  GetLangString("GUI", "THURSDAY", "THURSDAY"),   GetLangString("GUI", "FRIDAY", "FRIDAY"),
                  GetLangString("GUI", "SATURDAY", "SATURDAY")};
    resize(sizeHint());
}

CQVCalendar::~CQVCalendar()
{
    // Message delivery is detached before any member is destroyed.
    DetachMessages();
}

void CQVCalendar::SetFonts(const QFont& dropDowns, const QFont& texts)
{
    m_textFont = texts;
    for (CQVDropButton* button : {&m_yearButton, &m_monthButton}) {
        button->setFont(dropDowns);
        button->List().SetFont(dropDowns);
    }
    update();
}

void CQVCalendar::SetMonth(int year, int month)
{
    const CalendarMonth shown = ClampCalendarMonth(year, month);
    m_year = shown.year;
    m_month = shown.month;
    m_selectedDay = 0;
    m_yearButton.SetCurSel(m_year - kCalendarFirstYear);
    m_monthButton.SetCurSel(m_month - 1);
    // A fresh layout replaces the cells, so earlier marks are gone until SetDayMarks runs again.
    LayOutCalendarMonth(m_cells, m_year, m_month);
    update();
}

void CQVCalendar::SetDayMarks(std::span<const uint8_t> marks)
{
    // The day count bounds which cells can take a mark.
    SetCalendarMarks(m_cells, marks, GetDaysInMonth(m_year, m_month));
    update();
}

void CQVCalendar::SetMarkFilter(uint8_t filter)
{
    m_markFilter = filter;
    update();
}

void CQVCalendar::PostToParent(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    // A zero target sends the message to the parent.
    platform::PostMessage(NotifyTarget(this, 0), msg, wParam, lParam);
}

platform::LRESULT CQVCalendar::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM)
{
    // Returns 0 for any other message and 1 once a drop-down selection is handled; an unknown
    // button id is still counted as handled.
    if (msg != platform::WM_USER_DROPLIST_SELECT)
        return 0;
    int year = m_year, month = m_month;
    if (wParam == kMonthButtonId)
        month = m_monthButton.List().currentRow() + 1;
    else if (wParam == kYearButtonId)
        year = m_yearButton.List().currentRow() + kCalendarFirstYear;
    else
        return 1;
    SetMonth(year, month);
    // MAKELPARAM puts the year in the low word and the month in the high word, e.g. March 2024
    // gives low 2024, high 3.
    PostToParent(platform::WM_USER_CALENDAR_MONTH, 0,
                 platform::MAKELPARAM(quint16(m_year), quint16(m_month)));
    return 1;
}

void CQVCalendar::OnLegendClick(int entry)
{
    if (entry == kCalendarEventEntry) {
        // The event box rules the six event kinds under it.
        const bool on = m_legend[size_t(entry)]->isChecked();
        // Turning the event box off also disables the boxes under it, so they stay off until it is
        // turned on again.
        for (int i = kCalendarEventEntry + 1; i < kCalendarLegendCount; ++i) {
            m_legend[size_t(i)]->setChecked(on);
            m_legend[size_t(i)]->setEnabled(on);
        }
    }
    std::array<bool, kCalendarLegendCount> checked{};
    for (int i = 0; i < kCalendarLegendCount; ++i)
        checked[size_t(i)] = m_legend[size_t(i)]->isChecked();
    // CalendarLegendFilter turns the checked states into the kind mask the parent receives.
    PostToParent(platform::WM_USER_CALENDAR_FILTER, CalendarLegendFilter(checked), 0);
}

void CQVCalendar::mouseMoveEvent(QMouseEvent* event)
{
    // The hand cursor is shown only where HitDay finds a day under the current mark filter.
    ShowHandCursor(this, HitDay(event->position().toPoint()) != 0);
    QWidget::mouseMoveEvent(event);
}

void CQVCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ShowHandCursor(this, HitDay(event->position().toPoint()) != 0);
    QWidget::mousePressEvent(event);
}

void CQVCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release selects a day; a press merely updates the cursor.
    const int day = event->button() == Qt::LeftButton ? HitDay(event->position().toPoint()) : 0;
    if (day != 0) {
        ShowHandCursor(this, true);
        // Clicking the day that is already selected posts nothing again.
        if (day != m_selectedDay) {
            m_selectedDay = day;
            update();
            PostToParent(platform::WM_USER_CALENDAR_DAY, platform::WPARAM(day),
                         platform::MAKELPARAM(quint16(m_year), quint16(m_month)));
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CQVCalendar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColour);
    // The groove under the drop-downs.
    p.fillRect(QRect(30, 68, 180, 1), QColor(64, 64, 64));
    p.fillRect(QRect(30, 69, 180, 1), QColor(92, 92, 92));

    // Legend frame, open at the top left where the event box and its label sit.
    const int eventLabel = int(GetLangString(CalendarLegend()[kCalendarEventEntry].key).size());
    // The top edge resumes at 7 px per character of the event label plus 50, leaving a gap for the
    // box and label. A 6-character label resumes it at x = 92.
    const QPoint frame[] = {{25, 270}, {20, 270}, {20, 380}, {215, 380}, {215, 270}, {7 * eventLabel + 50, 270}};
    p.setPen(QColor(134, 134, 134));
    p.drawPolyline(frame, 6);

    p.setFont(m_textFont);
    p.setPen(Qt::white);
    for (const CalendarLegendEntry& e : CalendarLegend())
        TextOutAligned(p, e.label.x(), e.label.y(), TA_LEFT | TA_TOP, GetLangString(e.key));

    // The mark fills are drawn before the day numbers so the numbers sit on top.
    for (const auto& row : m_cells)
        for (const QV_CalendarCell& cell : row)
            if (cell.marks & m_markFilter) {
                const QRect r = cell.rect;
                // Each fill starts 3 px right of and 6 px below the cell's top-left corner. The
                // selected day is filled in the selected colour, the others in blue.
                p.fillRect(QRect(QPoint(r.left() + 3, r.top() + 6), r.bottomRight()),
                           cell.day == m_selectedDay ? kSelected : kMarked);
            }

    const QFontMetrics fm(m_textFont);
    for (const auto& row : m_cells)
        for (int c = 0; c < kCalendarColumns; ++c) {
            const QV_CalendarCell& cell = row[size_t(c)];
            if (cell.day == 0)
                continue;
            // The selected day takes dark text on its fill, column 0 (Sunday) is red and every
            // other day is white.
            p.setPen(cell.day == m_selectedDay ? kSelectedText : c == 0 ? kSunday : QColor(Qt::white));
            const QString text = QString::number(cell.day);
            // This is one past rect.right(), so the number ends 3 px inside the cell's right edge.
            const int right = cell.rect.left() + cell.rect.width();
            TextOutAligned(p, right - fm.horizontalAdvance(text) - 3, cell.rect.top() + 6, TA_LEFT | TA_TOP, text);
        }

    // The size check avoids indexing past a shorter weekday list.
    for (int c = 0; c < kCalendarColumns && c < m_weekdays.size(); ++c) {
        const QRect r = m_cells[0][size_t(c)].rect;
        p.setPen(c == 0 ? kSunday : QColor(Qt::white));
        // Weekday names are right-aligned 3 px inside each column, 13 px above the first row of
        // cells.
        TextOutAligned(p, r.left() + r.width() - 3, r.top() - 13, TA_RIGHT | TA_TOP, m_weekdays[c]);
    }
}
