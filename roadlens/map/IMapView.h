#pragma once
// A web map view as the map windows see it. The views live in the map module, which the
// program loads on the first use of a map (CMapModule), so the windows know them only by this
// interface. Interface thread only, except the route calls (IRouteSink), which any thread may
// make. The view is a child widget of the window that made it and goes with it.

#include "MapViewSettings.h"
#include "roadlens/store/IRouteSink.h"

#include <functional>

class QRect;
class QWidget;

class IMapView : public IRouteSink {
public:
    // The view's widget, for placing and showing it.
    virtual QWidget* Widget() = 0;
    // Makes the view usable inside `parent` at `rect` and shows it; the page loads on
    // OnInitialUpdate. True when the view exists.
    virtual bool CreateView(QWidget* parent, const QRect& rect) = 0;
    virtual void OnInitialUpdate() = 0;
    // Moves the position marker there (decimal degrees) when the page is ready and both
    // values are non-zero.
    virtual void MoveCenter(double latitude, double longitude) = 0;
    // The page reported that its map exists.
    virtual bool IsReady() const = 0;
    // Called on the interface thread when the page fails or works again.
    virtual void SetStateHandler(std::function<void(MapViewState)> handler) = 0;

protected:
    ~IMapView() override = default;
};
