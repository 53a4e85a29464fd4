#pragma once
// The zoom graph's dialog: the container filling its client area. Made once by the main frame,
// hidden; the analysis menu's zoom command shows it. While it shows, every cursor move of the
// day graph hands it the record at the cursor and repaints it.

#include "CWndZoomGraph.h"
#include "IGraphCursorSink.h"

#include <QDialog>

class CDlgZoomGraph : public QDialog, public IGraphCursorSink {
    Q_OBJECT
public:
    // `data` outlives the dialog and may be null.
    explicit CDlgZoomGraph(QWidget* parent = nullptr, CEDAData* data = nullptr);

    CWndZoomGraph& Graph() { return m_graph; }
    void RefreshCaption();
    void Redraw() { m_graph.Redraw(); }

    bool IsShown() const override { return isVisible(); }
    void ShowCursorRecord(const DB_DRV_FrameInfo* record) override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    CWndZoomGraph m_graph;
};
