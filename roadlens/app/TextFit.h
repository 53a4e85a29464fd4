#pragma once
// Cutting a text to the width a line has.

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <climits>
#include <functional>

// Longest leading part of the text whose width, added to `left`, stays below `right` (strictly:
// a text ending exactly at `right` does not fit); the whole text when it fits, empty when not
// even one character does. A character made of a surrogate pair is never split.
QString FitTextToWidth(const QString& text, int left, int right, const std::function<int(const QString&)>& width);

// The same measured in a font (the device's selected font).
QString FitTextToWidth(const QString& text, int left, int right, const QFontMetrics& metrics);

// A text placed in a window: its box (left, top, advance width, font height) and whether it is
// drawn in the narrow (condensed) form of the font.
class QPainter;

struct PlacedText {
    QString text;
    QRect box;
    bool narrow = false;
};

// One text of a row: starting at `x`, or ending there when `rightAligned`.
struct RowText {
    QString text;
    int x = 0;
    bool rightAligned = false;
    int gap = 6;  // least room after the text before it
};

// A row of texts at `top`, in order. Each keeps its own position when it starts at least its
// gap after the end of the text before it (the first: at or after `left`); else it moves right
// just far enough. Empty texts take no room and are left out.
QList<PlacedText> LayOutTextRow(const QList<RowText>& texts, int top, int left, const QFontMetrics& metrics);
// The same with the widths from `width` and boxes `height` high.
QList<PlacedText> LayOutTextRow(const QList<RowText>& texts, int top, int left,
                                const std::function<int(const QString&)>& width, int height);

// The same in `font`, or in `narrow` when in `font` the row would end past `right`. Texts that
// still end past `right` are left out rather than cut.
QList<PlacedText> LayOutTextRow(const QList<RowText>& texts, int top, int left, int right, const QFont& font,
                                const QFont& narrow);

// `font` in its condensed form (the narrow face of its family where the desktop has one).
QFont NarrowFont(QFont font);

// Draws placed texts in `font` or its narrow form with the painter's pen.
void DrawPlacedTexts(QPainter& painter, const QList<PlacedText>& texts, const QFont& font, const QFont& narrow);

// A text to be placed within a horizontal area: a cell of a printed table, the margin beside a
// graph's grid, the room of a read-out.
struct AreaText {
    QString text;
    QPoint at;                            // the top edge; x is the left edge, right edge or centre
    Qt::Alignment align = Qt::AlignLeft;  // AlignLeft, AlignRight or AlignHCenter
    QFont font;
    int areaLeft = INT_MIN, areaRight = INT_MAX;  // the box stays within [areaLeft, areaRight)
    int row = 0;  // texts of one non-zero row keep their order, each at least `gap` after the last
    int gap = 6;
    int areaBottom = INT_MAX;  // the box ends at or above this line (a smaller size where it must)
};

// A text as it is drawn: its box (left, top, advance width, font height) in its font.
struct FittedText {
    QString text;
    QRect box;
    QFont font;
    int areaLeft = INT_MIN, areaRight = INT_MAX;  // the area it was fitted to
};

// Each text at its place when its box fits its area; else moved into the area, then in the
// narrow face, then in smaller sizes (down to about two thirds) until it fits (a text too high
// for its area takes a smaller size at once). Texts of a row
// move right as far as they must to keep clear of the text before; where the row then ends past
// its last area the whole row takes the narrow face, then smaller sizes. The result has one
// entry per text, in order.
QList<FittedText> LayOutAreaTexts(const QList<AreaText>& texts);

// Draws fitted texts with the painter's pen.
void DrawFittedTexts(QPainter& painter, const QList<FittedText>& texts);
