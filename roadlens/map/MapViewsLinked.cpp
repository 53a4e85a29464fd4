// Linked into programs that carry the map views themselves (the tests that drive the views):
// their windows then make views from these rather than from the module, so the views they
// inspect are of their own classes.
#include "CMapModule.h"
#include "CMapViewFactory.h"

namespace {
const bool kLinked = (CMapModule::UseLinked(&CMapViewFactory::Instance()), true);
}
