#include "WindowPlacement.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kFirstWidth = 1024;
constexpr int kFirstHeight = 600;
constexpr int kFirstMapWidth = 640;

QSize Grown(QSize size, const QMargins& m) { return size.grownBy(m); }

struct Span {
    int pos, len;
};

// A length on a stretch of `room` from `start`: `first`, less where the room and the bands to
// hold `before` and `after` it take its place, never below `smallest`. Centred alone where the
// room beside it holds the bands, else centred together with them; never starting before
// `start`, even where it is longer than the room.
Span SpanIn(int start, int room, int first, int smallest, int before, int after)
{
    const int len = std::max(smallest, std::min(first, room - before - after));
    int pos = start + (room - len) / 2;
    if (pos - start < before || start + room - (pos + len) < after)
        pos = start + before + std::max((room - before - len - after) / 2, 0);
    return Span{std::max(start, std::min(pos, start + room - len)), len};
}

// The main window of a first run on the work area `area`.
QRect FirstRunWindow(const PlacementInput& in, const QRect& area)
{
    const QSize least = in.mainMinimum;
    const int panel = in.listPanelWidth;
    const QSize band = in.externalLeast;
    const auto across = [&](int before, int after) {
        return SpanIn(area.left(), area.width(), kFirstWidth, least.width(), before, after);
    };
    const auto down = [&](int after) { return SpanIn(area.top(), area.height(), kFirstHeight, least.height(), 0, after); };
    const auto rect = [](Span h, Span v) { return QRect(h.pos, v.pos, h.len, v.len); };
    // The external data window goes on a side with room for it; the right one is the list
    // panel's where there is one.
    const auto holds = [&](const QRect& r) {
        if (band.isEmpty())
            return true;
        const int left = r.left() - area.left(), right = area.left() + area.width() - (r.left() + r.width());
        const int above = r.top() - area.top(), below = area.top() + area.height() - (r.top() + r.height());
        return left >= band.width() || (panel <= 0 && right >= band.width()) || above >= band.height()
               || below >= band.height();
    };
    const QRect centred = rect(across(0, panel), down(0));
    if (holds(centred))
        return centred;
    const QRect bandLeft = rect(across(band.width(), panel), down(0));
    const QRect bandBelow = rect(across(0, panel), down(band.height()));
    const auto size = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    const bool left = holds(bandLeft), below = holds(bandBelow);
    if (left && below)
        return size(bandLeft) > size(bandBelow) ? bandLeft : bandBelow;
    if (below)
        return bandBelow;
    return left ? bandLeft : centred;
}

} // namespace

QRect ClientRectInFrame(const QRect& window, const QMargins& frame)
{
    return window.marginsRemoved(frame);
}

QRect FrameRectAround(const QRect& client, const QMargins& frame)
{
    return client.marginsAdded(frame);
}

WindowPlacement ComputeWindowPlacement(const PlacementInput& in)
{
    WindowPlacement out;
    const int top = std::max(in.appTop, 0);
    const int left = std::max(in.appLeft, 0);

    QList<QRect> areas = in.workAreas;
    if (areas.isEmpty() && in.workArea.Width() > 0 && in.workArea.Height() > 0)
        areas << in.workArea.ToQRect();

    const bool untouched = in.appWidth == 1024 && in.appHeight == 600 && in.appTop == 1024 && in.appLeft == 600;
    if (untouched || in.appWidth <= 10 || in.appHeight <= 10) {
        out.firstRun = true;
        // On the work area, wherever the monitor lies on the desktop.
        const RECT& m = in.workArea.Width() > 0 && in.workArea.Height() > 0 ? in.workArea : in.monitor;
        out.window = FirstRunWindow(in, m.ToQRect());
        const int x = out.window.x(), y = out.window.y();
        const int width = out.window.width(), height = out.window.height();
        // Over the main window's lower half.
        out.gsensorRect = RECT{x, y + height / 2, x + 537, y + height};
        // The map window's right edge is ours to choose: wide enough for its status line in its
        // own face where the area has the room, never narrower than the main window's half.
        const int mapRight = std::max(x + width, std::min(x + 512 + kFirstMapWidth, int(m.right)));
        out.mapRect = RECT{x + 512, y + height / 2, mapRight, y + height};

        const DefaultLayout layout = ComputeDefaultLayout(in.workArea, in.mainMinimum, Grown(in.gsensorMinimum, in.sideFrame),
                                                          Grown(in.mapMinimum, in.sideFrame));
        out.defaultApp = layout.app;
        out.defaultGsensor = layout.gsensor;
        out.defaultMap = layout.map;
        return out;
    }
    if (in.layoutType == 1) {
        out.window = FitRectToWorkAreas(in.defaultAppRect.ToQRect(), areas);
        return out;
    }
    out.window = FitRectToWorkAreas(QRect(left, top, in.appWidth, in.appHeight), areas);
    return out;
}

