/*
 * Turns mouse presses and drags into a thumb position and reports it to a target window: a press
 * grabs the thumb or jumps it, a move follows the pointer while dragging, and a release ends the
 * drag. Every pixel-to-value mapping goes through a SlideBarScale that Scale builds fresh from the
 * public range and geometry members and the thumb image's width, so changes to those members take
 * effect on the next call. m_position is the only stored value, and painting and every
 * notification read it.
 */
#include "CQVSlideBar.h"

#include "ControlSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/app/ResourceBitmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace {

constexpr int kTrackBitmap = 132;
constexpr int kThumbBitmap = 133;

} // namespace

CQVSlideBar::CQVSlideBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CQVSlideBar::LoadBackBitmap()
{
    // Only the track goes through ColourKeyed; the thumb is drawn exactly as loaded.
    m_track = ColourKeyed(LoadResourceBitmap(kTrackBitmap));
}

void CQVSlideBar::LoadThumbBitmap()
{
    m_thumb = LoadResourceBitmap(kThumbBitmap);
}

void CQVSlideBar::SetPos(int value)
{
    if (value == m_position)
        return;
    m_position = Scale().ClampValue(value);
    update();
}

SlideBarScale CQVSlideBar::Scale() const
{
    SlideBarScale s;
    s.minimum = minimum;
    s.maximum = maximum;
    s.leftMargin = leftMargin;
    s.rightMargin = rightMargin;
    s.trackWidth = trackWidth;
    // The thumb width comes from the loaded image, so before LoadThumbBitmap it is the width of a
    // null image (0).
    s.thumbWidth = m_thumb.width();
    return s;
}

platform::HWND CQVSlideBar::Target() const
{
    return NotifyTarget(this, m_target);
}

void CQVSlideBar::MoveThumbTo(int pointerX)
{
    const SlideBarScale s = Scale();
    // m_grabOffset keeps the pointer at the same distance from the thumb centre as at the press,
    // and the centre is then held inside the travel.
    const int x = s.ClampCentre(pointerX - m_grabOffset);
    // A pointer move that leaves the clamped centre in the same pixel column changes nothing and
    // posts nothing.
    if (x == s.ThumbCentre(m_position))
        return;
    SetPos(s.ValueAt(x));
    // Posted even when rounding leaves the value as it was.
    platform::PostMessage(Target(), platform::WM_USER_SLIDE_MOVE, reinterpret_cast<platform::WPARAM>(this), m_position);
}

void CQVSlideBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Set before MoveThumbTo so that later move events are followed.
    m_dragging = true;
    const int x = event->position().toPoint().x();
    const int centre = ThumbCentre();
    // A press on the thumb grabs it where it is; anywhere else the thumb jumps under the pointer.
    m_grabOffset = std::abs(x - centre) <= Scale().HalfThumb() ? x - centre : 0;
    MoveThumbTo(x);
    // Sent after the jump, so the press carries the new position.
    platform::SendMessage(Target(), platform::WM_USER_SLIDE_PRESS, reinterpret_cast<platform::WPARAM>(this), m_position);
    update();
}

void CQVSlideBar::mouseMoveEvent(QMouseEvent* event)
{
    // A disabled bar ignores moves, and changeEvent also drops the drag when the bar is disabled.
    if (m_dragging && isEnabled())
        MoveThumbTo(event->position().toPoint().x());
}

void CQVSlideBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    platform::SendMessage(Target(), platform::WM_USER_SLIDE_END, reinterpret_cast<platform::WPARAM>(this), m_position);
    update();
}

void CQVSlideBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            m_dragging = false;
        update();
    }
    QWidget::changeEvent(event);
}

void CQVSlideBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // WA_OpaquePaintEvent is set, so the whole rectangle must be filled before the images are
    // drawn.
    p.fillRect(rect(), backgroundColour);
    if (!m_track.isNull())
        p.drawImage(QRect(trackX, trackY, trackWidth, trackHeight), m_track);
    if (!m_thumb.isNull())
        p.drawImage(QPoint(ThumbCentre() - Scale().HalfThumb(), 0), m_thumb);
}
