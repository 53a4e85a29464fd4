#pragma once
// A row of equal cells, one per hour of a day (24) or per minute of an hour (60), each
// coloured by the recording kinds in it (see RecTimeBarLayout.h). The owner writes the kinds,
// the kind mask and the selection, and repaints; the bar only reports clicks:
//   WM_USER_TIMEBAR_HOUR   (kind, cell)  posted to the parent, left button released over a
//                                        clickable cell of a 24-cell bar
//   WM_USER_TIMEBAR_MINUTE (kind, cell)  the same on a 60-cell bar
//   WM_USER_TIMEBAR_PLAY   (0, 0)        sent to the play window (none unless the owner sets
//                                        one) on a double-click on a bar of more than 24 cells
// The rightmost 5 pixels of the bar never show.

#include "RecTimeBarLayout.h"
#include "platform/MessageWindow.h"

#include <QWidget>
#include <vector>

class CQVRecTimeBar : public QWidget {
    Q_OBJECT
public:
    CQVRecTimeBar(int cellCount, QWidget* parent = nullptr);

    int CellCount() const { return int(m_cells.size()); }
    // Kind byte of a cell; 0 for an index outside the bar.
    uint8_t Kind(int index) const;
    void SetKind(int index, uint8_t kind);
    const std::vector<QV_TimeCell>& Cells() const { return m_cells; }

    // Kinds that are shown and clickable (0xFF at start).
    uint8_t kindMask = 0xFF;

    // Moves the highlight; repaints the old and the new cell only, nothing when it stays.
    void SetSelectedCell(int index);
    int SelectedCell() const { return m_selected; }

    // Who is told of clicks: by default the parent, when it is a message window.
    void SetNotifyWindow(platform::HWND target) { m_target = target; }
    // Who is asked to play on a double-click.
    void SetPlayWindow(platform::HWND target) { m_playWindow = target; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void LayOut();
    int HitTest(QPoint point) const { return TimeBarHitTest(m_cells, kindMask, point); }

    std::vector<QV_TimeCell> m_cells;
    int m_selected = -1;
    platform::HWND m_target = 0;
    platform::HWND m_playWindow = 0;
};
