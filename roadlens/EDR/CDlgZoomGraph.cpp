#include "CDlgZoomGraph.h"

CDlgZoomGraph::CDlgZoomGraph(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgZoomGraph"));
    setModal(false);
}
