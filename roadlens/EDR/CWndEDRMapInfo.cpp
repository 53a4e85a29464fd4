#include "CWndEDRMapInfo.h"

#include "EdrMapStripTexts.h"
#include "common/core/PositionText.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/map/IMapView.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

CWndEDRMapInfo::CWndEDRMapInfo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndEDRMapInfo::SetFrame(const DB_DRV_FrameInfo* record)
{
    if (record)
        m_record = *record;
    else
        m_record.GpsValid = 0;
    double latitude = m_record.Latitude;
    double longitude = m_record.Longitude;
    NmeaToDegrees(latitude, longitude);
    if (m_map)
        m_map->MoveCenter(latitude, longitude);
    update();
}

void CWndEDRMapInfo::DrawInfo(QPainter& p)
{
    p.fillRect(QRect(QPoint(0, 0), size()), QColor(5, 18, 35));
    p.setPen(QColor(105, 210, 255));
    // The desktop's face is wider than the dialog face the places were made for: the texts move
    // right, then narrow, rather than run into each other or past the strip.
    const EdrMapStripTexts t = MakeEdrMapStripTexts(m_record, LiveViewSettings().useMile);
    DrawFittedTexts(p, FitEdrMapStrip(t, width(), LiveViewFont(13, false, FontFace::ShellDlg)));
}

void CWndEDRMapInfo::paintEvent(QPaintEvent*)
{
    // Drawn whole off screen, then shown in one copy.
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    DrawInfo(p);
    p.end();
    QPainter(this).drawImage(0, 0, image);
}
