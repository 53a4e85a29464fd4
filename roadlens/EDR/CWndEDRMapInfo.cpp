/*
 * Shows the record at the day graph's cursor as one line of texts and centres the map view on its
 * position. SetFrame stores a copy of the record and asks for a repaint. The paint builds the
 * whole strip in an off-screen image, using the texts from MakeEdrMapStripTexts and the places in
 * EdrMapStripPlaces.
 */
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
    // The conversion works on copies, so the stored record keeps the position in its own form.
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
    const QFont font = LiveViewFont(13, false, FontFace::ShellDlg);
    p.setFont(font);
    const EdrMapStripTexts t = MakeEdrMapStripTexts(m_record, LiveViewSettings().useMile);
    const int h = height() - EdrMapStripPlaces::kTop;
    const auto left = [&](int x, const QString& text) {
        p.drawText(QRect(x, EdrMapStripPlaces::kTop, 10000, h), Qt::AlignLeft | Qt::AlignTop, text);
    };
    // The 10000-pixel box ends at x, so x is the right edge of right-aligned text, and wide text
    // is not clipped.
    const auto right = [&](int x, const QString& text) {
        p.drawText(QRect(x - 10000, EdrMapStripPlaces::kTop, 10000, h), Qt::AlignRight | Qt::AlignTop, text);
    };
    left(EdrMapStripPlaces::kGps, t.gps);
    right(EdrMapStripPlaces::kSpeedRight, t.speed);
    left(EdrMapStripPlaces::kUnit, t.unit);
    right(EdrMapStripPlaces::kMetresRight, t.metres);
    left(EdrMapStripPlaces::kLatitude, t.latitude);
    // The desktop's face is wider than the dialog face the places were made for: the longitude
    // moves right rather than run into the latitude.
    const int latitudeEnd = EdrMapStripPlaces::kLatitude + QFontMetrics(font).horizontalAdvance(t.latitude);
    // E.g. a latitude that starts at 300 and is 130 pixels wide ends at 430, so the longitude
    // starts at 436 unless its own place is further right.
    left(std::max(EdrMapStripPlaces::kLongitude, latitudeEnd + 6), t.longitude);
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
