#pragma once
// The LOCALTIME value of time.ini ("2016.05.03;14:20:00") and the tokenizer it is split with.

#include "common/core/WinTypes.h"

#include <QString>

// Splits `source` at the first `separator` (an empty one means ","): `result` is the part before
// it and `source` keeps the part after it; without a separator `result` takes the whole source.
// Unless `keepLeading`, separators at the start of `source` are dropped first.
void GetNextToken(QString& result, QString& source, const QString& separator, bool keepLeading);

// Year, month, day, hour, minute and second in turn from a text written
// "%.4d.%.2d.%.2d;%.2d:%.2d:%.2d"; every other member and every missing part is 0.
void ParseLocalTime(SYSTEMTIME& out, const QString& text);
