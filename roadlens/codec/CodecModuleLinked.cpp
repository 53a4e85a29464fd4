// Linked into programs that carry the codec themselves (benches, measures): their panes and
// exports then use these classes rather than the module.
#include "CCodecModule.h"
#include "CCodecModuleFactory.h"

namespace {
const bool kLinked = (CCodecModule::UseLinked(&CCodecModuleFactory::Instance()), true);
}
