/*
 * Single shared factory: the Analysis page gets CQVHtmlView2, and any other page gets CQVHtmlView.
 */
#include "CMapViewFactory.h"

#include "CQVHtmlView.h"
#include "CQVHtmlView2.h"

const CMapViewFactory& CMapViewFactory::Instance()
{
    // A function-local static, built once on first use.
    static const CMapViewFactory factory;
    return factory;
}

IMapView* CMapViewFactory::CreateMapView(MapPage page, const MapViewSettings& settings, QWidget* parent) const
{
    if (page == MapPage::Analysis)
        return new CQVHtmlView2(settings, parent);
    return new CQVHtmlView(settings, parent);
}
