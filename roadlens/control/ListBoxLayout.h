#pragma once
// Where the owner-drawn list box puts an item's frame and text. The text is laid out in
// columns by the characters it holds: "time,name" becomes a right-aligned first column 80
// pixels wide and a second column after it; a text with a full stop (a file name) is indented
// by 30 pixels, any other by 60.

#include "roadlens/app/TextFit.h"

#include <QRect>
#include <QString>
#include <vector>

class QFontMetrics;

struct ListItemTextPart {
    QString text;
    QRect rect;
    int alignment;  // Qt::Alignment flags, vertically centred in the single line
};

// The parts of an item's text inside the text rectangle.
std::vector<ListItemTextPart> ListItemTextParts(const QString& text, const QRect& textRect);

// The same parts as drawn in `font`: each at its place where it fits its column, else
// condensed, then smaller, vertically centred in the line.
QList<FittedText> FitListItemText(const QString& text, const QRect& textRect, const QFont& font);

// The band drawn for an item: the item rectangle less 2 pixels left and right, 1 top and bottom.
QRect ListItemFrameRect(const QRect& item);

// The text line: as wide as the item, `textHeight` high, its bottom 5 pixels above the item's.
QRect ListItemTextRect(const QRect& item, int textHeight);

// Item height: the height of the text's first character in the given font, plus 8.
int ListItemHeight(const QString& text, const QFontMetrics& metrics);
