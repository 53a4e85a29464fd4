#pragma once
// Horizontal slider in the panels' dark scheme with a light bevelled thumb. A press puts the
// thumb straight under the pointer and a drag follows it. The parent is told by posted
// messages without arguments and reads the position itself: WM_USER_SLIDER_JUMP after a
// press, WM_USER_SLIDER_DRAG after every move with the left button held, WM_USER_SLIDER_KEY
// after one of the navigation keys (Page Up, Page Down, End, Home and the arrows) has moved
// the slider. Every other key is swallowed. Letting go of the thumb emits sliderReleased().

#include "SliderShades.h"
#include "platform/MessageWindow.h"

#include <QSlider>

class CMacSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CMacSliderCtrl(QWidget* parent = nullptr);

    // The thumb's base colour; the shades follow and the slider repaints at once.
    void SetFaceColour(const QColor& face);
    const SliderShades& Shades() const { return m_shades; }

    // While the thumb is held, a tool tip above it shows the position.
    void SetPositionTip(bool on) { m_positionTip = on; }
    bool PositionTip() const { return m_positionTip; }

    // Who is told: by default the parent, when it is a message window.
    void SetNotifyWindow(platform::HWND target) { m_target = target; }

    QRect ChannelRect() const;
    QRect ThumbRect() const;

    QSize sizeHint() const override { return {200, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool SetFromPointer(int x);
    void Post(platform::UINT msg) const;
    void ShowPositionTip();

    SliderShades m_shades;
    platform::HWND m_target = 0;
    bool m_positionTip = false;
};
