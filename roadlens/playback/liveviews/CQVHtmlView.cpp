/*
 * Shows the playback route on the local map page. Route points come in from any thread into
 * m_points under m_mutex. DrawRoute posts WM_USER_MAP_DRAW_ROUTE, so OnDrawRoute runs on the
 * window's thread. If the page is not ready yet, the draw is marked pending, and CallHostFunc
 * repeats it once IsReady holds. OnDocumentComplete starts the page's script with the page folder,
 * the library URL and the tile sources.
 */
#include "CQVHtmlView.h"

#include "LiveViewSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace platform;

CQVHtmlView::CQVHtmlView(QWidget* parent) : CMapViewBase(parent)
{
    setObjectName(QStringLiteral("CQVHtmlView"));
}

CQVHtmlView::~CQVHtmlView()
{
    DetachMessages();
}

QString CQVHtmlView::PagePath()
{
    QString folder = LiveViewSettings().programFolder;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // Example: with programFolder F the path is F/map/214.html; an empty setting falls back to the
    // executable's folder.
    return QDir(folder).filePath(QStringLiteral("map/%1.html").arg(kPageId));
}

QUrl CQVHtmlView::PageUrl() const
{
    return QUrl::fromLocalFile(PagePath());
}

void CQVHtmlView::OnDocumentComplete(const QUrl& url)
{
    // Pages the map page loads complete too; only the page itself counts.
    if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != PageUrl())
        return;
    const QStringList tiles = TileSource();
    CallScriptFunc(QStringLiteral("initialize"),
                   {QFileInfo(PagePath()).absolutePath(), MapLibraryUrl(), tiles.value(0), tiles.value(1)});
}

void CQVHtmlView::CallHostFunc(const QString& text)
{
    CMapViewBase::CallHostFunc(text);
    // A route that arrived before the page was ready is drawn now.
    if (IsReady() && m_pending)
        OnDrawRoute();
}

void CQVHtmlView::ClearRoute()
{
    {
        std::lock_guard lock(m_mutex);
        // The points are dropped at once; the page is cleared later, through the posted message.
        m_points.clear();
    }
    PostMessage(Handle(), WM_USER_MAP_CLEAR_ROUTE);
}

void CQVHtmlView::AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude)
{
    std::lock_guard lock(m_mutex);
    m_points.push_back({time, longitude, latitude});
}

void CQVHtmlView::DrawRoute()
{
    PostMessage(Handle(), WM_USER_MAP_DRAW_ROUTE);
}

int CQVHtmlView::PointCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_points.size());
}

LRESULT CQVHtmlView::OnDrawRoute()
{
    if (!IsReady()) {
        m_pending = true;
        // Returns 1 while pending, so only a ready page with no points gives 0.
        return 1;
    }
    m_pending = false;
    std::vector<QV_MapPath> points;
    {
        std::lock_guard lock(m_mutex);
        // Swapping under the lock empties m_points, so points added during the drawing wait for
        // the next draw.
        points.swap(m_points);
    }
    if (points.empty())
        return 0;
    for (const QV_MapPath& p : points)
        AddRoutePoint(p.latitude, p.longitude);
    MoveCenter(points.front().latitude, points.front().longitude);
    return 1;
}

LRESULT CQVHtmlView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER_MAP_DRAW_ROUTE)
        return OnDrawRoute();
    return CMapViewBase::OnMessage(msg, wParam, lParam);
}
