// The codec module's one exported function (every other symbol stays inside the module).
#include "CCodecModuleFactory.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) const ICodecModule* RoadlensCodecModule(int version)
{
    return version == kCodecModuleVersion ? &CCodecModuleFactory::Instance() : nullptr;
}

static_assert(std::is_same_v<decltype(&RoadlensCodecModule), CodecModuleEntryFunction>);
