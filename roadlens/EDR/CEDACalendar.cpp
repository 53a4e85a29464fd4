/*
 * Draws a month as a fixed 6 by 7 grid of cells under a title and previous/next month buttons.
 * SetMonth puts each day into its cell from the first weekday's column on, and SetDayMarks gives
 * each cell its mark. Only a cell whose mark meets m_markMask is filled and reacts to the mouse. A
 * click on such a day selects it and posts it to the parent window. The month buttons step the
 * month and post the new one.
 */
#include "CEDACalendar.h"

#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "platform/UserMessages.h"
#include "roadlens/control/ControlSupport.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

CEDACalendar::CEDACalendar(platform::HWND parent, QWidget* parentWidget) : QWidget(parentWidget), m_parent(parent)
{
    setObjectName(QStringLiteral("QVCalendar"));
    setMouseTracking(true);
    // Column i shows keys[i], so column 0 is Sunday, which paintEvent draws in red.
    static const LangKey keys[7] = {{"GUI", "SUNDAY"},   {"GUI", "MONDAY"}, {"GUI", "TUESDAY"}, {"GUI", "WEDNESDAY"},
                                    {"GUI", "THURSDAY"}, {"GUI", "FRIDAY"}, {"GUI", "SATURDAY"}};
    for (int i = 0; i < 7; ++i)
        m_weekdays[size_t(i)] = GetLangString(keys[i]);
    m_prev = new QPushButton(QStringLiteral("<"), this);
    m_prev->setGeometry(40, 4, 18, 18);
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_next->setGeometry(162, 4, 18, 18);
    // Without focus, clicking them leaves keyboard focus where it was.
    for (QPushButton* b : {m_prev, m_next})
        b->setFocusPolicy(Qt::NoFocus);
    connect(m_prev, &QPushButton::clicked, this, [this] { StepMonth(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { StepMonth(1); });
    // Cell rects never change. Column j spans x 24+24j to 47+24j and row i spans y 45+20i to
    // 64+20i, so row 1, column 2 is (72,65)-(95,84). SetMonth only rewrites the days and marks.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 7; ++j)
            m_grid[size_t(i)][size_t(j)].rect = QRect(QPoint(24 + 24 * j, 45 + 20 * i), QPoint(47 + 24 * j, 64 + 20 * i));
    const QDate today = QDate::currentDate();
    SetMonth(today.year(), today.month());
}

void CEDACalendar::SetMonth(int year, int month)
{
    m_year = quint16(year);
    m_month = quint16(month);
    // A new month drops the selection and every mark, and marks must be set again for it.
    m_selectedDay = 0;
    for (auto& row : m_grid)
        for (Cell& c : row)
            c.day = c.mark = 0;
    const int days = GetDaysInMonth(year, month);
    int column = GetFirstWeekdayOfMonth(year, month);
    int row = 0;
    // The row < 6 test stops a month that would need a seventh row. For example, 31 days starting
    // in column 6 fill rows 0 to 5 and end in column 1.
    for (int d = 1; d <= days && row < 6; ++d) {
        m_grid[size_t(row)][size_t(column)].day = quint8(d);
        if (++column == 7) {
            column = 0;
            ++row;
        }
    }
}

void CEDACalendar::SetDayMarks(const std::array<unsigned char, 31>& marks)
{
    for (auto& row : m_grid)
        for (Cell& c : row)
            c.mark = c.day >= 1 && c.day <= 31 ? marks[size_t(c.day - 1)] : 0;
    update();
}

void CEDACalendar::ClearMarks()
{
    for (auto& row : m_grid)
        for (Cell& c : row)
            c.mark = 0;
    update();
}

void CEDACalendar::ClearSelection()
{
    m_selectedDay = 0;
    update();
}

const CEDACalendar::Cell* CEDACalendar::HitDay(QPoint point) const
{
    for (const auto& row : m_grid)
        for (const Cell& c : row)
            if (c.day != 0 && IsMarked(c) && c.rect.contains(point))
                return &c;
    return nullptr;
}

void CEDACalendar::StepMonth(int delta)
{
    // Steps wrap across the year: back from January gives December of the year before, and forward
    // from December gives January of the next.
    int year = m_year, month = m_month + delta;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    SetMonth(year, month);
    // SetMonth does not repaint, so the new grid is drawn from here.
    update();
    platform::PostMessage(m_parent, platform::WM_USER_CALENDAR_MONTH, 0,
                          platform::MAKELPARAM(quint16(year), quint16(month)));
}

void CEDACalendar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 238, 242));
    p.setPen(QColor(120, 124, 132));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(QRect(64, 5, 96, 16), Qt::AlignCenter, QString::asprintf("%d. %d", m_year, m_month));
    for (int j = 0; j < 7; ++j) {
        p.setPen(j == 0 ? QColor(200, 0, 0) : QColor(0, 0, 0));
        p.drawText(QRect(24 + 24 * j, 26, 24, 16), Qt::AlignCenter, m_weekdays[size_t(j)]);
    }
    for (const auto& row : m_grid)
        for (int j = 0; j < 7; ++j) {
            const Cell& c = row[size_t(j)];
            if (c.day == 0)
                continue;
            // The selection is kept as a day number, and it shows only on a marked cell.
            const bool selected = c.day == m_selectedDay;
            if (IsMarked(c))
                p.fillRect(c.rect, selected ? QColor(255, 200, 60) : QColor(40, 110, 190));
            // Text is red in the Sunday column on the plain background. On a marked fill it is
            // white, or near-black on the selected day's amber.
            QColor ink = j == 0 ? QColor(200, 0, 0) : QColor(0, 0, 0);
            if (IsMarked(c))
                ink = selected ? QColor(28, 28, 28) : QColor(255, 255, 255);
            p.setPen(ink);
            p.drawText(c.rect, Qt::AlignCenter, QString::number(c.day));
        }
}

void CEDACalendar::mouseMoveEvent(QMouseEvent* event)
{
    ShowHandCursor(this, HitDay(event->position().toPoint()) != nullptr);
}

void CEDACalendar::mousePressEvent(QMouseEvent* event)
{
    ShowHandCursor(this, HitDay(event->position().toPoint()) != nullptr);
}

void CEDACalendar::mouseReleaseEvent(QMouseEvent* event)
{
    const Cell* cell = HitDay(event->position().toPoint());
    // A release outside a marked day changes nothing, the selection included.
    if (!cell)
        return;
    m_selectedDay = cell->day;
    update();
    platform::PostMessage(m_parent, platform::WM_USER_CALENDAR_DAY, platform::WPARAM(cell->day),
                          platform::MAKELPARAM(m_year, m_month));
}
