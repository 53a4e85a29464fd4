#pragma once
// Where a playback load hands the recording's route (the map view). Called on the loading
// thread, which need not be the interface thread: an implementation that owns a window
// queues what it receives to its own thread.

#include "common/core/WinTypes.h"

class IRouteSink {
public:
    virtual ~IRouteSink() = default;

    // Drops the route of the previous recording (the page's clearRoute when it is ready).
    virtual void ClearRoute() = 0;
    // One route point: local time of the record and its position in decimal degrees.
    virtual void AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude) = 0;
    // All points are in: draw the route (WM_USER_MAP_DRAW_ROUTE to the map view).
    virtual void DrawRoute() = 0;
};
