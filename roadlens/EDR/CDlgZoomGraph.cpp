#include "CDlgZoomGraph.h"

#include "common/Language.h"

CDlgZoomGraph::CDlgZoomGraph(QWidget* parent, CEDAData* data) : QDialog(parent), m_graph(data, this)
{
    setObjectName(QStringLiteral("CDlgZoomGraph"));
    setModal(false);
    RefreshCaption();
    resize(760, 520);
}

void CDlgZoomGraph::RefreshCaption()
{
    setWindowTitle(GetLangString("ToolTip", "ZOOM", "ZOOM"));
    update();
}

void CDlgZoomGraph::ShowCursorRecord(const DB_DRV_FrameInfo* record)
{
    m_graph.SetRecord(record);
    update();
}

void CDlgZoomGraph::resizeEvent(QResizeEvent*) { m_graph.setGeometry(rect()); }
