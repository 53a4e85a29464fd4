#pragma once
// The frame shared by the recording list panel and the event list window: a caption-less tool
// window with a dark 28-pixel title strip, dragged by a left-button move anywhere in it and
// resized from 5-pixel bands at its top and bottom; never shorter than 480 pixels.

#include <QWidget>

class CListToolWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 480;
    static constexpr int kBand = 5;
    static constexpr int kStripHeight = 28;

    // 5 in the top band (the first 5 rows, 5 pixels in from the left and right edges), 6 in the
    // bottom band (the last 5 rows, same insets), 0 elsewhere.
    static int HitTestEdge(const QRect& client, const QPoint& point);

protected:
    explicit CListToolWindow(QWidget* parent);

    // Background, title strip and its two lines; derived windows draw their title on top.
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawTitle(class QPainter&) {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
