// The Event page's load of a hostile setting.ini, then the power type and speed unit pushed in.
#include "PageLoadFuzz.h"
#include "common/card/config/CEventPageModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return pagefuzz::Run(data, size, [](int vendor, const QString& setting) {
        CEventPageModel model;
        model.LoadConfig(setting);
        model.ApplyPowerType(vendor % 4);
        model.SetSpeedUnit(vendor & 1);
    });
}
