/*
 * Converts between slide-bar values and thumb-centre x positions, linearly over Travel(), and
 * clamps either one to its range.
 */
#include "SlideBarScale.h"

#include <cmath>

int SlideBarScale::ThumbCentre(int value) const
{
    const int start = leftMargin + HalfThumb();
    if (Degenerate())
        return start;
    // The sum is computed in double so that maximum minus minimum cannot overflow int; the
    // fractional pixel is then dropped.
    const double part = (double(value) - minimum) / (double(maximum) - minimum) * Travel();
    return start + int(std::trunc(part));
}

int SlideBarScale::ValueAt(int centreX) const
{
    if (Degenerate())
        return minimum;
    const double value = double(centreX - HalfThumb() - leftMargin) / Travel() * (double(maximum) - minimum) + minimum;
    return int(std::trunc(value));
}

int SlideBarScale::ClampCentre(int x) const
{
    const int low = leftMargin + HalfThumb();
    const int high = trackWidth - rightMargin - HalfThumb();
    if (x > high)
        x = high;
    return x < low ? low : x;
}

int SlideBarScale::ClampValue(int value) const
{
    if (value > maximum)
        value = maximum;
    return value < minimum ? minimum : value;
}
