#pragma once
// The shades of the custom slider's thumb, derived from its face colour. A colour value c
// lightens by 51 when c + 51 <= 255 and darkens by 51 when c >= 51; otherwise it stays.
// Red, green and blue are treated independently.

#include <QColor>

struct SliderShades {
    QColor face;
    QColor lighter, lightest;  // lighter = lighten(face), lightest = lighten(lighter)
    QColor darker, darkest;    // darker = darken(face), darkest = darken(darker)

    static SliderShades FromFace(const QColor& face);

    static int LightenValue(int c);
    static int DarkenValue(int c);
    static QColor Lighten(const QColor& colour);
    static QColor Darken(const QColor& colour);
};
