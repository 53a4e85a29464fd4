#pragma once
// Where a playback load hands the loaded recording's time range (the search panel's slider
// and time strip). Called on the loading thread.

#include <QtGlobal>

class ITimeRangeSink {
public:
    virtual ~ITimeRangeSink() = default;

    // Local milliseconds since 1970 of the first key picture and of the last picture.
    virtual void SetTimeRange(qint64 startMs, qint64 endMs) = 0;
};
