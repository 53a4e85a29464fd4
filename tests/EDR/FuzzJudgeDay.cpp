// Judging a day under hostile settings: the input's first bytes are the scoring settings as
// they lie in memory (any thresholds, weights and grades, NaN and infinities among the
// fractions), the rest one driving log. Loading, judging, scoring and the report values must
// neither crash nor meet undefined behaviour, and the single pass must leave the day the
// step-by-step load leaves.
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/DailyReportData.h"
#include "roadlens/EDR/JudgementChecks.h"
#include "roadlens/EDR/ZoomReportText.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<EdrSettings>);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EdrSettings settings;
    const size_t n = std::min(size, sizeof settings);
    std::memcpy(static_cast<void*>(&settings), data, n);
    const int speedDisplay = int(size % 2);
    CEDAData day, stepwise;
    for (CEDAData* d : {&day, &stepwise}) {
        d->Reset(0);
        d->LoadDrvBytes(QByteArrayView(reinterpret_cast<const char*>(data + n), qsizetype(size - n)));
    }
    day.CompleteLoad(settings, speedDisplay, nullptr);
    stepwise.ComputeAccelFromSpeed(speedDisplay);
    stepwise.FinishLoad(settings, speedDisplay, nullptr);
    // Compared on what the passes write: positions may be NaN, which equals nothing.
    const auto& a = day.Records();
    const auto& b = stepwise.Records();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].AccelX != b[i].AccelX || a[i].DeviceAccelX != b[i].DeviceAccelX)
            __builtin_trap();
    if (!(day.Summary() == stepwise.Summary()))
        __builtin_trap();
    DB_DRV_Summary summary = day.Summary();
    CEDAData::ScoreDrive(settings, summary);
    DailyReportDials(day.Summary(), settings);
    ZoomReportTexts(day.Summary(), settings, speedDisplay);
    FirstJudgeFault(settings);
    FirstPointFault(settings);
    return 0;
}
