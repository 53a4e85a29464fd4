/*
 * Draws text so that a chosen anchor point of its cell lies at (x, y), optionally outlined.
 * TextOutAligned turns the anchor into a left edge and a baseline. DrawOutlineAround stamps four
 * black copies around the point and leaves the pen black, so both outlined forms set the pen again
 * before drawing the final copy.
 */
#include "DrawOutlineText.h"

#include <QFontMetrics>
#include <QPainter>

void TextOutAligned(QPainter& painter, int x, int y, int align, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    int left = x;
    // TA_CENTER (6) contains TA_RIGHT's bit (2), so it is tested as a whole first. Text 40 pixels
    // wide at x 100 starts at 80 when centred and at 60 when right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - metrics.horizontalAdvance(text) / 2;
    else if (align & TA_RIGHT)
        left = x - metrics.horizontalAdvance(text);

    int baseline = y + metrics.ascent();
    // TA_BASELINE (24) likewise contains TA_BOTTOM's bit (8). With the default, top, the baseline
    // falls one ascent below y.
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (align & TA_BOTTOM)
        baseline = y - metrics.descent();

    painter.drawText(left, baseline, text);
}

void DrawOutlineText(QPainter& painter, int x, int y, int align, const QFont& font, const QColor& colour,
                     const QString& text, int outline)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(font);
    if (outline)
        DrawOutlineAround(painter, x, y, align, text);
    painter.setPen(colour);
    TextOutAligned(painter, x, y, align, text);
}

void DrawOutlineAround(QPainter& painter, int x, int y, int align, const QString& text)
{
    painter.setPen(Qt::black);
    TextOutAligned(painter, x, y - 1, align, text);
    TextOutAligned(painter, x + 1, y, align, text);
    TextOutAligned(painter, x, y + 1, align, text);
    TextOutAligned(painter, x - 1, y, align, text);
}

void DrawOverlayText(QPainter& painter, int x, int y, const QString& text, int align)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    // DrawOutlineAround leaves the pen black, so the caller's pen is restored from this copy.
    const QPen colour = painter.pen();
    DrawOutlineAround(painter, x, y, align, text);
    painter.setPen(colour);
    TextOutAligned(painter, x, y, align, text);
}
