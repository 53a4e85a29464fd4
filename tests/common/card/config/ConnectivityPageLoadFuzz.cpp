// The Connectivity page's load of a hostile setting.ini, with its service tabs and rows.
#include "PageLoadFuzz.h"
#include "common/card/config/CConnectivityPageModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return pagefuzz::Run(data, size, [](int vendor, const QString& setting) {
        pagefuzz::Sinks sinks;
        CConnectivityPageModel model(vendor, sinks, sinks);
        model.LoadConfig(setting);
    });
}
