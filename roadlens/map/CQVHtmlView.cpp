/*
 * Playback route view that never tells the page to join its points.
 */
#include "CQVHtmlView.h"

CQVHtmlView::CQVHtmlView(const MapViewSettings& settings, QWidget* parent)
    : CRouteMapView(MapPage::Playback, false, settings, parent)
{
    setObjectName(QStringLiteral("CQVHtmlView"));
}
