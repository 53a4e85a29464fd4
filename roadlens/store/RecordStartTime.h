#pragma once
// The start time a recording file's 36-byte header holds, for lists that cannot trust the
// file's name. Any file that cannot be opened or holds fewer than 36 bytes gives an all-zero
// SYSTEMTIME (year 0), which callers treat as no time.

#include "common/core/WinTypes.h"

#include <QString>

// The header's start seconds as the recorder wrote them (UTC), without milliseconds.
SYSTEMTIME ReadRecordStartTime(const QString& path);
// The start seconds plus the header's zone minutes (the recorder's local time); the
// milliseconds field carries the header's 16-bit value at offset 20.
SYSTEMTIME ReadRecordStartTimeLocal(const QString& path);
