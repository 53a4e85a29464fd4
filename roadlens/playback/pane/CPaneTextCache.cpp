#include "CPaneTextCache.h"

#include "roadlens/app/DrawOutlineText.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Texts kept per font: a few seconds of changing clock and sensor lines.
constexpr qsizetype kMaxTexts = 256;

} // namespace

CPaneTextCache::CPaneTextCache(const QFont& fontA, const QFont& fontB, const QColor& colour)
    : m_fonts{fontA, fontB}, m_colour(colour)
{
}

const CPaneTextCache::Text& CPaneTextCache::Make(const QString& text, OverlayItem::Font font)
{
    QHash<QString, Text>& texts = m_texts[font];
    const auto found = texts.constFind(text);
    if (found != texts.cend())
        return *found;
    if (texts.size() >= kMaxTexts)
        texts.clear();
    // Measured on an image, as the pass's painter measures on its surface.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics metrics(m_fonts[font], &probe);
    Text t;
    t.advance = metrics.horizontalAdvance(text);
    // The ink and the outline around it, with room for glyphs reaching past their advance.
    const QRect area = (metrics.boundingRect(text) | QRect(0, -metrics.ascent(), t.advance, metrics.height()))
                           .adjusted(-2, -2, 2, 2);
    t.offset = area.topLeft();
    t.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    t.image.fill(Qt::transparent);
    QPainter p(&t.image);
    DrawOutlineText(p, -area.left(), -area.top(), TA_LEFT | TA_BASELINE, m_fonts[font], m_colour, text, 1);
    p.end();
    return *texts.insert(text, std::move(t));
}

void CPaneTextCache::Draw(QPainter& painter, const OverlayItem& item)
{
    if (item.text.isEmpty())
        return;
    const Text& t = Make(item.text, item.font);
    const int left = item.right ? item.x - t.advance : item.x;
    painter.drawImage(left + t.offset.x(), item.y + t.offset.y(), t.image);
}
