// Feeds arbitrary bytes to the hour table reader.
#include "roadlens/store/CRttFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRttFile rtt;
    if (rtt.Parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        rtt.ToBytes();
    return 0;
}
