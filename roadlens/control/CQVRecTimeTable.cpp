/*
 * Keeps a kind byte per camera row, hour and minute, and shows them on two stacks of bars, one
 * hour bar and one minute bar per row. Each hour bar cell holds the OR of that hour's minute
 * kinds. Clicking an hour selects it on every row and copies that hour's minutes into the minute
 * bars. Clicking a minute selects it on every row. When row 0 shows the shared kind there, the
 * find and choose callbacks pick a recording for the host. The bars' clicks reach OnMessage
 * because the table is their parent and a message window.
 */
#include "CQVRecTimeTable.h"

#include "ControlSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/app/DrawOutlineText.h"

#include <QPainter>

namespace {

const QColor kTableBack(50, 50, 50);
const QColor kHeader(79, 79, 79);
const QColor kLabel(134, 134, 134);

constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kBarLeft = 50;
constexpr int kBarRightMargin = 10;
constexpr int kBarHeight = 20;
// For example, hour row 0 spans y 24 to 43 and row 1 starts at 43.
constexpr int kRowPitch = 19;     // adjacent rows overlap by one pixel
constexpr int kHourTop = 24;
constexpr int kMinuteTop = 201;   // 25 pixels below where a ninth hour row would start

bool ValidRow(int row) { return row >= 0 && row < CQVRecTimeTable::kRows; }

// "CAM 8" has the 36 pixels between x = 14 and the bars: the narrow form of the face, where
// there is one.
QFont LabelFont()
{
    QFont font = ControlFont(14, false);
    font.setStretch(QFont::Condensed);
    return font;
}

} // namespace

// Registering as a message window makes the table the bars' default click target, since it is
// their parent.
CQVRecTimeTable::CQVRecTimeTable(QWidget* parent) : QWidget(parent), CMessageWindow(this), m_font(LabelFont())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < kRows; ++i) {
        m_hourBars[size_t(i)] = new CQVRecTimeBar(kHours, this);
        m_minuteBars[size_t(i)] = new CQVRecTimeBar(kMinutes, this);
    }
    // Placing the bars now gives them geometry before the first resize.
    LayOut();
}

CQVRecTimeTable::~CQVRecTimeTable()
{
    // Message delivery is detached while the bars and members still exist.
    DetachMessages();
}

void CQVRecTimeTable::SetPlayWindow(platform::HWND target)
{
    // Only the minute bars get the play window, because the 24-cell hour bars never send a play
    // request.
    for (CQVRecTimeBar* bar : m_minuteBars)
        bar->SetPlayWindow(target);
}

void CQVRecTimeTable::SetFont(const QFont& font)
{
    m_font = font;
    update();
}

void CQVRecTimeTable::SetMinuteKind(int row, int hour, int minute, uint8_t kind)
{
    // Out-of-range coordinates are ignored. Bars change only at the next RefreshHourBars or
    // ShowHour.
    if (ValidRow(row) && hour >= 0 && hour < kHours && minute >= 0 && minute < kMinutes)
        m_kinds[size_t(row)][size_t(hour)][size_t(minute)] = kind;
}

uint8_t CQVRecTimeTable::MinuteKind(int row, int hour, int minute) const
{
    if (ValidRow(row) && hour >= 0 && hour < kHours && minute >= 0 && minute < kMinutes)
        return m_kinds[size_t(row)][size_t(hour)][size_t(minute)];
    return 0;
}

void CQVRecTimeTable::SetKindFilter(uint8_t mask)
{
    // Only what the bars show and accept changes; the stored kind bytes stay.
    for (int i = 0; i < kRows; ++i)
        for (CQVRecTimeBar* bar : {m_hourBars[size_t(i)], m_minuteBars[size_t(i)]}) {
            bar->kindMask = mask;
            bar->update();
        }
}

