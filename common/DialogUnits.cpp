#include "DialogUnits.h"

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
    return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

QSize DialogUnits::Size(int width, int height) const
{
    return QSize(X(width), Y(height));
}
