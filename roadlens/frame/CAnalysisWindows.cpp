#include "CAnalysisWindows.h"

#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"

void CAnalysisWindows::Create(QWidget& frame)
{
    // In the order the program has always made them.
    m_printZoom = new CDlgPrintZoom(&frame);
    m_manual = new CDlgManual(&frame);
    m_printDaily = new CDlgPrintDaily(&frame);
    m_zoomGraph = new CDlgZoomGraph(&frame);
    m_mapInfo = new CDlgMapInfo(&frame);
}

void CAnalysisWindows::ShowMap()
{
    m_mapInfo->show();
    m_mapInfo->raise();
    m_mapInfo->activateWindow();
}
