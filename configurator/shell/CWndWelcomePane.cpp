#include "CWndWelcomePane.h"

#include "Edition.h"

#include <QPainter>

CWndWelcomePane::CWndWelcomePane(int vendor, const QImage& bitmap, QWidget* parent)
    : QWidget(parent), m_vendor(vendor), m_bitmap(bitmap)
{
    setGeometry(0, 0, 400, 250);
}

void CWndWelcomePane::SetStep(int step)
{
    m_step = step;
    update();
}

QString CWndWelcomePane::StepText(int step)
{
    static const char* const kTexts[] = {
        "Starting Configuration Tool...", "Device Component Loading...", "Record Component Loading...",
        "Event Component Loading...",     "System Component Loading...", "Network Component Loading...",
        "Etc Component Loading...",       "Default Setting Value Calling..", "Opening Program..",
    };
    return step >= 0 && step < 9 ? QString::fromLatin1(kTexts[step]) : QString();
}

void CWndWelcomePane::Draw(QPainter& painter) const
{
    const QRect picture(0, 0, 390, 250);
    painter.fillRect(rect(), QColor(18, 21, 26)); // the strip the picture leaves, or all of it
    if (!m_bitmap.isNull())
        painter.drawImage(picture, m_bitmap);
    const QColor text(200, 200, 200);
    painter.setPen(text);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int ascent = painter.fontMetrics().ascent();
    // The points are the tops of the texts.
    painter.drawText(120, 150 + ascent, CombinedVersionText(m_vendor));
    painter.drawText(36, 200 + ascent, StepText(m_step));
    if (m_step > 0)
        painter.fillRect(QRect(QPoint(36, 184), QPoint(36 + 39 * m_step - 1, 189)), text);
}

void CWndWelcomePane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}
