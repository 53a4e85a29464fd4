// Hostile bytes as a judgement file: the import must refuse it or take it whole (it reads both
// halves and runs the dialogs' checks on them). No crash, no hang. One import per input: each
// of its 152 keys is a read of the file.
#include "roadlens/EDR/JudgementFile.h"
#include "support/FuzzInputFile.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("judgement.ini"));
    if (!dir.isValid() || !fuzzfile::Write(path, data, size))
        return 0;
    EdrSettings settings;
    ImportJudgementFile(path, settings);
    return 0;
}
