#include "CDlgZoomGraph.h"

#include "common/core/Language.h"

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
    // The span follows the cursor time: curves, minute labels and read-out all change.
    m_graph.SetRecord(record);
    m_graph.Redraw();
}

void CDlgZoomGraph::resizeEvent(QResizeEvent*) { m_graph.setGeometry(rect()); }
