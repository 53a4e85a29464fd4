/*
 * Queries fill the monitor list lazily: each first calls Enumerate, which asks the source once and
 * caches its answer in mutable members, so const methods can fill the cache and later calls never
 * ask again.
 */
#include "CMonitorList.h"

#include <QGuiApplication>
#include <QScreen>

CMonitorList::CMonitorList() : m_source(&CMonitorList::ScreenRects) {}

CMonitorList::CMonitorList(Source source) : m_source(std::move(source)) {}

QList<RECT> CMonitorList::ScreenRects()
{
    QList<RECT> rects;
    // Without a GUI application, such as under a plain core application, there are no screens to
    // ask, so the list stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.append(RECT::FromQRect(screen->geometry()));
    return rects;
}

void CMonitorList::Enumerate() const
{
    if (m_enumerated)
        return;
    // A null source leaves the list empty, but it still counts as enumerated, so it is never asked
    // again.
    if (m_source)
        m_rects = m_source();
    m_enumerated = true;
}

int CMonitorList::GetCount() const
{
    Enumerate();
    return static_cast<int>(m_rects.size());
}

RECT CMonitorList::GetMonitorRect(int index) const
{
    Enumerate();
    if (index < 0 || index >= m_rects.size())
        return RECT{};
    return m_rects[index];
}

int CMonitorList::MonitorFromPoint(int x, int y) const
{
    Enumerate();
    if (m_rects.isEmpty())
        return 0;
    for (int i = 0; i < m_rects.size(); ++i) {
        const RECT& r = m_rects[i];
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom)
            return i;
    }
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].left <= x && x < m_rects[i].right)
            return i;
    }
    // Reached when no monitor's columns hold x. Example: monitors [0,1000) and [1200,2200). At
    // x=1100 (the gap), 1100 < 2200 gives 0; at x=2500 the last monitor, 1.
    if (x < m_rects.front().left || x < m_rects.back().right)
        return 0;
    return static_cast<int>(m_rects.size()) - 1;
}
