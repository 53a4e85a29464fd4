#pragma once
// The Record page: camera settings with the recording-time calculator, the recording mode with
// the pre- and post-event lists and the normal/event share, overwrite, parking mode, audio and
// the driving log, mirrored from the Record page model.

#include "CSettingsPage.h"

class CRecordPageModel;
class QSlider;

class CDlgSetHWRec : public CSettingsPage {
    Q_OBJECT
public:
    // `vendor` (0, 11 or 22) places the audio box.
    CDlgSetHWRec(CRecordPageModel& model, int vendor, QWidget* parent = nullptr);

protected:
    void AfterRefresh() override;

private:
    CRecordPageModel& m_model;
    QSlider* m_ratio;
};