void CQVRecTimeTable::ClearAll()
{
    // The stored kinds, every bar's kinds and every selection are emptied, so later refreshes
    // start from nothing.
    for (HourKinds& row : m_kinds)
        for (auto& hour : row)
            hour.fill(0);
    for (int i = 0; i < kRows; ++i)
        for (CQVRecTimeBar* bar : {m_hourBars[size_t(i)], m_minuteBars[size_t(i)]}) {
            for (int c = 0; c < bar->CellCount(); ++c)
                bar->SetKind(c, 0);
            bar->SetSelectedCell(-1);
            bar->update();
        }
}

void CQVRecTimeTable::RefreshHourBars()
{
    // No hour is shown afterwards, and the minute bars are left empty until an hour is clicked or
    // ShowHour runs.
    m_shownHour = -1;
    for (int i = 0; i < kRows; ++i) {
        CQVRecTimeBar& hours = *m_hourBars[size_t(i)];
        CQVRecTimeBar& minutes = *m_minuteBars[size_t(i)];
        for (int h = 0; h < kHours; ++h) {
            uint8_t kind = 0;
            for (uint8_t k : m_kinds[size_t(i)][size_t(h)])
                kind |= k;
            hours.SetKind(h, kind);
        }
        for (int m = 0; m < kMinutes; ++m)
            minutes.SetKind(m, 0);
        hours.SetSelectedCell(-1);
        minutes.SetSelectedCell(-1);
        hours.update();
        minutes.update();
    }
}

void CQVRecTimeTable::ShowHour(int hour)
{
    if (hour < 0 || hour >= kHours)
        return;
    m_shownHour = hour;
    for (int i = 0; i < kRows; ++i) {
        CQVRecTimeBar& minutes = *m_minuteBars[size_t(i)];
        for (int m = 0; m < kMinutes; ++m)
            minutes.SetKind(m, m_kinds[size_t(i)][size_t(hour)][size_t(m)]);
        minutes.update();
    }
}

platform::LRESULT CQVRecTimeTable::OnMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM lParam)
{
    // The kind in wParam is not used; only the cell index in lParam is.
    if (msg == platform::WM_USER_TIMEBAR_HOUR)
        OnHour(int(lParam));
    else if (msg == platform::WM_USER_TIMEBAR_MINUTE)
        OnMinute(int(lParam));
    return 0;
}

void CQVRecTimeTable::OnHour(int hour)
{
    if (hour < 0 || hour >= kHours)
        return;
    for (int i = 0; i < kRows; ++i) {
        // Each row takes the hour as its selection and loses its minute selection, whichever row
        // was clicked.
        m_hourBars[size_t(i)]->SetSelectedCell(hour);
        m_minuteBars[size_t(i)]->SetSelectedCell(-1);
    }
    ShowHour(hour);
}

void CQVRecTimeTable::OnMinute(int minute)
{
    if (minute < 0 || minute >= kMinutes)
        return;
    for (CQVRecTimeBar* bar : m_minuteBars)
        bar->SetSelectedCell(minute);
    // Only row 0's minute bar decides whether a recording is looked up.
    if (m_minuteBars[0]->Kind(minute) == kTimeKindShared)
        ChooseRecording(minute);
    else if (m_host)
        m_host->SetChosenRecording(0, 0);
}

void CQVRecTimeTable::ChooseRecording(int minute)
{
    if (!m_host)
        return;
    const SYSTEMTIME day = m_host->CalendarDate();
    // The hour is row 0's selected hour, or the shown hour when none is selected. A -1 from both
    // becomes hour 0 below.
    const int hour = m_hourBars[0]->SelectedCell() >= 0 ? m_hourBars[0]->SelectedCell() : m_shownHour;
    SYSTEMTIME time;
    time.wYear = day.wYear;
    time.wMonth = day.wMonth;
    time.wDay = day.wDay;
    time.wHour = uint16_t(qMax(0, hour));
    time.wMinute = uint16_t(minute);
    time.wSecond = 0;
    time.wMilliseconds = 999;

    RecordSegments segments{};
    // The find count is clamped to the array. A return of -1 gives 0 rows, and a return past the
    // end gives the array's size.
    const int found = m_find ? qBound(0, m_find(time, segments), int(segments.size())) : 0;
    int chosen = 0;
    // chosen is read only when the choose callback returns true.
    const bool confirmed = m_choose && m_choose(found, segments, chosen);
    // Only a confirmed row that exists names a recording.
    if (confirmed && chosen >= 0 && chosen < found)
        m_host->SetChosenRecording(segments[size_t(chosen)].sequence, segments[size_t(chosen)].word4);
    else
        m_host->SetChosenRecording(0, 0);
}

