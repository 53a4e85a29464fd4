/*
 * Paints a day graph from two images that are remade only when the key or pixel ratio changes.
 * Render paints every item except the cursor item into the plain image. It paints the same items,
 * with a copy of the cursor item standing at each column, into the second image. Paint then copies
 * one column of the second image over the plain one.
 */
#include "CGraphPictureCache.h"

#include "GraphPainter.h"

#include <QPainter>

#include <algorithm>

namespace {

// A white image of `size` at the device's pixel ratio, so the kept picture is as sharp as a paint
// straight to the window.
QImage WhiteImage(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

} // namespace

void CGraphPictureCache::Paint(QPainter& painter, const Key& key, const std::function<GraphPicture()>& build,
                               std::optional<int> cursorColumn, const QFont& small, const QFont& title)
{
    const qreal ratio = painter.device()->devicePixelRatio();
    if (m_key != key || m_ratio != ratio) {
        Render(build(), key.size, ratio, small, title);
        m_key = key;
        m_ratio = ratio;
    }
    painter.drawImage(0, 0, m_plain);
    // With ratio 2, column 10 copies source x 20, width 2.
    if (cursorColumn && !m_underCursor.isNull() && *cursorColumn >= 0 && *cursorColumn < key.size.width())
        painter.drawImage(QRectF(*cursorColumn, 0, 1, key.size.height()), m_underCursor,
                          QRectF(*cursorColumn * ratio, 0, ratio, m_underCursor.height()));
}

void CGraphPictureCache::Render(const GraphPicture& picture, QSize size, qreal ratio, const QFont& small,
                                const QFont& title)
{
    const size_t end = picture.items.size();
    // A cursorItem at or past the end means there is no cursor line.
    const size_t cursor = std::min(picture.cursorItem, end);
    m_plain = WhiteImage(size, ratio);
    {
        QPainter p(&m_plain);
        PaintGraphPicture(p, picture, small, title, 0, cursor);
        if (cursor < end)
            PaintGraphPicture(p, picture, small, title, cursor + 1);
    }
    m_underCursor = QImage();
    if (cursor == end)
        return;
    GraphPicture lines;
    lines.items.assign(size_t(std::max(size.width(), 0)), picture.items[cursor]);
    for (int x = 0; x < size.width(); ++x) {
        GraphItem& line = lines.items[size_t(x)];
        line.a.setX(x);
        line.b.setX(x);
    }
    m_underCursor = WhiteImage(size, ratio);
    QPainter p(&m_underCursor);
    PaintGraphPicture(p, picture, small, title, 0, cursor);
    PaintGraphPicture(p, lines, small, title);
    // Items after the cursor are painted last, as in a direct paint, so they still cover the line.
    PaintGraphPicture(p, picture, small, title, cursor + 1);
}
