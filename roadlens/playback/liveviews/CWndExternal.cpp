/*
 * Paints the external device's record. SetRecord pads the payload with zeros to the record size
 * and parses it into record A or record B. paintEvent builds the text lines for the stored type
 * and uses FitLines to shrink the face from 16 to 10 pixels until the lines fit. It paints
 * off-screen, then copies the image to the widget. LinesHeight and LeastSize give the sizes a
 * window needs to show record A.
 */
#include "CWndExternal.h"

#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/map/LiveViewTexts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

CWndExternal::CWndExternal(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

bool CWndExternal::SetRecord(int deviceType, QByteArrayView payload)
{
    // Type 4 takes record B's size; every other type, even one that paints nothing, takes record
    // A's.
    const int size = deviceType == 4 ? QV_TachoRecordB::kSize : QV_TachoRecordA::kSize;
    if (payload.size() > size)
        return false;
    // Example: a 20-byte payload for record A fills bytes 0 to 19, and bytes 20 to 31 stay zero.
    QByteArray bytes(size, '\0');
    std::copy(payload.begin(), payload.end(), bytes.begin());
    m_deviceType = deviceType;
    if (deviceType == 4)
        QV_TachoRecordB::Read(bytes, m_recordB);
    else
        QV_TachoRecordA::Read(bytes, m_recordA);
    update();
    return true;
}

void CWndExternal::ClearRecord()
{
    m_deviceType = 0;
    m_recordA = {};
    m_recordB = {};
    update();
}

QFont CWndExternal::LineFont(int pixelHeight)
{
    return LiveViewFont(pixelHeight, true);
}

QList<TachoLine> CWndExternal::PlaceLines(QList<TachoLine> lines, const QFontMetrics& metrics, int pixelHeight)
{
    int below = 0;
    for (TachoLine& line : lines) {
        // Rows scale by pixelHeight/16 with integer division, but never overlap the line before.
        // Example at 12 pixels: y 40 becomes 30, or 33 if the previous line ends at 33.
        line.y = std::max(line.y * pixelHeight / kLinePixels, below);
        below = line.y + metrics.height();
    }
    return lines;
}

QSize CWndExternal::LinesExtent(const QList<TachoLine>& placed, const QFontMetrics& metrics)
{
    if (placed.isEmpty())
        return {};
    int widest = 0;
    for (const TachoLine& line : placed)
        widest = std::max(widest, metrics.horizontalAdvance(line.text));
    // Five-pixel margins on the left and right and below; the top margin comes from the first
    // line's place.
    return {5 + widest + 5, placed.last().y + metrics.height() + 5};
}

CWndExternal::FittedLines CWndExternal::FitLines(const QList<TachoLine>& lines, const QSize& client)
{
    FittedLines fitted;
    // If even 10 pixels does not fit, the loop ends with the 10-pixel face and places, and the
    // lines may be cut.
    for (int pixels = kLinePixels; pixels >= kLeastLinePixels; --pixels) {
        fitted.font = LineFont(pixels);
        const QFontMetrics metrics(fitted.font);
        fitted.lines = PlaceLines(lines, metrics, pixels);
        const QSize extent = LinesExtent(fitted.lines, metrics);
        if (extent.width() <= client.width() && extent.height() <= client.height())
            break;
    }
    return fitted;
}

int CWndExternal::LinesHeight()
{
    const QFontMetrics metrics(LineFont());
    // Height depends only on the last line's place and the face, so an empty record A is enough.
    return LinesExtent(PlaceLines(TachoLinesA(QV_TachoRecordA{}), metrics), metrics).height();
}

QSize CWndExternal::LeastSize()
{
    // Record A with the longest texts its fields can give.
    QV_TachoRecordA widest;
    widest.year = 99, widest.month = 12, widest.day = 31, widest.hour = 23, widest.minute = widest.second = 59;
    widest.speed = 255, widest.rpm = 65535, widest.tripKm = 65535, widest.odometerKm = 999999;
    widest.latitude = -89595999, widest.longitude = -179595999, widest.heading = 359, widest.brake = 1;
    const QFontMetrics metrics(LineFont(kLeastLinePixels));
    return LinesExtent(PlaceLines(TachoLinesA(widest), metrics, kLeastLinePixels), metrics);
}

void CWndExternal::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(QColor(50, 50, 50));
    QList<TachoLine> lines;
    // Any type other than 3 or 4 leaves just the background.
    if (m_deviceType == 4)
        lines = TachoLinesB(m_recordB);
    else if (m_deviceType == 3)
        lines = TachoLinesA(m_recordA);
    if (!lines.isEmpty()) {
        QPainter p(&image);
        p.setPen(QColor(192, 192, 192));
        const FittedLines fitted = FitLines(lines, size());
        p.setFont(fitted.font);
        const QFontMetrics metrics = p.fontMetrics();
        // Drawn as plain text: a "%" in a translated title is not a format.
        for (const TachoLine& line : fitted.lines)
            p.drawText(QPoint(5, line.y + metrics.ascent()), line.text);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CWndExternal::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter would end the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the key keeps it from reaching the dialog.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
