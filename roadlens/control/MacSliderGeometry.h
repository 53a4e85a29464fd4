#pragma once
// Where the custom slider's channel and thumb lie, and which position a pointer x means.
// The thumb's centre runs over the channel from its left edge (minimum) to its right edge
// (maximum).

#include <QRect>
#include <QSize>

class MacSliderGeometry {
public:
    static constexpr int kThumbWidth = 11;
    static constexpr int kChannelHeight = 4;

    // A thin channel across the middle, inset so that the thumb fits at both ends.
    static QRect Channel(QSize client);

    // The thumb of a value: kThumbWidth wide, two pixels short of the client at top and bottom.
    static QRect Thumb(QSize client, int minimum, int maximum, int value);

    // The position a press or drag at pointer x sets:
    // minimum + (maximum - minimum) x (x - channel left) / channel width, truncated toward zero
    // (the caller clamps it to the range). False, and nothing set, while the channel has no
    // width.
    static bool PositionAt(int x, const QRect& channel, int minimum, int maximum, int* position);
};
