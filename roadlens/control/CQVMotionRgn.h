#pragma once
// The motion-grid editor's grid in Roadlens: its background is the picture the channel's
// video pane shows now, stretched over the grid, or black; marked cells show bitmap 188; the
// hand cursor is set when a button goes down or up over a cell.

#include "IPanePictureSource.h"
#include "common/CMotionRgnBase.h"

class CQVMotionRgn : public CMotionRgnBase {
    Q_OBJECT
public:
    explicit CQVMotionRgn(QWidget* parent = nullptr);

    // Where the background comes from (not owned); without one the background is black.
    void SetPictureSource(const IPanePictureSource* source) { m_source = source; }

protected:
    QImage Background() const override;
    void OnButtonOverCell() override;

private:
    const IPanePictureSource* m_source = nullptr;
};
