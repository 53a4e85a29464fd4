/*
 * Holds the sensor graph's widget-free arithmetic: pulse-speed smoothing in blocks of five
 * samples, the search for the first sample past the cursor, the plot rectangle with the y of each
 * trace kind, and the mapping of check boxes to flag bits. SensorPlotArea yields the GraphPlot
 * that SensorTraceStart and the y functions place samples in. Event boxes use bits 0..11 and trace
 * boxes bits from 16 up.
 */
#include "SensorGraph.h"

#include <algorithm>
#include <cstdlib>

void SmoothPulseSpeeds(std::vector<QV_SensorInfo>& samples)
{
    const int n = static_cast<int>(samples.size());
    if (n < 10)
        return;
    // Index of the last block of five, e.g. n = 12 gives last = 2 with blocks taken from samples
    // 0, 5 and 10.
    const int last = (n - 1) / 5;
    std::vector<int> v(last + 1);
    for (int k = 0; k <= last; ++k)
        v[k] = samples[k * 5].pulseSpeed;

    const auto anyBelow = [&](int c, int limit) {
        for (int j = c; j >= c - 3; --j)
            if (v[j] < limit)
                return true;
        return false;
    };
    // Starting at 3 keeps anyBelow's four-block look-back in range; c + 2 <= last keeps b in
    // range.
    for (int c = 3; c + 2 <= last; ++c) {
        const int a = v[c], m = v[c + 1], b = v[c + 2];
        // Only a drop of more than 2 from m to b is worked on.
        if (m - b <= 2)
            continue;
        if (anyBelow(c, 3)) {
            // A dropout: ramp down towards the low value instead of falling at once.
            v[c + 1] = std::max(b - 2, 0);
            // Walks back so each earlier block stands at most 2 above the next, stopping at a
            // block already below 3.
            for (int j = c; j >= c - 3 && v[j] >= 3; --j)
                v[j] = std::max(v[j + 1] - 2, 0);
        } else if (std::abs(m - b) + std::abs(a - m) > 14 && a < m && anyBelow(c, 10)) {
            v[c + 1] = b;
        }
    }
    for (int i = 0; i < n; ++i)
        samples[i].pulseSpeed = static_cast<quint16>(v[i / 5]);
}

int FindCurrentSample(const std::vector<QV_SensorInfo>& samples, qint64 cursorMs)
{
    if (cursorMs <= kSensorCursorFloorMs)
        return -1;
    const auto it = std::find_if(samples.begin(), samples.end(),
                                 [&](const QV_SensorInfo& s) { return s.time > cursorMs; });
    return it == samples.end() ? -1 : static_cast<int>(it - samples.begin());
}

int ClampGraphScale(int value)
{
    return std::max(value, 1);
}

GraphPlot SensorPlotArea(const QRect& client, int legendRows)
{
    GraphPlot p;
    p.left = client.x() + 60;
    p.right = client.x() + client.width() - 60;
    p.top = client.y() + 20;
    p.bottom = client.y() + client.height() - 10;
    if (legendRows > 0)
        p.bottom -= 13 * legendRows + 7;
    return p;
}

TraceStart SensorTraceStart(const GraphPlot& plot, int current)
{
    TraceStart t;
    // One percent per sample, so with 75 samples before it the current one lands at 75% of the
    // width.
    t.step = plot.Width() * 0.01;
    if (current < kSensorSamplesBefore) {
        t.first = 0;
        // E.g. current = 10 starts sample 0 at 65% of the width.
        t.x0 = plot.left + (kSensorSamplesBefore - current) * t.step;
    } else {
        t.first = current - kSensorSamplesBefore;
        t.x0 = plot.left;
    }
    return t;
}

double AccelerationY(const GraphPlot& plot, int thousandthsG, int maxG)
{
    const int mid = static_cast<int>(plot.top + plot.Height() / 2);
    return mid - thousandthsG * (plot.Height() / 2) * 0.001 / maxG;
}

double SpeedY(const GraphPlot& plot, int kmh, int maxSpeed, bool useMile)
{
    const double v = useMile ? kmh * kMilesPerKm : kmh;
    return plot.bottom - v * plot.Height() / maxSpeed;
}

double RpmY(const GraphPlot& plot, int rpm, int maxRpm)
{
    return plot.bottom - double(rpm) * plot.Height() / maxRpm;
}

bool SensorRowHolds(int bit, const QV_SensorInfo& s)
{
    if (bit >= 0 && bit <= 3)
        return s.signalBits & (1u << bit);
    if (bit == 4)
        return s.eventFlags & 0x4008;
    if (bit >= 5 && bit <= 7)
        return s.eventFlags & (0x10u << (bit - 5));
    if (bit >= 8 && bit <= 11)
        return s.alarmBits & (1u << (bit - 8));
    return false;
}

uint32_t CheckFlagsFromBoxes(const SensorBoxes& boxes)
{
    uint32_t flags = 0;
    for (int i = 0; i < kSensorBoxCount; ++i)
        if (boxes[i])
            flags |= SensorBoxBit(i);
    return flags;
}

SensorBoxes BoxesFromCheckFlags(uint32_t flags)
{
    SensorBoxes boxes{};
    for (int i = 0; i < kSensorBoxCount; ++i)
        boxes[i] = (flags & SensorBoxBit(i)) != 0;
    return boxes;
}

uint32_t EventMaskFromBoxes(const SensorBoxes& boxes)
{
    // Keeping the low 12 bits drops the trace boxes' bits.
    return CheckFlagsFromBoxes(boxes) & 0xFFFu;
}
