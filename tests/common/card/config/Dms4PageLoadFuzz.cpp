// The DMS4 page's load of a hostile setting.ini, then the power type and second camera pushed in.
#include "PageLoadFuzz.h"
#include "common/card/config/CDms4PageModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return pagefuzz::Run(data, size, [](int vendor, const QString& setting) {
        CDms4PageModel model;
        model.LoadConfig(setting);
        model.ApplyPowerType(vendor % 4);
        model.EnableSecondCamera(vendor != 0);
    });
}
