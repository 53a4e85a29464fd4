#include "TextFit.h"

#include <QPainter>
#include <algorithm>

QString FitTextToWidth(const QString& text, int left, int right, const std::function<int(const QString&)>& width)
{
    if (width(text) + left < right)
        return text;
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        if (text[n].isLowSurrogate() && text[n - 1].isHighSurrogate())
            continue;
        const QString part = text.left(n);
        if (width(part) + left < right)
            return part;
    }
    return QString();
}

QString FitTextToWidth(const QString& text, int left, int right, const QFontMetrics& metrics)
{
    return FitTextToWidth(text, left, right, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
}

QList<PlacedText> LayOutTextRow(const QList<RowText>& texts, int top, int left,
                                const std::function<int(const QString&)>& measure, int height)
{
    QList<PlacedText> placed;
    int end = left;
    bool first = true;
    for (const RowText& t : texts) {
        if (t.text.isEmpty())
            continue;
        const int width = measure(t.text);
        int x = t.rightAligned ? t.x - width : t.x;
        const int earliest = first ? end : end + t.gap;
        x = std::max(x, earliest);
        placed.append({t.text, QRect(x, top, width, height), false});
        end = x + width;
        first = false;
    }
    return placed;
}

QList<PlacedText> LayOutTextRow(const QList<RowText>& texts, int top, int left, const QFontMetrics& metrics)
{
    return LayOutTextRow(texts, top, left, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); },
                         metrics.height());
}

QList<PlacedText> LayOutTextRow(const QList<RowText>& texts, int top, int left, int right, const QFont& font,
                                const QFont& narrow)
{
    const auto endsWithin = [right](const QList<PlacedText>& row) { return row.isEmpty() || row.last().box.right() < right; };
    QList<PlacedText> row = LayOutTextRow(texts, top, left, QFontMetrics(font));
    if (!endsWithin(row)) {
        row = LayOutTextRow(texts, top, left, QFontMetrics(narrow));
        for (PlacedText& p : row)
            p.narrow = true;
    }
    row.removeIf([right](const PlacedText& p) { return p.box.right() >= right; });
    return row;
}

QFont NarrowFont(QFont font)
{
    font.setStretch(QFont::Condensed);
    return font;
}

void DrawPlacedTexts(QPainter& painter, const QList<PlacedText>& texts, const QFont& font, const QFont& narrow)
{
    for (const PlacedText& t : texts) {
        painter.setFont(t.narrow ? narrow : font);
        painter.drawText(QPoint(t.box.left(), t.box.top() + painter.fontMetrics().ascent()), t.text);
    }
}