void CQVRecTimeTable::LayOut()
{
    // A window narrower than the margins gives zero-width bars. For example, a width of 300 gives
    // bars 240 pixels wide.
    const int barWidth = qMax(0, width() - kBarLeft - kBarRightMargin);
    for (int i = 0; i < kRows; ++i) {
        m_hourBars[size_t(i)]->setGeometry(kBarLeft, kHourTop + kRowPitch * i, barWidth, kBarHeight);
        m_minuteBars[size_t(i)]->setGeometry(kBarLeft, kMinuteTop + kRowPitch * i, barWidth, kBarHeight);
    }
}

void CQVRecTimeTable::resizeEvent(QResizeEvent* event)
{
    LayOut();
    QWidget::resizeEvent(event);
}

void CQVRecTimeTable::PaintBarStack(QPainter& p, const std::array<CQVRecTimeBar*, kRows>& bars)
{
    const auto framed = [&](const QRect& r, const QColor& fill) {
        p.fillRect(r, fill);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    const QRect first = bars[0]->geometry();
    // The header band spans from x 10 to 5 pixels short of the bar's right edge. It runs from 15
    // pixels above the first bar down to that bar's top row.
    framed(QRect(QPoint(10, first.top() - 15), QPoint(first.left() + first.width() - 5 - 1, first.top())), kHeader);
    p.setPen(Qt::white);
    for (int i = 0; i < kRows; ++i) {
        const QRect bar = bars[size_t(i)]->geometry();
        const QRect label(QPoint(10, bar.top()), QPoint(bar.left(), bar.bottom()));
        framed(label, kLabel);
        // The pen is set again because framed leaves it black.
        p.setPen(Qt::white);
        // The label text starts at x 14, 3 pixels above the label's bottom.
        TextOutAligned(p, 14, label.top() + label.height() - 3, TA_LEFT | TA_BOTTOM, QStringLiteral("CAM %1").arg(i + 1));
    }
}

void CQVRecTimeTable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kTableBack);
    p.setFont(m_font);
    PaintBarStack(p, m_hourBars);
    PaintBarStack(p, m_minuteBars);

    p.setPen(Qt::white);
    const CQVRecTimeBar& hours = *m_hourBars[0];
    for (int h = 0; h < kHours; ++h) {
        // Bar cell rectangles are bar-relative, so the bar's x is added. One-digit hours sit 7
        // pixels in and two-digit hours 5, roughly centring them.
        const int x = hours.x() + hours.Cells()[size_t(h)].rect.left() + (h < 10 ? 7 : 5);
        TextOutAligned(p, x, hours.y() - 1, TA_LEFT | TA_BOTTOM, QString::number(h));
    }
    const CQVRecTimeBar& minutes = *m_minuteBars[0];
    // Every fifth minute is labelled, padded to two characters (" 5", "10") and placed 2 pixels
    // left of its cell.
    for (int m = 0; m < kMinutes; m += 5) {
        const int x = minutes.x() + minutes.Cells()[size_t(m)].rect.left() - 2;
        TextOutAligned(p, x, minutes.y() - 1, TA_LEFT | TA_BOTTOM, QStringLiteral("%1").arg(m, 2));
    }
}
