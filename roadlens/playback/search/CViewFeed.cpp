/*
 * Turns a freshly loaded index into view updates. It clears the route and sensor views, then walks
 * the entries once. In an index that is not GPS-aligned, video records supply route points and
 * sensor samples. In a GPS-aligned index, the GPS records supply the route and the load's
 * per-second picks supply the samples. Afterwards it closes the route, smooths the samples and
 * reports the time range and whether any external record exists. Views are fetched from the
 * callback on each call, and every sink may be absent.
 */
#include "CViewFeed.h"

#include "common/core/PositionText.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/GpsSecondSamples.h"
#include "roadlens/store/IExternalRecordsSink.h"
#include "roadlens/store/IRouteSink.h"
#include "roadlens/store/ISensorSink.h"
#include "roadlens/store/ITimeRangeSink.h"
#include "roadlens/store/RecordingLayout.h"

#include <algorithm>

namespace {

constexpr int kRouteStep = 100; // every hundredth record that carries a position

// A fix needs GPS state 1 and both coordinates non-zero. A record at exactly zero latitude or
// longitude never adds a point.
bool HasFix(const QV_FrameHeader& h) { return h.gpsState == 1 && h.latitude != 0 && h.longitude != 0; }

} // namespace

CViewFeed::CViewFeed(ViewSource views) : m_views(std::move(views)) {}

void CViewFeed::OnPlaybackLoaded(const CInfoFrameIdx& index)
{
    const Views views = m_views ? m_views() : Views{};
    IRouteSink* route = views.route;
    ISensorSink* sensor = views.sensor;
    if (route)
        route->ClearRoute();
    if (sensor)
        sensor->ClearSamples();

    const std::vector<QV_FrameIdx>& entries = index.Entries();
    // Returns whether a point was added, which routeRule uses to end its search for a first point.
    auto addPoint = [&](const QV_FrameHeader& h) {
        if (!route || !HasFix(h))
            return false;
        double lat = h.latitude, lon = h.longitude;
        NmeaToDegrees(lat, lon);
        route->AddPathPoint(MsToSystemTime(h.UtcMs()), lat, lon);
        return true;
    };
    // The first record with a fix, then every hundredth record that carries the position.
    int routeCounter = 0;
    int lastRoute = 0;
    bool firstPoint = true;
    // firstPoint stays true until a point is actually added, so every candidate before the first
    // fix is tried. After that, only each hundredth candidate is tried. Example: if the first fix
    // comes at candidate 3, points come from candidates 3, 100, 200 and so on. A hundredth
    // candidate without a fix adds nothing. lastRoute tracks every candidate, fixed or not.
    auto routeRule = [&](int i) {
        ++routeCounter;
        lastRoute = i;
        if ((routeCounter % kRouteStep == 0 || firstPoint) && addPoint(entries[size_t(i)].header))
            firstPoint = false;
    };

    const int n = int(entries.size());
    if (!index.IsGpsAligned()) {
        // The pictures carry position and sensor values.
        qint16 lx = 0, ly = 0, lz = 0;
        for (int i = 0; i < n; ++i) {
            const QV_FrameHeader& h = entries[size_t(i)].header;
            if (!h.IsVideo())
                continue;
            if (h.accelX != lx || h.accelY != ly || h.accelZ != lz) {
                if (sensor)
                    sensor->AddSample(entries[size_t(i)]);
                lx = h.accelX;
                ly = h.accelY;
                lz = h.accelZ;
            }
            routeRule(i);
        }
    } else {
        // The GPS records carry them; the load has given each second's picks its events.
        if (sensor)
            ForEachGpsSecond(entries, [&](const GpsSecondPicks& picks, quint16) {
                for (int i : picks)
                    sensor->AddSample(entries[size_t(i)]);
            });
        for (int i = 0; i < n; ++i)
            if (entries[size_t(i)].header.type == FRAME_GPS)
                routeRule(i);
    }
    // The route ends at the last record that carried a position, when it has a fix.
    if (lastRoute > 0)
        addPoint(entries[size_t(lastRoute)].header);

    if (sensor)
        sensor->SmoothPulseSpeed();
    if (route)
        route->DrawRoute();
    if (views.range)
        views.range->SetTimeRange(index.StartTime(), index.EndTime());
    if (views.external)
        views.external->ExternalRecordsLoaded(std::any_of(entries.begin(), entries.end(), [](const QV_FrameIdx& e) {
            return e.header.type == FRAME_EXTERNAL;
        }));
}
