/*
 * Draws a toggle button from a frame strip, picking the frame from the checked state and whether
 * the cursor is over it. Only SetCheck changes the state. Enter and leave events set and clear the
 * hover flag, and each of these changes repaints.
 */
#include "CQVCheckButton.h"

#include "SkinFrames.h"

#include <QEvent>
#include <QPainter>

CQVCheckButton::CQVCheckButton(QWidget* parent) : QAbstractButton(parent) {}

void CQVCheckButton::SetBitmap(const QImage& strip)
{
    m_strip = strip;
}

void CQVCheckButton::SetCheck(bool checked)
{
    m_checked = checked;
    update();
}

int CQVCheckButton::CurrentFrame() const
{
    return CheckButtonFrame(m_checked, m_hover);
}

QSize CQVCheckButton::sizeHint() const
{
    const QSize frame = StripFrame(m_strip.size(), kFrames, 0).size();
    // A null or empty strip gives an empty frame size, so the hint falls back to 15 by 15.
    return frame.isEmpty() ? QSize(15, 15) : frame;
}

void CQVCheckButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_strip.isNull())
        p.drawImage(rect(), m_strip, StripFrame(m_strip.size(), kFrames, CurrentFrame()));
}

void CQVCheckButton::enterEvent(QEnterEvent* event)
{
    // A disabled window gets no mouse moves, so it does not start to hover.
    if (isEnabled()) {
        m_hover = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CQVCheckButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CQVCheckButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
