/*
 * Scales a report picture to the device-pixel rectangle that its page rectangle maps to, keeps the
 * result until the picture's cache key or that size changes, and draws it pixel for pixel with the
 * painter's transform reset and then restored.
 */
#include "CPreviewPicture.h"

#include <QPainter>

void CPreviewPicture::Draw(QPainter& painter, const QRect& pageRect, const QImage& picture)
{
    const QRect shown = painter.combinedTransform().mapRect(QRectF(pageRect)).toRect();
    if (picture.isNull() || shown.isEmpty())
        return;
    if (m_source != picture.cacheKey() || m_scaled.size() != shown.size()) {
        m_scaled = picture.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_source = picture.cacheKey();
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(shown.topLeft(), m_scaled);
    painter.restore();
}
