/*
 * Paints the GPS strip into an image, then copies it to the widget: the background, a light top
 * line, and, for a loaded record, texts built from its header and fitted to the width. A record
 * set by SetRecord shows at the next paint.
 */
#include "CWndMapInfo.h"

#include "LiveViewLayout.h"
#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/map/LiveViewTexts.h"
#include "roadlens/app/CInfoSetting.h"

#include <QPainter>

CWndMapInfo::CWndMapInfo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndMapInfo::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(QColor(100, 100, 110));
    QPainter p(&image);
    p.setPen(QColor(150, 150, 160));
    p.drawLine(0, 0, width(), 0);
    // Without a record (nothing loaded) the strip stays empty rather than showing 1970.
    if (m_record.header.seconds != 0) {
        // A non-zero useMile gives miles per hour; otherwise kilometres per hour.
        const MapStripTexts t = MakeMapStripTexts(m_record.header, LiveViewSettings().useMile != 0);
        p.setPen(Qt::white);
        const QFont font = LiveViewFont(14, true);
        DrawFittedTexts(p, FitMapStrip(t, width(), font));
    }
    p.end();
    QPainter(this).drawImage(0, 0, image);
}
