// Hostile bytes as a judgement file: the import must refuse or take it whole, and the halves
// read without checks must leave values the dialogs' checks can judge. No crash, no hang.
#include "roadlens/EDR/JudgementChecks.h"
#include "roadlens/EDR/JudgementFile.h"
#include "support/FuzzInputFile.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("judgement.ini"));
    if (!dir.isValid() || !fuzzfile::Write(path, data, size))
        return 0;
    EdrSettings taken;
    ImportJudgementFile(path, taken);
    EdrSettings raw;
    ImportJudgement(path, raw);
    ImportPoints(path, raw);
    FirstJudgeFault(raw);
    FirstPointFault(raw);
    return 0;
}
