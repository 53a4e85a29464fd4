#include "CWndMapInfo.h"

#include "LiveViewSupport.h"
#include "LiveViewTexts.h"
#include "roadlens/app/CInfoSetting.h"

#include <QPainter>

CWndMapInfo::CWndMapInfo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndMapInfo::paintEvent(QPaintEvent*)
{
    const MapStripTexts t = MakeMapStripTexts(m_record.header, LiveViewSettings().useMile != 0);
    QImage image(size(), QImage::Format_RGB32);
    image.fill(QColor(100, 100, 110));
    QPainter p(&image);
    p.setPen(QColor(150, 150, 160));
    p.drawLine(0, 0, width(), 0);
    p.setPen(Qt::white);
    p.setFont(LiveViewFont(14, true));
    const QFontMetrics fm = p.fontMetrics();
    const int y = 3 + fm.ascent();
    const auto left = [&](int x, const QString& s) { p.drawText(x, y, s); };
    const auto right = [&](int x, const QString& s) { p.drawText(x - fm.horizontalAdvance(s), y, s); };
    left(5, t.gps);
    right(80, t.speed);
    left(83, t.unit);
    right(160, t.heading);
    right(230, t.altitude);
    left(250, t.dateTime);
    left(400, t.latitude);
    left(480, t.longitude);
    p.end();
    QPainter(this).drawImage(0, 0, image);
}
