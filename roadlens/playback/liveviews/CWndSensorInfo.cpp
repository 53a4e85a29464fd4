/*
 * Draws the sensor graph. A loading thread appends samples to m_loading under m_mutex.
 * SmoothPulseSpeed smooths the finished batch outside the lock, swaps it into m_samples and queues
 * a repaint on the widget's thread. The cursor and the trace and row switches are set without the
 * lock. Painting draws the grid, scales, legend and event-row frames, then draws segments from
 * SensorTraceStart up to kSensorSamplesAfter samples past the current one.
 */
#include "CWndSensorInfo.h"

#include "LiveViewLayout.h"
#include "roadlens/map/LiveViewSupport.h"
#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QPainter>
#include <QPen>

namespace {

const QColor kTraceColours[kTraceCount] = {{255, 0, 0}, {0, 200, 0}, {0, 0, 255},
                                           {150, 150, 150}, {200, 50, 50}, {128, 50, 128}};

// The same mapping as the strip's box labels: bits 0 to 3 use signal titles 0 to 3, bits 4 to 7
// use signal titles 5 to 8, and bits 8 and up use the alarm inputs.
QString RowTitle(const CInfoSetting& s, int bit)
{
    if (bit <= 3)
        return s.signalTitles[bit];
    if (bit <= 7)
        return s.signalTitles[5 + bit - 4];
    return s.alarmInTitles[bit - 8];
}

} // namespace

CWndSensorInfo::CWndSensorInfo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndSensorInfo::ClearSamples()
{
    std::lock_guard lock(m_mutex);
    m_loading.clear();
    // shrink_to_fit also frees the capacity the previous recording used.
    m_loading.shrink_to_fit();
    m_samples.clear();
    m_samples.shrink_to_fit();
}

void CWndSensorInfo::AddSample(const QV_FrameIdx& entry)
{
    const QV_SensorInfo s = QV_SensorInfo::FromEntry(entry);
    std::lock_guard lock(m_mutex);
    m_loading.push_back(s);
}

void CWndSensorInfo::SmoothPulseSpeed()
{
    std::vector<QV_SensorInfo> loaded;
    {
        std::lock_guard lock(m_mutex);
        loaded.swap(m_loading);
    }
    // Smoothing runs without the lock, so AddSample and painting are not held up meanwhile.
    SmoothPulseSpeeds(loaded);
    {
        std::lock_guard lock(m_mutex);
        // After the swap, `loaded` holds the old samples, which are freed when the function
        // returns.
        m_samples.swap(loaded);
    }
    // Queued, because this may run on any thread and the repaint must happen on the widget's
    // thread.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void CWndSensorInfo::SetCursor(qint64 ms)
{
    m_cursor = ms;
}

void CWndSensorInfo::SetSwitches(const std::array<bool, kTraceCount>& traces, uint32_t eventMask)
{
    m_traces = traces;
    m_eventMask = eventMask;
}

QV_SensorInfo CWndSensorInfo::CurrentSample() const
{
    std::lock_guard lock(m_mutex);
    const int i = FindCurrentSample(m_samples, m_cursor);
    // When no sample matches the cursor (negative index), an empty sample is returned.
    return i < 0 ? QV_SensorInfo{} : m_samples[i];
}

int CWndSensorInfo::SampleCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_samples.size());
}

void CWndSensorInfo::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    DrawGraph(image);
    QPainter(this).drawImage(0, 0, image);
}

