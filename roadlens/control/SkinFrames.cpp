/*
 * Maps a skinned control's state to a frame index in its image strip, and finds that frame's
 * rectangle and the caption's anchor.
 */
#include "SkinFrames.h"

int ButtonFrame(bool enabled, bool selected, bool pressed, bool hover)
{
    if (!enabled)
        return 3;
    if (selected)
        return 2;
    if (pressed)
        return 1;
    return hover ? 2 : 0;
}

int CheckBoxFrame(bool enabled, bool checked)
{
    if (!enabled)
        return 2;
    return checked ? 0 : 1;
}

int CheckButtonFrame(bool checked, bool hover)
{
    if (checked)
        return hover ? 3 : 2;
    return hover ? 1 : 0;
}

QRect StripFrame(QSize strip, int frames, int index)
{
    if (frames <= 0)
        return {};
    const int width = strip.width() / frames;
    // A 100-pixel strip of 3 frames gives frames 33 wide, so frame 2 spans x 66 to 98.
    return QRect(index * width, 0, width, strip.height());
}

QPoint CaptionAnchor(QSize client, int textHeight, bool pressed)
{
    QPoint anchor(client.width() / 2, client.height() / 2 + textHeight / 2 + 1);
    if (pressed)
        anchor += QPoint(1, 1);
    return anchor;
}
