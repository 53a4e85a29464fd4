#pragma once
// The sensor graph's arithmetic: pulse-speed smoothing, the current sample, the plot area and
// where a sample lands, and the strip's check boxes with their GSENSORCHECK bits. Free of
// widgets so it can be checked by table.

#include "roadlens/map/QV_SensorInfo.h"

#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

// Cursor times at or before this (a little before 2000-01-01) show no current sample.
constexpr qint64 kSensorCursorFloorMs = 946652400000LL;
constexpr double kMilesPerKm = 0.621371192237334;
constexpr int kSensorSamplesBefore = 75;  // samples left of the cursor line (15 s at 5 a second)
constexpr int kSensorSamplesAfter = 24;

// Rewrites every sample's pulse speed: one value per block of five samples, dropout ramps
// softened and lone spikes removed. Fewer than 10 samples are left alone.
void SmoothPulseSpeeds(std::vector<QV_SensorInfo>& samples);

// Index of the first sample strictly later than the cursor; -1 when there is none or the
// cursor is not a real time.
int FindCurrentSample(const std::vector<QV_SensorInfo>& samples, qint64 cursorMs);

// Scales from the settings; a value below 1 would divide by zero or flip the graph.
int ClampGraphScale(int value);

struct GraphPlot {
    double left = 0, right = 0, top = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// Plot area inside the client rectangle with `legendRows` event rows below it.
GraphPlot SensorPlotArea(const QRect& client, int legendRows);

// First sample drawn and its x for a current sample `current` (>= 1): the current sample
// always falls on the zero-second line, three quarters across.
struct TraceStart {
    int first = 0;
    double x0 = 0;
    double step = 0;
};
TraceStart SensorTraceStart(const GraphPlot& plot, int current);

// y of a value on each kind of trace. Scales are taken as given (clamp them first).
double AccelerationY(const GraphPlot& plot, int thousandthsG, int maxG);
double SpeedY(const GraphPlot& plot, int kmh, int maxSpeed, bool useMile);
double RpmY(const GraphPlot& plot, int rpm, int maxRpm);

// Event rows: bit 0..3 signal inputs, 4..7 event kinds, 8..11 alarm inputs.
bool SensorRowHolds(int bit, const QV_SensorInfo& sample);

// The strip's 18 boxes: 12 event rows (box n draws row n), then the six traces.
enum SensorTrace { kTraceX, kTraceY, kTraceZ, kTraceGps, kTracePulse, kTraceRpm, kTraceCount };
constexpr int kEventBoxCount = 12;
constexpr int kSensorBoxCount = kEventBoxCount + kTraceCount;
using SensorBoxes = std::array<bool, kSensorBoxCount>;

constexpr uint32_t SensorBoxBit(int box)
{
    return box < kEventBoxCount ? (1u << box) : (0x10000u << (box - kEventBoxCount));
}
uint32_t CheckFlagsFromBoxes(const SensorBoxes& boxes);
// Boxes whose bit is set; the others are false.
SensorBoxes BoxesFromCheckFlags(uint32_t flags);
// Event rows 0..11 of the ticked event boxes.
uint32_t EventMaskFromBoxes(const SensorBoxes& boxes);
