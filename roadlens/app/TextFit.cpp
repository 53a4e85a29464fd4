/*
 * Fits texts into horizontal room three ways: cutting one text to a width, laying out a row with a
 * fallback to the narrow face, and fitting texts to areas by stepping from the font to its narrow
 * face and then to smaller narrow sizes. Texts sharing a non-zero row number are fitted together
 * with one font step; row 0 texts are fitted alone. The Draw functions put each baseline at the
 * box top plus the font's ascent.
 */
#include "TextFit.h"

#include <QPainter>
#include <algorithm>
#include <optional>

QString FitTextToWidth(const QString& text, int left, int right, const std::function<int(const QString&)>& width)
{
    if (width(text) + left < right)
        return text;
    // Prefixes are tried from the longest down, so the first fit is the longest, and an empty
    // result means not even the first character fits; for "a" plus one surrogate pair (size 3), n
    // = 2 is skipped and n = 1 yields "a".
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
        // The first non-empty text is held back only by `left`, later ones by the previous end
        // plus their gap; previous end 100, gap 6 and x 103 moves a text to 106.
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
    // An empty row counts as fitting; only the last box is tested, because each box starts at or
    // after the previous one's end.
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

namespace {

// The font (k = 0), its narrow face (1), then the narrow face a step smaller each (2, 3, ...),
// down to about two thirds of the size; none past that.
std::optional<QFont> FontStep(const QFont& font, int k)
{
    if (k == 0)
        return font;
    QFont narrow = NarrowFont(font);
    if (k == 1)
        return narrow;
    // Pixel-sized fonts shrink one pixel per step, point-sized ones half a point; 12 pt gives 11.5
    // at k = 2 and 8 at k = 9, while k = 10 would give 7.5, below 7.8, and ends the steps.
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    const double smaller = size - (pixels ? 1.0 : 0.5) * (k - 1);
    if (smaller < size * 0.65 || smaller < 1)
        return std::nullopt;
    if (pixels)
        narrow.setPixelSize(int(smaller));
    else
        narrow.setPointSizeF(smaller);
    return narrow;
}

int AlignedLeft(const AreaText& t, int width)
{
    if (t.align & Qt::AlignRight)
        return t.at.x() - width;
    if (t.align & Qt::AlignHCenter)
        return t.at.x() - width / 2;
    return t.at.x();
}

FittedText FitOne(const AreaText& t)
{
    FittedText out{t.text, {}, t.font, t.areaLeft, t.areaRight};
    const qint64 room = qint64(t.areaRight) - t.areaLeft;
    for (int k = 0;; ++k) {
        const std::optional<QFont> font = FontStep(t.font, k);
        // Looking one step ahead finds the last font, which is used even when the text still
        // overflows, so every text gets a box.
        const bool last = !FontStep(t.font, k + 1);
        if (!font)
            break;
        const QFontMetrics m(*font);
        const int w = m.horizontalAdvance(t.text);
        if ((w > room || qint64(t.at.y()) + m.height() > t.areaBottom) && !last)
            continue;
        qint64 x = AlignedLeft(t, w);
        // The right edge is clamped before the left, so a text wider than its area starts at
        // areaLeft and overflows on the right.
        if (x + w > t.areaRight)
            x = qint64(t.areaRight) - w;
        if (x < t.areaLeft)
            x = t.areaLeft;
        out.box = QRect(int(x), t.at.y(), w, m.height());
        out.font = *font;
        break;
    }
    return out;
}

void FitRow(const QList<AreaText>& texts, const QList<qsizetype>& members, QList<FittedText>& out)
{
    for (int k = 0;; ++k) {
        bool exhausted = false;
        qint64 end = 0;
        bool fits = true;
        for (qsizetype n = 0; n < members.size(); ++n) {
            const AreaText& t = texts[members[n]];
            const std::optional<QFont> font = FontStep(t.font, k);
            if (!font || !FontStep(t.font, k + 1))
                exhausted = true;
            const QFont f = font.value_or(*FontStep(t.font, k - 1));
            const QFontMetrics m(f);
            const int w = m.horizontalAdvance(t.text);
            qint64 x = AlignedLeft(t, w);
            // Each later member starts no earlier than the previous end plus its gap (none for an
            // empty text); the row fits only when every box ends within its own areaRight and
            // areaBottom.
            x = std::max<qint64>(x, n == 0 ? qint64(t.areaLeft) : end + (t.text.isEmpty() ? 0 : t.gap));
            end = x + w;
            fits = fits && end <= t.areaRight && qint64(t.at.y()) + m.height() <= t.areaBottom;
            out[members[n]] = {t.text, QRect(int(x), t.at.y(), w, m.height()), f, t.areaLeft, t.areaRight};
        }
        // Members shrink together, stopping at the first step where the row fits or at the step
        // that is last for any member.
        if (fits || exhausted)
            return;
    }
}

} // namespace

QList<FittedText> LayOutAreaTexts(const QList<AreaText>& texts)
{
    QList<FittedText> out(texts.size());
    QList<bool> done(texts.size(), false);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (done[i])
            continue;
        // Members of a non-zero row are gathered at their first index and marked done, so later
        // indices of that row are skipped.
        if (texts[i].row == 0) {
            out[i] = FitOne(texts[i]);
            continue;
        }
        QList<qsizetype> members;
        for (qsizetype j = i; j < texts.size(); ++j)
            if (texts[j].row == texts[i].row) {
                members.append(j);
                done[j] = true;
            }
        FitRow(texts, members, out);
    }
    return out;
}

void DrawFittedTexts(QPainter& painter, const QList<FittedText>& texts)
{
    for (const FittedText& t : texts) {
        if (t.text.isEmpty())
            continue;
        painter.setFont(t.font);
        painter.drawText(QPoint(t.box.left(), t.box.top() + QFontMetrics(t.font).ascent()), t.text);
    }
}
