#pragma once
// The month view of a calendar search: year and month drop-downs at the top, a 6 x 7 grid of
// days (Sunday first) with the weekday names above it, and a legend of eight recording kinds
// with check boxes below. All drawing uses fixed client coordinates (about 235 x 390).
//
// The owner marks the days that hold recordings (SetDayMarks). The calendar posts to its
// parent, which must be a message window:
//   WM_USER_CALENDAR_DAY    (day, MAKELPARAM(year, month))  a marked day other than the
//                                                           selected one is clicked
//   WM_USER_CALENDAR_MONTH  (0, MAKELPARAM(year, month))    a drop-down chose another month
//   WM_USER_CALENDAR_FILTER (kind mask, 0)                  at creation (255) and after every
//                                                           click in the legend
// Only years 2000..2049 can be shown; a month asked for outside them shows the nearest year.

#include "CQVDropButton.h"
#include "CalendarLayout.h"
#include "platform/MessageWindow.h"

#include <QCheckBox>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <array>
#include <span>

class CQVCalendar : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    // Shows the current local month; all legend boxes checked.
    explicit CQVCalendar(QWidget* parent);
    ~CQVCalendar() override;

    // The shared fonts: the drop-downs' ("HCR Dotum" 18 px bold) and the texts' (16 px).
    void SetFonts(const QFont& dropDowns, const QFont& texts);

    // Shows a month: the selected day and all marks are cleared; the drop-downs follow.
    void SetMonth(int year, int month);

    // Marks of the days of the month, day d from marks[d - 1] (255 for days with recordings, 0
    // for the others); days past the end of `marks` get none. Repaints.
    void SetDayMarks(std::span<const uint8_t> marks);

    // Kinds that count as marked (255 at start).
    void SetMarkFilter(uint8_t filter);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int SelectedDay() const { return m_selectedDay; }
    const CalendarCells& Cells() const { return m_cells; }
    QCheckBox& LegendBox(int entry) { return *m_legend[size_t(entry)]; }
    CQVDropButton& YearButton() { return m_yearButton; }
    CQVDropButton& MonthButton() { return m_monthButton; }

    QSize sizeHint() const override { return {235, 390}; }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    static constexpr int kMonthButtonId = 1260;
    static constexpr int kYearButtonId = 1261;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnLegendClick(int entry);
    void PostToParent(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);
    int HitDay(QPoint point) const { return CalendarHitDay(m_cells, m_markFilter, point); }

    const QColor m_backColour{50, 50, 50};
    int m_year = kCalendarFirstYear;
    int m_month = 1;
    int m_selectedDay = 0;
    uint8_t m_markFilter = 255;
    CalendarCells m_cells{};
    QStringList m_weekdays;
    std::array<QCheckBox*, kCalendarLegendCount> m_legend{};
    CQVDropButton m_yearButton;
    CQVDropButton m_monthButton;
    QFont m_textFont;
};
