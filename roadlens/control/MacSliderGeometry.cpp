/*
 * Pixel geometry of the custom slider: Channel sets the track, Thumb maps a value onto it, and
 * PositionAt maps a pointer x back to a value, both in 64-bit arithmetic so that the products
 * cannot overflow int.
 */
#include "MacSliderGeometry.h"

#include <algorithm>
#include <cstdint>

QRect MacSliderGeometry::Channel(QSize client)
{
    // The inset is 8 pixels (half of 11 rounded down, plus 3), so a 100-pixel-wide client gives a
    // channel starting at 8 and 84 wide.
    const int inset = kThumbWidth / 2 + 3;
    return QRect(inset, (client.height() - kChannelHeight) / 2, std::max(client.width() - 2 * inset, 0),
                 kChannelHeight);
}

QRect MacSliderGeometry::Thumb(QSize client, int minimum, int maximum, int value)
{
    const QRect channel = Channel(client);
    int centre = channel.left();
    if (maximum > minimum) {
        const int64_t offset = (int64_t(std::clamp(value, minimum, maximum)) - minimum) * channel.width() /
                               (int64_t(maximum) - minimum);
        centre += int(offset);
    }
    return QRect(centre - kThumbWidth / 2, 2, kThumbWidth, std::max(client.height() - 4, 1));
}

bool MacSliderGeometry::PositionAt(int x, const QRect& channel, int minimum, int maximum, int* position)
{
    if (channel.width() <= 0)
        return false;
    const int64_t offset = (int64_t(maximum) - minimum) * (int64_t(x) - channel.left()) / channel.width();
    *position = int(std::clamp<int64_t>(int64_t(minimum) + offset, INT32_MIN, INT32_MAX));
    return true;
}
