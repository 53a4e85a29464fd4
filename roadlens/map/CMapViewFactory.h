#pragma once
// The map module's factory: makes the playback view (page 214) and the analysis view (225).

#include "IMapModule.h"

class CMapViewFactory : public IMapModule {
public:
    static const CMapViewFactory& Instance();

    IMapView* CreateMapView(MapPage page, const MapViewSettings& settings, QWidget* parent) const override;
};
