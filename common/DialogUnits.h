#pragma once
// Places dialogs and their controls by the dialog units of their layout tables. The tables were
// made for the 8-point dialog face, whose base units are 6 x 13 pixels: a horizontal unit is a
// quarter of 6, a vertical unit an eighth of 13. The faces installed here are wider or narrower;
// converting through theirs would shrink or stretch the windows away from the sizes the texts
// were laid out for, so every dialog converts through the dialog face's own base units.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class DialogUnits {
public:
    static constexpr int kBaseWidth = 6;
    static constexpr int kBaseHeight = 13;

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;
    int X(int units) const;
    int Y(int units) const;
};

// A window manager writes a window's title beside its buttons and elides it when the window is
// narrower; small dialogs take at least this width.
namespace titlebar {
// Room the title bar's buttons and edges take beside the title.
constexpr int kButtons = 120;
// The face a title bar writes in: the desktop's, often bold.
QFont Font();
// The width a window needs to show `title` whole in its title bar.
int Width(const QString& title);
// `width` widened to the title's, but never beyond `screenWidth` less a margin (when given).
int Widen(int width, const QString& title, int screenWidth = 0);
} // namespace titlebar
