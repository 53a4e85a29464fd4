#pragma once
// Value and thumb position of the slide bar. The thumb's centre travels from
// leftMargin + h to leftMargin + h + T, where h is half the thumb width (integer division) and
// T = trackWidth - leftMargin - rightMargin - thumbWidth, the travel. An empty range
// (maximum <= minimum) or no travel (T <= 0) keeps the thumb at the start and the value at
// the minimum.

struct SlideBarScale {
    int minimum = 0;
    int maximum = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int trackWidth = 0;
    int thumbWidth = 0;

    int HalfThumb() const { return thumbWidth / 2; }
    int Travel() const { return trackWidth - leftMargin - rightMargin - thumbWidth; }

    // Thumb centre of a value: leftMargin + h + trunc((v - minimum) / (maximum - minimum) x T).
    int ThumbCentre(int value) const;

    // Value of a thumb centre: trunc((x - h - leftMargin) / T x (maximum - minimum) + minimum).
    int ValueAt(int centreX) const;

    // A centre kept inside the travel: [leftMargin + h, trackWidth - rightMargin - h].
    int ClampCentre(int x) const;

    // A value kept inside [minimum, maximum].
    int ClampValue(int value) const;

private:
    bool Degenerate() const { return maximum <= minimum || Travel() <= 0; }
};
