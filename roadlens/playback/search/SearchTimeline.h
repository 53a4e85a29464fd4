#pragma once
// The arithmetic of the search panel's file slider and time strip: slider positions are whole
// seconds from the start of the loaded data.
#include "common/core/WinTypes.h"
#include <QString>
#include <QtGlobal>

// The seek time of slider position `position`: start + position seconds, at the last
// millisecond of that second, or at its first when the slider is at its maximum (the end).
SYSTEMTIME SliderSeekTime(qint64 rangeStartMs, int position, int maximum);
// The slider position of a play position: whole seconds from the start, truncated.
int SliderPositionFor(qint64 positionMs, qint64 rangeStartMs);

// The three texts of the time strip: the start, the frame shown and the end, each with its
// distance from the start as "(mm:ss)"; minutes are not folded into hours.
struct SearchStripTexts {
    QString left, middle, right;
};
SearchStripTexts FormatSearchStrip(const SYSTEMTIME& start, const SYSTEMTIME& current, const SYSTEMTIME& end,
                                   qint64 offsetSeconds, qint64 lengthSeconds);
