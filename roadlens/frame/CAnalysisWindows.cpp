#include "CAnalysisWindows.h"

#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndEDRMapInfo.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"

void CAnalysisWindows::Create(QWidget& frame, EdaWindowContext context)
{
    // In the order the program has always made them.
    m_printZoom = new CDlgPrintZoom(&frame);
    context.data = &m_data;
    context.printDaily = [this]() -> QWidget* { return m_printDaily; };
    m_manual = new CDlgManual(context, &frame);
    m_printDaily = new CDlgPrintDaily(&frame);
    m_zoomGraph = new CDlgZoomGraph(&frame, &m_data);
    m_mapInfo = new CDlgMapInfo(&frame);
    // The day graph's cursor reaches the zoom graph (while it shows) and the map's GPS strip.
    if (CWndGraph* graph = m_manual->Panel() ? m_manual->Panel()->Graph() : nullptr)
        graph->SetCursorSinks(m_zoomGraph, m_mapInfo->CursorSink());
    // A day loaded before the map was first shown: its route goes to the new view.
    m_mapInfo->SetViewMade([this](IRouteSink* route) {
        if (m_data.IsLoaded())
            m_data.SendRouteToMap(route);
    });
    // A change of the settings shows at once in the windows that read them as they paint.
    if (CWndList* list = m_manual->Panel() ? m_manual->Panel()->List() : nullptr)
        QObject::connect(list, &CWndList::setupDone, m_zoomGraph, [this] { Redraw(); });
}

void CAnalysisWindows::Redraw()
{
    if (!m_manual)
        return;
    if (CWndGraph* graph = m_manual->Panel() ? m_manual->Panel()->Graph() : nullptr)
        graph->Redraw();
    m_zoomGraph->Redraw();
    m_printZoom->Page().update();
    m_printDaily->Page().update();
    if (QWidget* strip = m_mapInfo->Strip())
        strip->update();
}

void CAnalysisWindows::ConnectZoom(CProgramPrinter& printer, const CInfoSetting& settings, const CFontTable& fonts,
                                   const CSkinImageSource& form, const RECT& monitor)
{
    CWndZoomGraph& zoom = m_zoomGraph->Graph();
    zoom.SetSettingsSource(SettingsSourceOf(settings));
    zoom.SetFonts(fonts.Get(FontFace::ShellDlg, 13, false), fonts.Get(FontFace::ShellDlg, 18, true));
    // The monitor is recorded after the frame is made: read when the preview is placed.
    zoom.SetPreview(m_printZoom, [&monitor] { return monitor; });
    m_printZoom->Attach(&printer, form, fonts.Get(FontFace::ShellDlg, 22, true), fonts.Get(FontFace::ShellDlg, 28, false),
                        settings.edr, settings.useMile);
    m_printZoom->SetSettingsSource(SettingsSourceOf(settings));
}

void CAnalysisWindows::ShowZoomGraph()
{
    m_zoomGraph->show();
    m_zoomGraph->raise();
    m_zoomGraph->activateWindow();
    m_zoomGraph->setFocus();
}

void CAnalysisWindows::ConnectDaily(CProgramPrinter& printer, const CInfoSetting& settings, const CSkinImageSource& form,
                                    const RECT& monitor)
{
    DailyReportOptions options;
    options.settings = settings.edr;
    options.useMile = settings.useMile;
    options.speedDisplay = settings.speedDisplay;
    m_printDaily->Attach(&printer, form, options);
    m_printDaily->SetSettingsSource(SettingsSourceOf(settings));
    m_dailyMonitor = &monitor;
}

void CAnalysisWindows::ShowPrintDaily()
{
    // The page keeps the drive its summary belongs to: the frame's later resets and loads change
    // the live data, never this one, so texts and chart always describe the same drive.
    m_dailyData = std::make_shared<const CEDAData>(m_data);
    CWndReport& page = m_printDaily->Page();
    page.SetReportData(m_dailyData->Summary());
    page.SetData(m_dailyData.get());
    m_printDaily->Place(m_dailyMonitor ? *m_dailyMonitor : RECT{});
    m_printDaily->show();
    m_printDaily->raise();
    m_printDaily->activateWindow();
    page.update();
}

void CAnalysisWindows::ShowMap()
{
    m_mapInfo->show();
    m_mapInfo->raise();
    m_mapInfo->activateWindow();
}
