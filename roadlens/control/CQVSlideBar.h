#pragma once
// Small horizontal slider drawn from a track image and a thumb image (the master volume of
// the search panel). A press moves the thumb under the pointer (or grabs it where it is), a
// drag follows the pointer. The parent is told with the bar's address and the position:
// WM_USER_SLIDE_PRESS (sent) after a press, WM_USER_SLIDE_MOVE (posted) each time the thumb
// reaches another pixel column, WM_USER_SLIDE_END (sent) on release. No keyboard handling.
//
// Range, track geometry, margins and colour are plain members the owner sets after creation;
// the owner also loads both images.

#include "SlideBarScale.h"
#include "platform/MessageWindow.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class CQVSlideBar : public QWidget {
    Q_OBJECT
public:
    explicit CQVSlideBar(QWidget* parent = nullptr);

    // The track (bitmap 132) and the thumb (bitmap 133) from the program's bitmaps.
    void LoadBackBitmap();
    void LoadThumbBitmap();

    // Clamped into [minimum, maximum]; repaints only when the value changes.
    void SetPos(int value);
    int GetPos() const { return m_position; }

    // Who is told: by default the parent, when it is a message window.
    void SetNotifyWindow(platform::HWND target) { m_target = target; }

    // Thumb centre of the current position, in client pixels.
    int ThumbCentre() const { return Scale().ThumbCentre(m_position); }
    bool IsDragging() const { return m_dragging; }
    QSize ThumbSize() const { return m_thumb.size(); }

    int minimum = 0;
    int maximum = 0;
    int trackX = 0;
    int trackY = 0;
    int trackWidth = 0;   // the track is drawn this size, and the thumb travels in it
    int trackHeight = 0;
    int leftMargin = 0;   // inset of the thumb's travel inside the track
    int rightMargin = 0;
    QColor backgroundColour{255, 255, 255};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SlideBarScale Scale() const;
    void MoveThumbTo(int pointerX);
    platform::HWND Target() const;

    int m_position = 0;
    bool m_dragging = false;
    int m_grabOffset = 0;
    QImage m_track;  // colour key made transparent
    QImage m_thumb;
    platform::HWND m_target = 0;
};
