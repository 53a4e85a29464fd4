/*
 * Hosts the route map page and bridges the loading thread to it. Route points are appended to
 * m_points under m_mutex from any thread, and clear and draw requests are posted as window
 * messages, so the page is touched only where those messages are handled. OnDrawRoute swaps the
 * points out and sends them to the page, or marks the request pending until a later host call
 * finds the page ready.
 */
#include "CQVHtmlView2.h"

#include "platform/UserMessages.h"
#include "roadlens/playback/liveviews/LiveViewSupport.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstring>

using namespace platform;

CQVHtmlView2::CQVHtmlView2(QWidget* parent) : CMapViewBase(parent)
{
    setObjectName(QStringLiteral("CQVHtmlView2"));
}

CQVHtmlView2::~CQVHtmlView2()
{
    DetachMessages();
}

QString CQVHtmlView2::FormatSystemError(int code)
{
    // The description alone, without glibc's "Unknown error N" for numbers it does not know.
    const char* text = strerrordesc_np(code);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("FormatMessage Netive Error");
}

QString CQVHtmlView2::PagePath()
{
    QString folder = LiveViewSettings().programFolder;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // E.g. a program folder rl gives rl/map/225.html.
    return QDir(folder).filePath(QStringLiteral("map/%1.html").arg(kPageId));
}

QUrl CQVHtmlView2::BuildLocalPageUrl()
{
    return QUrl::fromLocalFile(PagePath());
}

void CQVHtmlView2::OnDocumentComplete(const QUrl& url)
{
    // Documents the page loads complete too; only the page itself counts.
    if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != PageUrl())
        return;
    const QStringList tiles = TileSource();
    CallScriptFunc(QStringLiteral("initialize"),
                   {QFileInfo(PagePath()).absolutePath(), MapLibraryUrl(), tiles.value(0), tiles.value(1)});
}

void CQVHtmlView2::CallHostFunc(const QString& text)
{
    // The base handles the page's text first; a draw that is still pending is then retried if the
    // page now counts as ready.
    CMapViewBase::CallHostFunc(text);
    // A day loaded before the map was first shown gets its route now.
    if (IsReady() && m_pending)
        OnDrawRoute();
}

void CQVHtmlView2::ClearRoute()
{
    {
        std::lock_guard lock(m_mutex);
        // Emptied under the lock at once, so a draw request handled after this finds none of the
        // earlier points.
        m_points.clear();
    }
    PostMessage(Handle(), WM_USER_MAP_CLEAR_ROUTE);
}

void CQVHtmlView2::AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude)
{
    AddPathRecord({time, longitude, latitude});
}

void CQVHtmlView2::AddPathRecord(const QV_MapPath& point)
{
    std::lock_guard lock(m_mutex);
    m_points.push_back(point);
}

void CQVHtmlView2::DrawRoute()
{
    PostMessage(Handle(), WM_USER_MAP_DRAW_ROUTE);
}

int CQVHtmlView2::PointCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_points.size());
}

LRESULT CQVHtmlView2::OnDrawRoute()
{
    if (!IsReady()) {
        m_pending = true;
        return 1;
    }
    m_pending = false;
    // Swapping under the lock holds it only briefly and leaves m_points empty for points that
    // arrive while this draws; a later draw request then finds only those.
    std::vector<QV_MapPath> points;
    {
        std::lock_guard lock(m_mutex);
        points.swap(m_points);
    }
    if (points.empty())
        return 0;
    for (const QV_MapPath& p : points)
        AddRoutePoint(p.latitude, p.longitude);
    CallScriptFunc0(QStringLiteral("drawRoute"));
    MoveCenter(points.front().latitude, points.front().longitude);
    return 1;
}

LRESULT CQVHtmlView2::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER_MAP_DRAW_ROUTE)
        return OnDrawRoute();
    return CMapViewBase::OnMessage(msg, wParam, lParam);
}
