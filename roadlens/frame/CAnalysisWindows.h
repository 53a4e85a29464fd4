#pragma once
// The driving-analysis data and its windows under the main frame: made once, hidden, filled
// in by the analysis. Interface thread only.

#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/EdaWindowContext.h"
#include "roadlens/app/CSkinImageSource.h"
#include "common/core/WinTypes.h"

#include <memory>

class CDlgManual;
class CDlgMapInfo;
class CDlgPrintDaily;
class CDlgPrintZoom;
class CDlgZoomGraph;
class QWidget;
class CProgramPrinter;
class CInfoSetting;
class CFontTable;
class QImage;
struct RECT;

class CAnalysisWindows {
public:
    // The windows, owned by `frame`, hidden. The analysis window reaches the settings, the
    // frame and the message boxes through `context`; its data and print dialog are these.
    void Create(QWidget& frame, EdaWindowContext context = {});

    CEDAData& Data() { return m_data; }
    CDlgPrintZoom* PrintZoom() const { return m_printZoom; }
    CDlgManual* Manual() const { return m_manual; }
    CDlgMapInfo* MapInfo() const { return m_mapInfo; }
    CDlgZoomGraph* ZoomGraph() const { return m_zoomGraph; }
    CDlgPrintDaily* PrintDaily() const { return m_printDaily; }

    // The zoom graph and its report: settings, fonts, the program's printer, the zoom report form
    // and the monitor the preview is placed on. The settings and the monitor are read where they
    // are used (each paint, each placing): both must outlive the windows.
    void ConnectZoom(CProgramPrinter& printer, const CInfoSetting& settings, const CFontTable& fonts,
                     const CSkinImageSource& form, const RECT& monitor);
    // Command 32786: shows the zoom graph where it stands and gives it the focus.
    void ShowZoomGraph();
    // The daily report: the program's printer, settings, its form and the monitor of its preview,
    // read as the zoom graph reads them.
    void ConnectDaily(CProgramPrinter& printer, const CInfoSetting& settings, const CSkinImageSource& form,
                      const RECT& monitor);
    // Command 32787: the page takes the current drive summary and the analysis data; the preview
    // is placed on the monitor, shown and made active.
    void ShowPrintDaily();
    // The map command: shows the route map and makes it the active window.
    void ShowMap();
    // The settings changed: every window that reads them as it paints paints again.
    void Redraw();

private:
    CEDAData m_data;
    std::shared_ptr<const CEDAData> m_dailyData; // what the daily report page shows
    CDlgPrintZoom* m_printZoom = nullptr;
    CDlgManual* m_manual = nullptr;
    CDlgMapInfo* m_mapInfo = nullptr;
    CDlgZoomGraph* m_zoomGraph = nullptr;
    CDlgPrintDaily* m_printDaily = nullptr;
    const RECT* m_dailyMonitor = nullptr;
};
