#pragma once
// A map view that shows a route on one of the local map pages. Loads hand it the route from
// any thread (IRouteSink); the points wait under a lock until the draw request reaches the
// interface thread, and a request that comes before the page is ready is carried out once
// the page reports ready.

#include "CMapViewBase.h"
#include "IMapView.h"
#include "QV_MapPath.h"

#include <mutex>
#include <vector>

class CRouteMapView : public CMapViewBase, public IMapView {
    Q_OBJECT
public:
    ~CRouteMapView() override;

    // IRouteSink; any thread. A clear empties the collected points at once and clears the
    // page's route when it is ready.
    void ClearRoute() override;
    void AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude) override;
    void DrawRoute() override;
    void AddPathRecord(const QV_MapPath& point);
    int PointCount() const;

    // IMapView.
    QWidget* Widget() override { return this; }
    bool CreateView(QWidget* parent, const QRect& rect) override { return CMapViewBase::CreateView(parent, rect); }
    void OnInitialUpdate() override { CMapViewBase::OnInitialUpdate(); }
    void MoveCenter(double latitude, double longitude) override { CMapViewBase::MoveCenter(latitude, longitude); }
    bool IsReady() const override { return CMapViewBase::IsReady(); }
    void SetStateHandler(std::function<void(MapViewState)> handler) override
    {
        CMapViewBase::SetStateHandler(std::move(handler));
    }

    // Sends the points (drawing the line where the page wants it), centres on the first point
    // and frees them: 1. Not ready: 1, the points stay and are drawn when the page reports
    // ready. No points: 0, nothing called.
    platform::LRESULT OnDrawRoute();
    bool IsPending() const { return m_pending; }

    void CallHostFunc(const QString& text) override;
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // The page file: map/<page>.html in the program folder.
    QString PagePath() const;

protected:
    // `drawLine`: the page joins the points only when told to ("drawRoute").
    CRouteMapView(MapPage page, bool drawLine, const MapViewSettings& settings, QWidget* parent);

    void OnDocumentComplete(const QUrl& url) override;
    QUrl PageUrl() const override;

private:
    const MapPage m_page;
    const bool m_drawLine;
    mutable std::mutex m_mutex;
    std::vector<QV_MapPath> m_points;
    bool m_pending = false;  // a draw request came before the page was ready
};
