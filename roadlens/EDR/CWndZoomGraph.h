#pragma once
// The zoom graph's container: the speed and RPM graph above the G-sensor graph, the read-out
// strip of one record below them and the PRINT button under it. The read-out shows the record
// at the day graph's cursor (SetRecord) until the mouse over a grid hands it another
// (WM_USER_ZOOM_READOUT, wParam a record that is copied). PRINT captures the graphs and the
// read-out, with the summary of that moment, into the zoom report and shows its preview.
//
// Interface thread only.

#include "CWndGraphPlot.h"
#include "DB_DRV_FrameInfo.h"
#include "DayGraphContext.h"
#include "common/core/WinTypes.h"

#include <QPushButton>
#include <functional>

class CDlgPrintZoom;

class CWndZoomGraph : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    static constexpr int kPrintId = 2079;

    // `data` outlives the window and may be null.
    explicit CWndZoomGraph(CEDAData* data, QWidget* parent = nullptr);
    ~CWndZoomGraph() override;

    void SetSettings(const DayGraphSettings& settings);
    // Read before every paint of the graph and its parts; empty: the settings set last.
    void SetSettingsSource(DayGraphSettingsSource source);
    void SetFonts(const QFont& small, const QFont& title);
    // Where PRINT puts its capture, and the monitor its preview is placed on. Not owned.
    void SetPreview(CDlgPrintZoom* preview, const RECT& monitor);
    // The same with the monitor read at each print.
    void SetPreview(CDlgPrintZoom* preview, std::function<RECT()> monitor);

    // The record at the cursor (null: none); also shown by the read-out. Repaints nothing.
    void SetRecord(const DB_DRV_FrameInfo* record);
    // The whole graph, its parts included: they are opaque, so only this repaints them.
    void Redraw();
    platform::LRESULT OnZoomReadout(const DB_DRV_FrameInfo& record);
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    // Command 2079.
    void OnPrint();
    // The read-out strip, client width x 50; its top 20 rows are what the window shows.
    QImage DrawReadout() const;

    const DB_DRV_FrameInfo& CurrentRecord() const { return m_current; }
    const DB_DRV_FrameInfo& ReadoutRecord() const { return m_readout; }
    CWndZoomGraphSpeed& Speed() { return m_speed; }
    CWndZoomGraphGSensor& GSensor() { return m_gsensor; }
    QPushButton& PrintButton() { return m_print; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadSettings();

    DayGraphContext m_context;
    DB_DRV_FrameInfo m_current{};
    DB_DRV_FrameInfo m_readout{};
    CWndZoomGraphSpeed m_speed;
    CWndZoomGraphGSensor m_gsensor;
    QPushButton m_print;
    CDlgPrintZoom* m_preview = nullptr;
    std::function<RECT()> m_monitor;
    DayGraphSettingsSource m_source;
};
