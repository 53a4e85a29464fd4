#include "CAnalysisWindows.h"

#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"

void CAnalysisWindows::Create(QWidget& frame, EdaWindowContext context)
{
    // In the order the program has always made them.
    m_printZoom = new CDlgPrintZoom(&frame);
    context.data = &m_data;
    context.printDaily = [this]() -> QWidget* { return m_printDaily; };
    m_manual = new CDlgManual(context, &frame);
    m_printDaily = new CDlgPrintDaily(&frame);
    m_zoomGraph = new CDlgZoomGraph(&frame);
    m_mapInfo = new CDlgMapInfo(&frame);
}
