#pragma once
// The privacy editor: a camera's current picture under a 32 x 32 grid. The left button marks
// the cells it presses, releases or drags over, the right button unmarks them; marked cells
// show an orange chequer through which the picture stays visible.
//
// The owner points `mask` at the camera's mask, sets `camera` and repaints; it reads the
// mask back itself. Nothing is sent to the parent. The mask keeps the picture's own columns:
// over a mirrored picture grid column c edits mask column 31 - c.

#include "IPanePictureSource.h"
#include "roadlens/app/QV_PrivacyMask.h"

#include <QImage>
#include <QWidget>

class CQVPrivateRgn : public QWidget {
    Q_OBJECT
public:
    explicit CQVPrivateRgn(QWidget* parent = nullptr);

    // Where the background comes from (not owned); without one, or for a camera it does not
    // know, the background is black.
    void SetPictureSource(const IPanePictureSource* source) { m_source = source; }

    // Unmarks every cell and repaints.
    void ClearAll();

    QV_PrivacyMask* mask = nullptr;
    int camera = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Marks or unmarks the cell under the point; repaints it when it changes.
    void SetCellAt(QPoint point, bool masked);
    bool Mirrored() const { return m_source && m_source->IsMirrored(camera); }

    const IPanePictureSource* m_source = nullptr;
    QImage m_pattern;  // colour key made transparent
};
