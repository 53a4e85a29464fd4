/*
 * Collects route points from any thread under `m_mutex` and draws them on the interface thread.
 * ClearRoute and DrawRoute post messages to the view's own handle, which OnMessage routes to
 * OnDrawRoute or to the base clear. A draw that arrives before the page is ready sets `m_pending`,
 * and CallHostFunc reruns it once the page sends "Initialized".
 */
#include "CRouteMapView.h"

#include "platform/Folders.h"
#include "platform/UserMessages.h"

#include <QFileInfo>

using namespace platform;

CRouteMapView::CRouteMapView(MapPage page, bool drawLine, const MapViewSettings& settings, QWidget* parent)
    : CMapViewBase(settings, parent), m_page(page), m_drawLine(drawLine)
{
}

CRouteMapView::~CRouteMapView()
{
    DetachMessages();
}

QString CRouteMapView::PagePath() const
{
    // For example, `<pageFolder>/<int value of m_page>.html`.
    return JoinPath(Settings().pageFolder, QStringLiteral("%1.html").arg(int(m_page)));
}

QUrl CRouteMapView::PageUrl() const
{
    return QUrl::fromLocalFile(PagePath());
}

void CRouteMapView::OnDocumentComplete(const QUrl& url)
{
    // Documents the page loads complete too; only the page itself counts.
    if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != PageUrl())
        return;
    // All four values go as strings; the page is expected to answer with "Initialized" through the
    // host object.
    CallScriptFunc(QStringLiteral("initialize"), {QFileInfo(PagePath()).absolutePath(), MapLibraryUrl(),
                                                  Settings().tileUrl, Settings().tileAttribution});
}

void CRouteMapView::CallHostFunc(const QString& text)
{
    CMapViewBase::CallHostFunc(text);
    // The base call sets `m_ready` first, so a deferred draw runs right away.
    if (IsReady() && m_pending)
        OnDrawRoute();
}

void CRouteMapView::ClearRoute()
{
    {
        std::lock_guard lock(m_mutex);
        // Points are dropped immediately, while the page clear waits for the posted message.
        m_points.clear();
    }
    PostMessage(Handle(), WM_USER_MAP_CLEAR_ROUTE);
}

void CRouteMapView::AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude)
{
    // The record takes longitude before latitude.
    AddPathRecord({time, longitude, latitude});
}

void CRouteMapView::AddPathRecord(const QV_MapPath& point)
{
    std::lock_guard lock(m_mutex);
    m_points.push_back(point);
}

void CRouteMapView::DrawRoute()
{
    PostMessage(Handle(), WM_USER_MAP_DRAW_ROUTE);
}

int CRouteMapView::PointCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_points.size());
}

LRESULT CRouteMapView::OnDrawRoute()
{
    if (!IsReady()) {
        // The points stay collected for the retry.
        m_pending = true;
        return 1;
    }
    m_pending = false;
    std::vector<QV_MapPath> points;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the shared vector under the lock and the drawing happens outside it, so
        // loaders can keep adding points meanwhile.
        points.swap(m_points);
    }
    if (points.empty())
        return 0;
    for (const QV_MapPath& p : points)
        AddRoutePoint(p.latitude, p.longitude);
    if (m_drawLine)
        CallScriptFunc0(QStringLiteral("drawRoute"));
    // Centres on the first point; MoveCenter skips it when a coordinate is 0.
    MoveCenter(points.front().latitude, points.front().longitude);
    return 1;
}

LRESULT CRouteMapView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER_MAP_DRAW_ROUTE)
        return OnDrawRoute();
    return CMapViewBase::OnMessage(msg, wParam, lParam);
}
