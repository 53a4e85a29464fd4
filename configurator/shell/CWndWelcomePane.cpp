/*
 * Paints the start-up splash: a dark fill, the welcome picture over its left 390 x 250 pixels, the
 * version text at (120,150), the step's text at (36,200) and a bar above that text. SetStep stores
 * the step and asks for a repaint; Draw does all painting on whatever painter it is given.
 */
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
    // Nine texts, so steps 0 to 8; any other step paints no text.
    return step >= 0 && step < 9 ? QString::fromLatin1(kTexts[step]) : QString();
}

QList<CWndWelcomePane::PaintedText> CWndWelcomePane::Texts(const QFont& font) const
{
    const QFontMetrics fm(font);
    const auto at = [&fm](int x, int y, const QString& text) {
        return PaintedText{text, QRect(x, y, fm.horizontalAdvance(text), fm.height())};
    };
    // The points are the tops of the texts.
    return {at(120, 150, CombinedVersionText(m_vendor)), at(36, 200, StepText(m_step))};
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
    for (const PaintedText& t : Texts(painter.font()))
        painter.drawText(t.box.left(), t.box.top() + painter.fontMetrics().ascent(), t.text);
    // Step 0 draws no bar; each step adds 39 pixels, so step 8 spans x 36 to 347, rows 184 to 189.
    if (m_step > 0)
        painter.fillRect(QRect(QPoint(36, 184), QPoint(36 + 39 * m_step - 1, 189)), text);
}

void CWndWelcomePane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}
