/*
 * Derives the thumb shades from one face colour by stepping each of red, green and blue by a fixed
 * amount. A lighter or darker shade is that step applied to the face, and the lightest or darkest
 * is the step applied twice.
 */
#include "SliderShades.h"

namespace {

constexpr int kStep = 51;

} // namespace

int SliderShades::LightenValue(int c)
{
    // A value that would pass 255 stays as it is. For example, 230 stays 230 while 200 becomes
    // 251.
    return c + kStep <= 255 ? c + kStep : c;
}

int SliderShades::DarkenValue(int c)
{
    return c >= kStep ? c - kStep : c;
}

QColor SliderShades::Lighten(const QColor& colour)
{
    return QColor(LightenValue(colour.red()), LightenValue(colour.green()), LightenValue(colour.blue()));
}

QColor SliderShades::Darken(const QColor& colour)
{
    return QColor(DarkenValue(colour.red()), DarkenValue(colour.green()), DarkenValue(colour.blue()));
}

SliderShades SliderShades::FromFace(const QColor& face)
{
    SliderShades s;
    s.face = face;
    s.lighter = Lighten(face);
    s.lightest = Lighten(s.lighter);
    s.darker = Darken(face);
    s.darkest = Darken(s.darker);
    return s;
}
