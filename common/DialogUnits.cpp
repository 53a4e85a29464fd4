/*
 * Converts layout-table dialog units to pixels at fixed base units of 6 x 13, so a horizontal unit
 * is 1.5 pixels and a vertical one 1.625. It also sizes windows so their titles show whole.
 */
#include "DialogUnits.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kX = DialogUnits::kBaseWidth / 4.0;
constexpr double kY = DialogUnits::kBaseHeight / 8.0;

} // namespace

int DialogUnits::X(int units) const
{
    return int(std::lround(units * kX));
}

int DialogUnits::Y(int units) const
{
    return int(std::lround(units * kY));
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const
{
    const int left = X(x);
    const int top = Y(y);
    // Both edges are rounded, then subtracted, so adjacent rects tile without gaps: x 1, width 1
    // gives left 2 and right X(2) = 3, so width 1.
    return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

QSize DialogUnits::Size(int width, int height) const
{
    return QSize(X(width), Y(height));
}

namespace titlebar {

QFont Font()
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return font;
}

int Width(const QString& title)
{
    // The window manager is handed the title with the program's name after it.
    QString shown = title;
    const QString name = QGuiApplication::applicationDisplayName();
    // The name is not added twice when the title is the name or already ends with it.
    if (!name.isEmpty() && shown != name && !shown.endsWith(name))
        shown += QStringLiteral(" \u2014 ") + name;
    return QFontMetrics(Font()).horizontalAdvance(shown) + kButtons;
}

int Widen(int width, const QString& title, int screenWidth)
{
    int w = std::max(width, Width(title));
    if (screenWidth > 0)
        w = std::min(w, screenWidth - 40);
    // The given width wins even over the screen: width 900 on an 800 screen stays 900, while width
    // 300 with a 900 title becomes 760.
    return std::max(w, width);
}

} // namespace titlebar
