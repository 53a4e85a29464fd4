#pragma once
// The paper page inside the print preview: it clears itself white and has the preview draw
// the whole page on its painter at every paint, so an uncovered part shows the page again.

#include <QWidget>
#include <functional>

class CPrintPage : public QWidget {
    Q_OBJECT
public:
    using Draw = std::function<void(QPainter& painter, QSize size)>;
    CPrintPage(Draw draw, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Draw m_draw;
};
