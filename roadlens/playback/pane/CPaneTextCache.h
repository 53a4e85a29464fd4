#pragma once
// CPaneTextCache draws a video pane's on-screen texts, outlined as DrawOutlineText draws them,
// from images made once per text: a pass then blends one small image per item instead of laying
// out and drawing each text five times. Most texts stay the same from picture to picture; the
// cache is emptied when it holds more than a few seconds' worth of changing ones. Render thread
// only.

#include "PaneOverlay.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>

class QPainter;

class CPaneTextCache {
public:
    CPaneTextCache(const QFont& fontA, const QFont& fontB, const QColor& colour);

    // Draws the item's text with its baseline point at (item.x, item.y), ending there when
    // item.right.
    void Draw(QPainter& painter, const OverlayItem& item);

private:
    struct Text {
        QImage image;
        QPoint offset; // of the image's corner from the text's left baseline point
        int advance = 0;
    };

    const Text& Make(const QString& text, OverlayItem::Font font);

    QFont m_fonts[2];
    QColor m_colour;
    QHash<QString, Text> m_texts[2];
};
