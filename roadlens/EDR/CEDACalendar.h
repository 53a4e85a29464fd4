#pragma once
// The month calendar of the driving-log list: a month with the days that have logs marked.
// A click on a marked day selects it and posts WM_USER_CALENDAR_DAY (day, MAKELPARAM(year,
// month)) to the parent; the month buttons post WM_USER_CALENDAR_MONTH (0, MAKELPARAM(year,
// month)). Interface thread only.

#include "platform/MessageWindow.h"

#include <QWidget>
#include <array>

class QPushButton;

class CEDACalendar : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        quint8 day = 0;  // 0: empty
        quint8 mark = 0; // 255: the day has a log
        QRect rect;
    };

    // `parent` receives the posted messages; 0 for none.
    explicit CEDACalendar(platform::HWND parent, QWidget* parentWidget = nullptr);

    // Shows that month: no selection, no marks, the days from the first weekday's cell on.
    // Does not repaint.
    void SetMonth(int year, int month);
    // Day d gets the mark marks[d - 1]; repaints.
    void SetDayMarks(const std::array<unsigned char, 31>& marks);
    void ClearMarks();
    void ClearSelection();

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int SelectedDay() const { return m_selectedDay; }
    const Cell& CellAt(int row, int column) const { return m_grid[size_t(row)][size_t(column)]; }
    // The marked cell at a point; null elsewhere.
    const Cell* HitDay(QPoint point) const;
    QPushButton* PrevButton() const { return m_prev; }
    QPushButton* NextButton() const { return m_next; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StepMonth(int delta);
    bool IsMarked(const Cell& cell) const { return (cell.mark & m_markMask) != 0; }

    platform::HWND m_parent = 0;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    std::array<QString, 7> m_weekdays;
    quint16 m_year = 0;
    quint16 m_month = 0;
    int m_selectedDay = 0;
    int m_markMask = 255;
    std::array<std::array<Cell, 7>, 6> m_grid{};
};
