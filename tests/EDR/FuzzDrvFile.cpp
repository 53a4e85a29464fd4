// Feeds arbitrary bytes to the driving-log reader as one log of a load, then judges and scores.
#include "EdaTestKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEDAData d;
    edakit::FakeRoute route;
    d.Reset(0);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Twice, so the slot and the time arithmetic see a second file.
    d.LoadDrvBytes(bytes);
    d.LoadDrvBytes(bytes);
    d.ComputeAccelFromSpeed(int(size % 2));
    d.FinishLoad(EdrSettings{}, int(size % 2), &route);
    if (!d.Records().empty())
        d.FindFrameByTime(quint32(d.Records().back().Time));
    return 0;
}
