#pragma once
// The sensor graph: 20 seconds of acceleration, GPS speed, pulse speed and engine speed with
// event rows, the current position on the 15-second line.
//
// A playback load fills the samples from its own thread (ClearSamples, AddSample,
// SmoothPulseSpeed); they gather in a load buffer and replace the shown array whole when the
// load ends. Everything else runs on the interface thread.

#include "roadlens/map/QV_SensorInfo.h"
#include "SensorGraph.h"

#include <QWidget>
#include <mutex>
#include <vector>

struct QV_FrameIdx;

class CWndSensorInfo : public QWidget {
    Q_OBJECT
public:
    explicit CWndSensorInfo(QWidget* parent = nullptr);

    // Loader side; any thread.
    void ClearSamples();
    void AddSample(const QV_FrameIdx& entry);
    void SmoothPulseSpeed();

    // Interface thread: the cursor, the traces and rows to draw.
    void SetCursor(qint64 ms);
    qint64 Cursor() const { return m_cursor; }
    void SetSwitches(const std::array<bool, kTraceCount>& traces, uint32_t eventMask);
    // The sample the graph shows at the cursor; all zero when there is none.
    QV_SensorInfo CurrentSample() const;
    int SampleCount() const;

    // Draws the whole graph into `image` (its size is the client size).
    void DrawGraph(QImage& image) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    mutable std::mutex m_mutex;
    std::vector<QV_SensorInfo> m_samples; // shown
    std::vector<QV_SensorInfo> m_loading; // being loaded
    qint64 m_cursor = 0;
    std::array<bool, kTraceCount> m_traces{};
    uint32_t m_eventMask = 0;
};
