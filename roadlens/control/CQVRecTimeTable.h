#pragma once
// Which hours and minutes of one day hold recordings, for eight camera rows: eight 24-cell
// hour bars and, below them, eight 60-cell minute bars, each row labelled "CAM n".
//
// The owner writes minute kinds (SetMinuteKind) and calls RefreshHourBars. Picking an hour
// (WM_USER_TIMEBAR_HOUR from a bar or the owner, lParam = hour) selects it in every row and
// shows its minutes; picking a minute (WM_USER_TIMEBAR_MINUTE, lParam = minute) selects it in
// every row. A minute that row 0 marks as shared by several recordings (0xFF) opens the
// duplicate chooser; its answer becomes the main frame's chosen-recording pair (0, 0 when
// cancelled, and for any other minute). The current choice is row 0's selected hour and minute.

#include "CQVRecTimeBar.h"
#include "IRecTimeTableHost.h"
#include "platform/MessageWindow.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <memory>

class CQVRecTimeTable : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    static constexpr int kRows = 8;

    explicit CQVRecTimeTable(QWidget* parent = nullptr);
    ~CQVRecTimeTable() override;

    // The windows around the table (not owned). Without a host nothing is stored; without a
    // chooser a shared minute counts as cancelled.
    void SetHost(IRecTimeTableHost* host) { m_host = host; }
    void SetFindRecordSegments(FindRecordSegmentsFn find) { m_find = std::move(find); }
    void SetChooser(ChooseDuplicateFn choose) { m_choose = std::move(choose); }
    // Who the minute bars ask to play on a double-click (nobody by default).
    void SetPlayWindow(platform::HWND target);

    // The label font ("HCR Dotum" 14 px).
    void SetFont(const QFont& font);

    // Kind of a minute: row = camera 0..7, hour 0..23, minute 0..59; others are ignored (0).
    void SetMinuteKind(int row, int hour, int minute, uint8_t kind);
    uint8_t MinuteKind(int row, int hour, int minute) const;

    void SetKindFilter(uint8_t mask);
    // Zeroes every kind, empties every bar and clears every selection; the shown hour stays.
    void ClearAll();
    // Each hour cell takes the OR of its minutes; minute bars empty, selections cleared, no
    // hour shown.
    void RefreshHourBars();
    // The minute bars show the minutes of an hour (0..23; others are ignored).
    void ShowHour(int hour);
    int ShownHour() const { return m_shownHour; }

    CQVRecTimeBar& HourBar(int row) { return *m_hourBars[size_t(row)]; }
    CQVRecTimeBar& MinuteBar(int row) { return *m_minuteBars[size_t(row)]; }

    QSize sizeHint() const override { return {730, 362}; }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayOut();
    void OnHour(int hour);
    void OnMinute(int minute);
    void ChooseRecording(int minute);
    void PaintBarStack(QPainter& p, const std::array<CQVRecTimeBar*, kRows>& bars);

    using HourKinds = std::array<std::array<uint8_t, 60>, 24>;
    std::array<HourKinds, kRows> m_kinds{};
    int m_shownHour = -1;
    std::array<CQVRecTimeBar*, kRows> m_hourBars{};
    std::array<CQVRecTimeBar*, kRows> m_minuteBars{};
    IRecTimeTableHost* m_host = nullptr;
    FindRecordSegmentsFn m_find;
    ChooseDuplicateFn m_choose;
    QFont m_font;
};
