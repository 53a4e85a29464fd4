#pragma once
// The day graph under the analysis window: the summary panel, the speed and RPM graph and the
// G-sensor graph stacked top to bottom, and the cursor they share. A click in a grid
// (WM_USER_GRAPH_CURSOR, wParam the pixel) or a step moves the cursor; the graph then repaints,
// signals cursorMoved for the status strip and hands the record at the cursor to the zoom graph
// (while it shows) and to the map's information strip.
//
// Everything runs on the user-interface thread, ResetCursor included (called after a load).

#include "CDayGraphCursor.h"
#include "CWndGraphInfo.h"
#include "CWndGraphPlot.h"
#include "DayGraphContext.h"

class CFontTable;

class CWndGraph : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    // `data` outlives the graph and may be null (nothing is plotted then).
    explicit CWndGraph(CEDAData* data, QWidget* parent = nullptr);
    ~CWndGraph() override;

    void SetSettings(const DayGraphSettings& settings);
    // Where the settings are read as the graph paints, so a change shows at the next paint.
    void SetSettingsSource(DayGraphSettingsSource source);
    // Paints everything again (the settings may have changed).
    void Redraw();
    // The fonts of the table; the table's likes are made when none is set.
    void SetFonts(const CFontTable& fonts);
    // Views that follow the cursor; null for none. Not owned.
    void SetCursorSinks(IGraphCursorSink* zoom, IGraphCursorSink* map);

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // Places the cursor at a grid pixel; 0 always (the message's result).
    platform::LRESULT OnGraphCursor(int pixel);
    void NextSecond();
    void PrevSecond();
    void StepSecond(bool backwards);
    void NextPixel();
    void PrevPixel();
    // After a load: cursor on the first record, the graphs take the loaded span, the summary
    // repaints; the zoom graph (while shown) and the map strip take the record.
    void ResetCursor();

    int CursorPixel() const { return m_cursor.Pixel(); }
    void SetCursorPixel(int pixel) { m_cursor.SetPixel(pixel); }
    qint64 CursorTime() const { return m_cursor.Time(); }
    CWndGraphInfo& Info() { return m_info; }
    CWndGraphSpeed& Speed() { return m_speed; }
    CWndGraphGSensor& GSensor() { return m_gsensor; }

signals:
    void cursorMoved();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CursorMoved();
    void ReadSettings();

    DayGraphContext m_context;
    CDayGraphCursor m_cursor;
    CWndGraphInfo m_info;
    CWndGraphSpeed m_speed;
    CWndGraphGSensor m_gsensor;
    DayGraphSettingsSource m_source;
};
