#pragma once
// The motion-grid editor in Roadlens: the common editor over the picture of the channel's
// video pane, without an image choice. Nothing in Roadlens opens it; an opener hands
// in the channel (0-based) and grid text and reads GridText() after OK.

#include "common/CDlgMotionSettingBase.h"

class IPanePictureSource;

class CDlgMotionSetting : public CDlgMotionSettingBase {
    Q_OBJECT
public:
    // `pictures` may be null: the grid is then black.
    CDlgMotionSetting(int channel, const QString& gridText, const IPanePictureSource* pictures,
                      QWidget* parent = nullptr);
};
