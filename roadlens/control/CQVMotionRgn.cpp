/*
 * Gives the motion-grid base its cell pattern, the channel's current pane picture as background
 * (black without a source), and the hand cursor over cells.
 */
#include "CQVMotionRgn.h"

#include "ControlSupport.h"
#include "roadlens/app/ResourceBitmap.h"

namespace {

constexpr int kMotionPatternBitmap = 188;

} // namespace

CQVMotionRgn::CQVMotionRgn(QWidget* parent)
    : CMotionRgnBase(ColourKeyed(LoadResourceBitmap(kMotionPatternBitmap)), parent)
{
}

QImage CQVMotionRgn::Background() const
{
    return m_source ? m_source->Picture(channel) : QImage();
}

void CQVMotionRgn::OnButtonOverCell()
{
    setCursor(HandCursor());
}
