#include "CQVHtmlView.h"

CQVHtmlView::CQVHtmlView(QWidget* parent) : CRouteMapView(kPageId, false, parent)
{
    setObjectName(QStringLiteral("CQVHtmlView"));
}
