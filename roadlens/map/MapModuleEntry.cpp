// The map module's one exported function (every other symbol stays inside the module).
#include "CMapViewFactory.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) const IMapModule* RoadlensMapModule(int version)
{
    return version == kMapModuleVersion ? &CMapViewFactory::Instance() : nullptr;
}

static_assert(std::is_same_v<decltype(&RoadlensMapModule), MapModuleEntryFunction>);