namespace {

qint64 Overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isValid() ? qint64(common.width()) * common.height() : 0;
}

qint64 Distance2(const QPoint& p, const QRect& r)
{
    const qint64 dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const qint64 dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

// The height from the panes' top that leaves the texts in their bottom-right corner (the speed
// and the picture counter) in sight, where the panes are high enough for a window there.
int CornerTextsClear(const QRect& panes)
{
    return panes.height() - kPaneCornerTexts >= kMinListBand ? panes.height() - kPaneCornerTexts : panes.height();
}

} // namespace

QRect WorkAreaFor(const QRect& rect, const QList<QRect>& areas)
{
    QRect best;
    qint64 bestOverlap = 0;
    for (const QRect& a : areas) {
        if (const qint64 o = Overlap(rect, a); o > bestOverlap) {
            bestOverlap = o;
            best = a;
        }
    }
    if (bestOverlap > 0)
        return best;
    qint64 nearest = -1;
    for (const QRect& a : areas) {
        if (!a.isValid())
            continue;
        if (const qint64 d = Distance2(rect.center(), a); nearest < 0 || d < nearest) {
            nearest = d;
            best = a;
        }
    }
    return best;
}

QRect FitRectToWorkAreas(const QRect& rect, const QList<QRect>& areas)
{
    if (!rect.isValid())
        return rect;
    const QRect area = WorkAreaFor(rect, areas);
    if (!area.isValid() || area.contains(rect))
        return rect;
    const int w = std::min(rect.width(), area.width());
    const int h = std::min(rect.height(), area.height());
    const int x = std::clamp(rect.x(), area.x(), area.x() + area.width() - w);
    const int y = std::clamp(rect.y(), area.y(), area.y() + area.height() - h);
    return QRect(x, y, w, h);
}

DefaultLayout ComputeDefaultLayout(const RECT& w, QSize mainMin, QSize gsensorMin, QSize mapMin)
{
    DefaultLayout out;
    const int sideMin = std::max(gsensorMin.height(), mapMin.height());
    // Stacked: the main window over the top three fifths, the side windows below it.
    int split = w.top + (w.Height() / 5) * 3;
    if (w.bottom - split < sideMin)
        split = w.bottom - sideMin;
    if (split - w.top >= mainMin.height()) {
        const int half = w.Width() / 2;
        out.app = RECT{w.left, w.top, w.right, split};
        out.gsensor = RECT{w.left, split, w.right - half + 1, w.bottom};
        out.map = RECT{w.right - half + 1, split, w.right, w.bottom};
        return out;
    }
    // Side by side: the main window on the left three fifths (at least its minimum width), the
    // G-sensor window over the map window in the column to its right.
    const int columnMin = std::max(gsensorMin.width(), mapMin.width());
    int column = w.left + std::max(mainMin.width(), (w.Width() / 5) * 3);
    if (w.right - column < columnMin)
        column = std::max(w.right - columnMin, w.left);
    int row = w.top + std::max(gsensorMin.height(), (w.Height() / 5) * 3);
    if (w.bottom - row < mapMin.height())
        row = std::max(w.bottom - mapMin.height(), w.top + gsensorMin.height());
    out.app = RECT{w.left, w.top, column, w.bottom};
    out.gsensor = RECT{column, w.top, w.right, row};
    // On a work area lower than both together the map window overlaps the G-sensor window
    // rather than leave the screen.
    out.map = RECT{column, std::max(std::min(row, w.bottom - mapMin.height()), w.top), w.right, w.bottom};
    return out;
}

