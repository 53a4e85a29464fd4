#pragma once
#include <QtGlobal>

// The G-sensor window, as the local search manager hands frames on (at most every 200 ms): its
// indicator strip redraws its values, and its graph moves to the frame time (posted).
class ISensorWindowSink {
public:
    virtual ~ISensorWindowSink() = default;
    virtual void RedrawIndicators() = 0;
    virtual void UpdateSensor(qint64 frameTime) = 0;
};
