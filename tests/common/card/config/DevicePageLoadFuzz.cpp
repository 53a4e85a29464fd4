// The Device page's load of a hostile setting.ini, with the pages it tells listening.
#include "PageLoadFuzz.h"
#include "common/card/config/CDevicePageModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return pagefuzz::Run(data, size, [](int vendor, const QString& setting) {
        pagefuzz::Sinks sinks;
        CDevicePageModel model(vendor);
        model.AddPowerTypeSink(&sinks);
        model.AddSecondCameraSink(&sinks);
        model.SetVideoTypeSink(&sinks);
        model.LoadConfig(setting);
    });
}