ListWindowRects PlaceListWindowRects(const QRect& main, const QRect& panes, int width, const QRect& area)
{
    const bool bounded = area.isValid();
    const int left = bounded ? area.left() : INT_MIN / 2;
    const int right = bounded ? area.left() + area.width() : INT_MAX / 2;
    const int mainRight = main.left() + main.width();
    // As high as the main window, within the area.
    int top = main.top(), bottom = main.top() + main.height();
    if (bounded) {
        top = std::max(top, area.top());
        bottom = std::min(bottom, area.top() + area.height());
    }
    ListWindowRects out;
    if (mainRight + width <= right) {
        out.panel = QRect(mainRight, top, width, bottom - top);
    } else if (main.left() - width >= left) {
        out.panel = QRect(main.left() - width, top, width, bottom - top);
    } else {
        const int below = bounded ? area.top() + area.height() - (main.top() + main.height()) : 0;
        const int above = bounded ? main.top() - area.top() : 0;
        if (below >= kMinListBand && below >= above)
            out.panel = QRect(right - width, main.top() + main.height(), width, below);
        else if (above >= kMinListBand)
            out.panel = QRect(right - width, area.top(), width, above);
        else
            out.panel = QRect(right - width, panes.top(), width, CornerTextsClear(panes));
    }
    const QRect p = out.panel;
    const QRect after(p.left() + width, p.top(), width, p.height());
    const QRect before(p.left() - width, p.top(), width, p.height());
    const auto fits = [&](const QRect& r) {
        return r.left() >= left && r.left() + r.width() <= right && !r.intersects(panes);
    };
    out.eventList = fits(after) ? after : (fits(before) ? before : p);
    return out;
}

QRect PlaceBesideMainWindow(const QRect& main, const QRect& panes, const QSize& size, const QSize& least,
                            const QRect& area, const QList<QRect>& taken)
{
    const int right = main.left() + main.width(), bottom = main.top() + main.height();
    // The room a side leaves on the area, across the side; unbounded without an area.
    const bool bounded = area.isValid();
    const int roomLeft = bounded ? main.left() - area.left() : size.width();
    const int roomRight = bounded ? area.left() + area.width() - right : size.width();
    const int roomAbove = bounded ? main.top() - area.top() : size.height();
    const int roomBelow = bounded ? area.top() + area.height() - bottom : size.height();
    // As wide (beside) or as high (above, below) as the side's room allows, no less than least.
    const auto across = [](int first, int smallest, int room) { return std::max(std::min(first, room), smallest); };
    const int wl = across(size.width(), least.width(), roomLeft), wr = across(size.width(), least.width(), roomRight);
    const int ha = across(size.height(), least.height(), roomAbove);
    const int hb = across(size.height(), least.height(), roomBelow);
    const int w = size.width(), h = size.height();
    // Beside the main window a place slides along it to stay on the area.
    const auto along = [&](QRect r, bool vertical) {
        if (!bounded)
            return r;
        if (vertical)
            r.moveTop(std::max(area.top(), std::min(r.top(), area.top() + area.height() - r.height())));
        else
            r.moveLeft(std::max(area.left(), std::min(r.left(), area.left() + area.width() - r.width())));
        return r;
    };
    const QRect places[] = {
        along(QRect(right, panes.top(), wr, h), true),        along(QRect(main.left() - wl, panes.top(), wl, h), true),
        along(QRect(main.left(), bottom, w, hb), false),      along(QRect(right - w, bottom, w, hb), false),
        along(QRect(main.left(), main.top() - ha, w, ha), false), along(QRect(right - w, main.top() - ha, w, ha), false),
    };
    const auto fits = [&](const QRect& r) { return (!bounded || area.contains(r)) && !r.intersects(main); };
    const auto clear = [&](const QRect& r) {
        return std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return r.intersects(t); });
    };
    for (const QRect& r : places)
        if (fits(r) && clear(r))
            return r;
    for (const QRect& r : places)
        if (fits(r))
            return r;
    const int panesBottom = panes.top() + panes.height();
    const int overBottom = panesBottom - kPaneCornerTexts - h >= panes.top() ? panesBottom - kPaneCornerTexts : panesBottom;
    QRect over(panes.left() + panes.width() - w, overBottom - h, w, h);
    // Left of the windows over the panes' right edge (the list panel on a narrow screen), where
    // the panes are wide enough for that.
    for (const QRect& t : taken)
        if (over.intersects(t) && t.left() + t.width() >= panes.left() + panes.width() && t.left() - w >= panes.left())
            over.moveRight(t.left() - 1);
    if (bounded) {
        over.moveLeft(std::max(area.left(), std::min(over.left(), area.left() + area.width() - w)));
        over.moveTop(std::max(area.top(), std::min(over.top(), area.top() + area.height() - h)));
    }
    return over;
}
