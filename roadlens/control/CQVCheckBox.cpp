/*
 * Draws a two-state box from a frame strip, with a translated caption, and toggles it on the left
 * button. SetCheck changes m_checked quietly. A left press flips it, sends the new state to the
 * notify target and only then asks for a repaint. The strip frame depends on both the enabled flag
 * and the state, so a change to either repaints.
 */
#include "CQVCheckBox.h"

#include "ControlSupport.h"
#include "SkinFrames.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/DrawOutlineText.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kCheckedCaption(255, 255, 255);
const QColor kUncheckedCaption(180, 180, 180);

} // namespace

CQVCheckBox::CQVCheckBox(QWidget* parent)
    : QAbstractButton(parent), m_enabledFont(ControlFont(14, true)), m_disabledFont(ControlFont(14, false))
{
}

void CQVCheckBox::SetBitmap(const QImage& strip)
{
    m_strip = strip;
}

void CQVCheckBox::SetFonts(const QFont& enabled, const QFont& disabled)
{
    m_enabledFont = enabled;
    m_disabledFont = disabled;
    update();
}

int CQVCheckBox::CurrentFrame() const
{
    return CheckBoxFrame(isEnabled(), m_checked);
}

QString CQVCheckBox::Caption() const
{
    const QString key = text();
    // An empty text comes back as it is, with no lookup, and paintEvent takes that to mean no
    // caption.
    return key.isEmpty() ? key : GetLangString(QStringLiteral("Button"), key, key);
}

void CQVCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_strip.isNull())
        p.drawImage(rect(), m_strip, StripFrame(m_strip.size(), kFrames, CurrentFrame()));

    const QString caption = Caption();
    if (caption.isEmpty())
        return;
    // The enabled state picks the font and the checked state picks the colour: white when checked,
    // grey when not.
    p.setFont(isEnabled() ? m_enabledFont : m_disabledFont);
    p.setPen(m_checked ? kCheckedCaption : kUncheckedCaption);
    const QPoint at = CaptionAnchor(size(), p.fontMetrics().height());
    TextOutAligned(p, at.x(), at.y(), TA_CENTER | TA_BOTTOM, caption);
}

void CQVCheckBox::SetCheck(bool checked)
{
    m_checked = checked;
    update();
}

void CQVCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_checked = !m_checked;
        // The parent sees the new state before the box shows it.
        platform::SendMessage(NotifyTarget(this, m_target), platform::WM_USER_CHECKBOX_CLICK,
                              reinterpret_cast<platform::WPARAM>(this), m_checked ? 1 : 0);
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void CQVCheckBox::changeEvent(QEvent* event)
{
    // Enabling or disabling changes both the frame and the caption font, so the box must be
    // redrawn.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
