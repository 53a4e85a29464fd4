// The Record page's load of a hostile setting.ini.
#include "PageLoadFuzz.h"
#include "common/card/config/CRecordPageModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return pagefuzz::Run(data, size, [](int vendor, const QString& setting) {
        CRecordPageModel model(vendor);
        model.LoadConfig(setting);
    });
}
