#include "CGraphPictureCache.h"

#include "GraphPainter.h"

#include <QPainter>

#include <algorithm>

void CGraphPictureCache::Paint(QPainter& painter, const Key& key, const std::function<GraphPicture()>& build,
                               std::optional<int> cursorColumn, const QFont& small, const QFont& title)
{
    if (m_key != key) {
        Render(build(), key.size, small, title);
        m_key = key;
    }
    painter.drawImage(0, 0, m_plain);
    if (cursorColumn && !m_underCursor.isNull() && *cursorColumn >= 0 && *cursorColumn < m_underCursor.width())
        painter.drawImage(QPoint(*cursorColumn, 0), m_underCursor,
                          QRect(*cursorColumn, 0, 1, m_underCursor.height()));
}

void CGraphPictureCache::Render(const GraphPicture& picture, QSize size, const QFont& small, const QFont& title)
{
    const size_t end = picture.items.size();
    const size_t cursor = std::min(picture.cursorItem, end);
    m_plain = QImage(size, QImage::Format_RGB32);
    m_plain.fill(Qt::white);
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
    m_underCursor = QImage(size, QImage::Format_RGB32);
    m_underCursor.fill(Qt::white);
    QPainter p(&m_underCursor);
    PaintGraphPicture(p, picture, small, title, 0, cursor);
    PaintGraphPicture(p, lines, small, title);
    PaintGraphPicture(p, picture, small, title, cursor + 1);
}
