/*
 * Builds the motion-grid editor: the base dialog takes the channel and grid text, then a
 * CQVMotionRgn grid that draws from the given picture source is installed as its grid.
 */
#include "CDlgMotionSetting.h"

#include "CQVMotionRgn.h"

CDlgMotionSetting::CDlgMotionSetting(int channel, const QString& gridText, const IPanePictureSource* pictures,
                                     QWidget* parent)
    : CDlgMotionSettingBase(channel, gridText, parent)
{
    setObjectName(QStringLiteral("CDlgMotionSetting"));
    auto* grid = new CQVMotionRgn(this);
    grid->SetPictureSource(pictures);
    SetGrid(grid);
}
