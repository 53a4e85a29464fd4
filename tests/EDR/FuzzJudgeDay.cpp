// Judging a day under hostile settings: the input's first bytes are the scoring settings as
// they lie in memory (any thresholds, weights and grades, NaN and infinities among the
// fractions), the rest one driving log. Loading, judging, scoring and the report values must
// neither crash nor meet undefined behaviour.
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
    CEDAData day;
    day.Reset(0);
    day.LoadDrvBytes(QByteArrayView(reinterpret_cast<const char*>(data + n), qsizetype(size - n)));
    day.ComputeAccelFromSpeed(speedDisplay);
    day.FinishLoad(settings, speedDisplay, nullptr);
    DB_DRV_Summary summary = day.Summary();
    CEDAData::ScoreDrive(settings, summary);
    DailyReportDials(day.Summary(), settings);
    ZoomReportTexts(day.Summary(), settings, speedDisplay);
    FirstJudgeFault(settings);
    FirstPointFault(settings);
    return 0;
}
