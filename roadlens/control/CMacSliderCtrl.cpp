/*
 * Paints and drives a horizontal QSlider that jumps to the pointer. Presses and drags turn an x
 * coordinate into a position through MacSliderGeometry, set the value, repaint and post a bare
 * message to the notify window, which then reads value() itself. Holding the thumb (sliderDown)
 * darkens its shades when painting and is required for the position tool tip. Navigation keys go
 * through QSlider's own handling before their message is posted.
 */
#include "CMacSliderCtrl.h"

#include "ControlSupport.h"
#include "MacSliderGeometry.h"
#include "platform/UserMessages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const QColor kBackground(100, 100, 110);
const QColor kChannel(40, 40, 50);
const QColor kThumbOutline(0, 0, 0);

// Top and left edges in one colour, bottom and right in the other.
void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

CMacSliderCtrl::CMacSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_shades = SliderShades::FromFace(palette().color(QPalette::Button));
}

void CMacSliderCtrl::SetFaceColour(const QColor& face)
{
    m_shades = SliderShades::FromFace(face);
    repaint();
}

QRect CMacSliderCtrl::ChannelRect() const
{
    return MacSliderGeometry::Channel(size());
}

QRect CMacSliderCtrl::ThumbRect() const
{
    return MacSliderGeometry::Thumb(size(), minimum(), maximum(), value());
}

void CMacSliderCtrl::Post(platform::UINT msg) const
{
    // A zero m_target lets NotifyTarget fall back to the default receiver.
    platform::PostMessage(NotifyTarget(this, m_target), msg, 0, 0);
}

bool CMacSliderCtrl::SetFromPointer(int x)
{
    int position = 0;
    // A pointer that PositionAt rejects leaves the value alone, and the caller then posts nothing.
    if (!MacSliderGeometry::PositionAt(x, ChannelRect(), minimum(), maximum(), &position))
        return false;
    setValue(position);  // clamped to the range
    repaint();
    return true;
}

void CMacSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are swallowed, so QSlider's own click handling never runs for them.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The slider is marked down before the value moves, so the repaint already uses the darker
    // thumb and ShowPositionTip finds the slider held. The tip appears even when the jump is
    // rejected.
    setSliderDown(true);
    if (SetFromPointer(event->position().toPoint().x()))
        Post(platform::WM_USER_SLIDER_JUMP);
    ShowPositionTip();
    event->accept();
}

void CMacSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Posted on every move with the button held, also when the position stays.
    if ((event->buttons() & Qt::LeftButton) && SetFromPointer(event->position().toPoint().x())) {
        Post(platform::WM_USER_SLIDER_DRAG);
        ShowPositionTip();
    }
    event->accept();
}

void CMacSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // setSliderDown(false) is what emits sliderReleased(). A release without a preceding left
    // press does nothing.
    if (event->button() == Qt::LeftButton && isSliderDown()) {
        setSliderDown(false);
        if (m_positionTip)
            QToolTip::hideText();
        update();
    }
    event->accept();
}

void CMacSliderCtrl::ShowPositionTip()
{
    if (!m_positionTip || !isSliderDown())
        return;
    const QRect thumb = ThumbRect();
    // The tip is centred on the thumb, 4 px above its top edge.
    QToolTip::showText(mapToGlobal(QPoint(thumb.center().x(), thumb.top() - 4)), QString::number(value()), this);
}

void CMacSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    // Accepting the key keeps it from reaching the parent as well as from QSlider.
    if (!IsNavigationKey(event->key())) {
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
    // This is posted even when QSlider did not move, e.g. Home at the minimum.
    Post(platform::WM_USER_SLIDER_KEY);
}

void CMacSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const QRect channel = ChannelRect();
    // The channel is filled one pixel taller than its geometry rectangle.
    p.fillRect(channel.adjusted(0, 0, 0, 1), kChannel);

    // A held thumb is one shade darker.
    const SliderShades s = isSliderDown() ? SliderShades::FromFace(SliderShades::Darken(m_shades.face)) : m_shades;
    const QRect item = ThumbRect();
    // For a thumb of w x h, widened is (w+2) x (h+1) and inset is w x (h-1). A 9 x 14 thumb gives
    // a 9 x 13 inset, which is taller than wide, so it gets a plain fill with no rounded outline.
    const QRect widened = item.adjusted(-1, 0, 1, 1);
    const QRect inset = widened.adjusted(1, 1, -1, -1);
    if (inset.height() > inset.width()) {
        p.fillRect(inset, s.face);
    } else {
        p.setPen(kThumbOutline);
        p.setBrush(s.face);
        // The half-pixel shrink puts the 1-px pen on pixel centres inside widened.
        p.drawRoundedRect(QRectF(widened).adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
    }
    Draw3dRect(p, inset, s.lighter, s.darker);
    // The corner pixels are set after the bevel so they override it: lightest top left, darkest
    // bottom right, face on the other two.
    p.fillRect(QRect(inset.topLeft(), QSize(1, 1)), s.lightest);
    p.fillRect(QRect(inset.topRight(), QSize(1, 1)), s.face);
    p.fillRect(QRect(inset.bottomRight(), QSize(1, 1)), s.darkest);
    p.fillRect(QRect(inset.bottomLeft(), QSize(1, 1)), s.face);
}
