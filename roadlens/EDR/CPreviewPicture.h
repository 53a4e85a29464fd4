#pragma once
// A picture of a report page (the form, a capture) drawn on the preview at the size it is shown,
// scaled once with filtering and kept until the picture or that size changes. Stretched by the
// painter, the preview took one source pixel in every few, and the thin strokes of the form's
// smallest texts were lost ("GRADE" read "GRADF"). The printed page is drawn as before.

#include <QImage>
#include <QRect>

class QPainter;

class CPreviewPicture {
public:
    // `picture` over `pageRect` (page units of the painter's transform), at the device size
    // that rectangle covers.
    void Draw(QPainter& painter, const QRect& pageRect, const QImage& picture);

private:
    QImage m_scaled;
    qint64 m_source = 0;
};
