/*
 * Paints a skinned QAbstractButton from one frame of a four-frame strip, chosen by ButtonFrame
 * from its enabled, selected, pressed and hover flags. The mouse, enter, leave and enable events
 * only update those flags and repaint, then hand on to QAbstractButton, so click signals work as
 * usual. The caption is the text() key looked up in the language file each time the button paints.
 */
#include "CQVButton.h"

#include "ControlSupport.h"
#include "SkinFrames.h"
#include "common/core/Language.h"
#include "roadlens/app/DrawOutlineText.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kCaptionColour(255, 255, 255);
const QColor kDisabledCaptionColour(255, 255, 255);
const QColor kSubTextColour(255, 255, 255);
const QColor kDisabledSubTextColour(58, 58, 58);
constexpr QPoint kSubTextAnchor(27, 18);

} // namespace

CQVButton::CQVButton(QWidget* parent)
    : QAbstractButton(parent), m_captionFont(ControlFont(16, false)), m_subTextFont(ControlFont(16, false))
{
}

void CQVButton::SetBitmap(const QImage& strip)
{
    // Hover is cleared without a repaint, so the new strip shows only when the owner updates.
    m_hover = false;
    m_strip = strip;
    // The frame size is taken from frame 0 of a strip split into kFrames equal frames.
    m_frameSize = StripFrame(strip.size(), kFrames, 0).size();
}

void CQVButton::SetSubText(const QString& text)
{
    m_subText = text;
    update();
}

void CQVButton::SetSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CQVButton::SetFonts(const QFont& caption, const QFont& subText)
{
    m_captionFont = caption;
    m_subTextFont = subText;
    update();
}

int CQVButton::CurrentFrame() const
{
    return ButtonFrame(isEnabled(), m_selected, m_pressed, m_hover);
}

QString CQVButton::Caption() const
{
    const QString key = text();
    // An empty key skips the lookup. The key itself is the fallback when the language file has no
    // entry.
    return key.isEmpty() ? key : GetLangString(QStringLiteral("Button"), key, key);
}

QSize CQVButton::sizeHint() const
{
    // Before any strip is set, the frame size is empty and 36 x 30 is used.
    return m_frameSize.isEmpty() ? QSize(36, 30) : m_frameSize;
}

void CQVButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_strip.isNull())
        p.drawImage(rect(), m_strip, StripFrame(m_strip.size(), kFrames, CurrentFrame()));

    const QString caption = Caption();
    if (!caption.isEmpty()) {
        p.setFont(m_captionFont);
        p.setPen(isEnabled() ? kCaptionColour : kDisabledCaptionColour);
        // CaptionAnchor takes m_pressed, so the caption's anchor can depend on the pressed state.
        const QPoint at = CaptionAnchor(size(), p.fontMetrics().height(), m_pressed);
        TextOutAligned(p, at.x(), at.y(), TA_CENTER | TA_BOTTOM, caption);
    }
    if (!m_subText.isEmpty()) {
        p.setFont(m_subTextFont);
        p.setPen(isEnabled() ? kSubTextColour : kDisabledSubTextColour);
        TextOutAligned(p, kSubTextAnchor.x(), kSubTextAnchor.y(), TA_CENTER | TA_BOTTOM, m_subText);
    }
}

void CQVButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    // The base handler runs after the flag is set, so pressed, released and clicked signals still
    // fire.
    QAbstractButton::mousePressEvent(event);
}

void CQVButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CQVButton::enterEvent(QEnterEvent* event)
{
    // A disabled window gets no mouse moves, so it does not start to hover.
    if (isEnabled()) {
        m_hover = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CQVButton::leaveEvent(QEvent* event)
{
    // Hover is cleared even for a disabled button; it can only have been set while enabled.
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CQVButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled under a held mouse button does not see the release.
        if (!isEnabled())
            m_pressed = false;
        update();
    }
    QAbstractButton::changeEvent(event);
}