void CWndSensorInfo::DrawGraph(QImage& image) const
{
    const CInfoSetting& settings = LiveViewSettings();
    const bool mile = settings.useMile != 0;
    const int maxSpeed = ClampGraphScale(settings.graphMaxSpeed);
    const int maxG = ClampGraphScale(settings.graphMaxG);
    const int maxRpm = ClampGraphScale(settings.graphMaxRpm);
    const QRect r(QPoint(0, 0), image.size());

    std::vector<int> rows;
    // Each set bit of the low 16 becomes a row, in rising order. Example: mask 0b101 gives rows 0
    // and 2.
    for (int bit = 0; bit < 16; ++bit)
        if (m_eventMask & (1u << bit))
            rows.push_back(bit);
    SensorGraphLabels labels;
    labels.maxSpeed = maxSpeed;
    labels.maxG = maxG;
    labels.maxRpm = maxRpm;
    labels.speedUnit = QStringLiteral("(%1)").arg(mile ? GetLangString("GUI", "MPH", "MPH")
                                                       : GetLangString("GUI", "KMPH", "KMPH"));
    labels.secondWord = GetLangString("GUI", "SECOND", "SECOND");
    for (int bit : rows)
        labels.rowTitles << RowTitle(settings, bit);
    const QFont gridFont = LiveViewFont(13, false);
    const QFont titleFont = LiveViewFont(12, true);
    const SensorGraphLayout layout = LayOutSensorGraph(r, labels, gridFont, titleFont);
    const GraphPlot& plot = layout.plot;

    image.fill(Qt::white);
    QPainter p(&image);
    const QPen major(QColor(200, 200, 200), 1);
    const QPen zero(QColor(0, 0, 0), 2);
    const QPen minor(QColor(230, 230, 230), 1, Qt::DotLine);
    // 21 lines at 5% steps; every fifth is major, and k 15 (75% across) is the 2-pixel black zero
    // line.
    for (int k = 0; k <= 20; ++k) {
        const double x = plot.left + k * 0.05 * plot.Width();
        p.setPen(k % 5 ? minor : (k == 15 ? zero : major));
        p.drawLine(QPointF(x, plot.top), QPointF(x, plot.bottom));
    }
    for (int i = 0; i <= 20; ++i) {
        const double y = plot.top + i * 0.05 * plot.Height();
        // Across the rows, i 10 (half height) is the zero line.
        p.setPen(i % 5 ? minor : (i == 10 ? zero : major));
        p.drawLine(QPointF(plot.left, y), QPointF(plot.right, y));
    }
    p.setPen(Qt::black);
    DrawPlacedTexts(p, layout.scales, gridFont, NarrowFont(gridFont));
    for (int i = 0; i < layout.legend.size(); ++i) {
        p.setPen(kTraceColours[layout.legendTraces[i]]);
        DrawPlacedTexts(p, {layout.legend[i]}, gridFont, NarrowFont(gridFont));
    }

    std::vector<double> barY(rows.size());
    for (size_t j = 0; j < rows.size(); ++j) {
        const double y0 = layout.rowTops[static_cast<int>(j)];
        p.setPen(major);
        p.setBrush(Qt::NoBrush);
        // Each row frame is 10 pixels high and reaches 2 pixels past the plot on each side; its
        // bar runs along the middle.
        p.drawRect(QRectF(QPointF(plot.left - 2, y0), QPointF(plot.right + 2, y0 + 10)));
        barY[j] = y0 + 5;
        p.setPen(j % 2 ? QColor(0, 0, 0) : QColor(100, 100, 100));
        // Each row owns two placed title texts.
        DrawPlacedTexts(p, layout.rowTitles.mid(2 * static_cast<int>(j), 2), titleFont, NarrowFont(titleFont));
    }

    std::lock_guard lock(m_mutex);
    const int current = FindCurrentSample(m_samples, m_cursor);
    // Nothing is traced unless the current sample index is at least 1.
    if (current < 1)
        return;
    const int n = static_cast<int>(m_samples.size());
    const TraceStart start = SensorTraceStart(plot, current);
    const auto xOf = [&](int i) { return start.x0 + (i - start.first) * start.step; };
    const auto yOf = [&](int trace, const QV_SensorInfo& s) {
        switch (trace) {
        case kTraceX: return AccelerationY(plot, s.accelX, maxG);
        case kTraceY: return AccelerationY(plot, s.accelY, maxG);
        case kTraceZ: return AccelerationY(plot, s.accelZ, maxG);
        case kTraceGps: return SpeedY(plot, s.gpsSpeed, maxSpeed, mile);
        case kTracePulse: return SpeedY(plot, s.pulseSpeed, maxSpeed, mile);
        default: return RpmY(plot, s.rpm, maxRpm);
        }
    };
    p.setRenderHint(QPainter::Antialiasing);
    // Segment i joins sample i to i+1, so the loop stops one before the end, and no more than
    // kSensorSamplesAfter past the current sample.
    for (int i = start.first; i < n - 1 && i - current <= kSensorSamplesAfter; ++i) {
        for (int t = 0; t < kTraceCount; ++t) {
            if (!m_traces[t])
                continue;
            p.setPen(QPen(kTraceColours[t], 2));
            p.drawLine(QPointF(xOf(i), yOf(t, m_samples[i])), QPointF(xOf(i + 1), yOf(t, m_samples[i + 1])));
        }
        for (size_t j = 0; j < rows.size(); ++j) {
            if (!SensorRowHolds(rows[j], m_samples[i]))
                continue;
            // Flat caps keep each 5-pixel bar within its own segment, so bars of consecutive
            // samples meet end to end.
            p.setPen(QPen(j % 2 ? QColor(0, 0, 0) : QColor(100, 100, 100), 5, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(xOf(i), barY[j]), QPointF(xOf(i + 1), barY[j]));
        }
    }
}
