/*
 * Splits a list item's text into aligned parts and fits them into the item's text line; it also
 * gives the item's frame band, text line and height. FitListItemText builds on ListItemTextParts
 * and centres each fitted box vertically in the text rectangle.
 */
#include "ListBoxLayout.h"

#include <QFontMetrics>

namespace {

constexpr int kFirstColumnWidth = 80;
constexpr int kFileIndent = 30;
constexpr int kPlainIndent = 60;

} // namespace

std::vector<ListItemTextPart> ListItemTextParts(const QString& text, const QRect& r)
{
    const int vcentre = Qt::AlignVCenter;
    // Only the first comma splits the text; later commas stay in the second column, so "10:05,a,b"
    // gives "10:05" and "a,b".
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QRect first(r.left(), r.top(), kFirstColumnWidth, r.height());
        const QRect second(QPoint(r.left() + kFirstColumnWidth, r.top()), r.bottomRight());
        return {{text.left(comma), first, Qt::AlignRight | vcentre},
                {text.mid(comma + 1), second, Qt::AlignLeft | vcentre}};
    }
    const int indent = text.contains(QLatin1Char('.')) ? kFileIndent : kPlainIndent;
    return {{text, QRect(QPoint(r.left() + indent, r.top()), r.bottomRight()), Qt::AlignLeft | vcentre}};
}

QList<FittedText> FitListItemText(const QString& text, const QRect& textRect, const QFont& font)
{
    QList<AreaText> texts;
    for (const ListItemTextPart& part : ListItemTextParts(text, textRect)) {
        AreaText t;
        t.text = part.text;
        t.font = font;
        const bool right = part.alignment & Qt::AlignRight;
        // A right-aligned part is anchored at its right edge, taken as left plus width rather than
        // QRect::right(), which is one pixel less.
        t.at = QPoint(right ? part.rect.left() + part.rect.width() : part.rect.left(), part.rect.top());
        t.align = right ? Qt::AlignRight : Qt::AlignLeft;
        t.areaLeft = part.rect.left();
        t.areaRight = part.rect.left() + part.rect.width();
        texts.append(t);
    }
    QList<FittedText> out = LayOutAreaTexts(texts);
    for (FittedText& t : out)
        t.box.moveTop(textRect.top() + (textRect.height() - t.box.height()) / 2);
    return out;
}

QRect ListItemFrameRect(const QRect& item)
{
    return item.adjusted(2, 1, -2, -1);
}

QRect ListItemTextRect(const QRect& item, int textHeight)
{
    const int bottom = item.top() + item.height() - 5;  // one past the text's last row
    return QRect(item.left(), bottom - textHeight, item.width(), textHeight);
}

int ListItemHeight(const QString& text, const QFontMetrics& metrics)
{
    // A character made of a surrogate pair counts as one.
    const int length = text.size() >= 2 && text.at(0).isHighSurrogate() ? 2 : 1;
    return metrics.size(Qt::TextSingleLine, text.left(length)).height() + 8;
}
