#pragma once
// Calendar arithmetic of the generator: the recorder's clock values to milliseconds since 1970
// (no zone applied) and back.

#include "common/card/RecordingNames.h"

namespace cardgen {

int DaysInMonth(int year, int month);
qint64 ToMs(const SYSTEMTIME& t);
SYSTEMTIME FromMs(qint64 ms);
// "YYYY-MM-DD HH:MM:SS"
QString TimeText(const SYSTEMTIME& t);

} // namespace cardgen
