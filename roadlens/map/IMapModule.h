#pragma once
// The map module's factory: the one thing the module gives the program. The module is a
// shared library with one exported function, kMapModuleEntry, which returns the factory for
// the interface version it was built with (null for another version).

#include "MapViewSettings.h"

class IMapView;
class QWidget;

class IMapModule {
public:
    // A new view of `page`, a child of `parent`; CreateView makes it usable. Never null.
    virtual IMapView* CreateMapView(MapPage page, const MapViewSettings& settings, QWidget* parent) const = 0;

protected:
    ~IMapModule() = default;
};

// Raised whenever IMapModule, IMapView or MapViewSettings change shape.
constexpr int kMapModuleVersion = 1;
constexpr char kMapModuleEntry[] = "RoadlensMapModule";
constexpr char kMapModuleFileName[] = "libroadlens_map.so";
extern "C" {
using MapModuleEntryFunction = const IMapModule* (*)(int version);
}
