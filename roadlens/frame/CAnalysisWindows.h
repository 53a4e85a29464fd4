#pragma once
// The driving-analysis data and its windows under the main frame: made once, hidden, filled
// in by the analysis. Interface thread only.

#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/EdaWindowContext.h"

class CDlgManual;
class CDlgMapInfo;
class CDlgPrintDaily;
class CDlgPrintZoom;
class CDlgZoomGraph;
class QWidget;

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

private:
    CEDAData m_data;
    CDlgPrintZoom* m_printZoom = nullptr;
    CDlgManual* m_manual = nullptr;
    CDlgMapInfo* m_mapInfo = nullptr;
    CDlgZoomGraph* m_zoomGraph = nullptr;
    CDlgPrintDaily* m_printDaily = nullptr;
};
