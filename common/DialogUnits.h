#pragma once
// Places dialogs and their controls by the dialog units of their layout tables. The tables were
// made for the 8-point dialog face, whose base units are 6 x 13 pixels: a horizontal unit is a
// quarter of 6, a vertical unit an eighth of 13. The faces installed here are wider or narrower;
// converting through theirs would shrink or stretch the windows away from the sizes the texts
// were laid out for, so every dialog converts through the dialog face's own base units.

#include <QRect>
#include <QSize>

class DialogUnits {
public:
    static constexpr int kBaseWidth = 6;
    static constexpr int kBaseHeight = 13;

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;
    int X(int units) const;
    int Y(int units) const;
};
