#include "CDlgZoomGraph.h"

#include "common/core/Language.h"

namespace {
// Smaller, the read-out's row and the graphs' scales would be cut.
constexpr int kMinWidth = 560, kMinHeight = 400;
} // namespace

CDlgZoomGraph::CDlgZoomGraph(QWidget* parent, CEDAData* data) : QDialog(parent), m_graph(data, this)
{
    setObjectName(QStringLiteral("CDlgZoomGraph"));
    setModal(false);
    RefreshCaption();
    setMinimumSize(kMinWidth, kMinHeight);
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
