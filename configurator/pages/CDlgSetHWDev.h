#pragma once
// The Device page: camera title, warning sound, power and power-off delay, e-call thresholds and
// the G-sensor settings, mirrored from the Device page model. The power type moves the power
// and e-call groups.

#include "CSettingsPage.h"

class CDevicePageModel;

class CDlgSetHWDev : public CSettingsPage {
    Q_OBJECT
public:
    // `host` (may be null) gives the e-call fields' range check the closing flag and shows its
    // message.
    CDlgSetHWDev(CDevicePageModel& model, IPageHost* host = nullptr, QWidget* parent = nullptr);

protected:
    void AfterRefresh() override;

private:
    CDevicePageModel& m_model;
    QWidget* m_powerGroup = nullptr;
    QWidget* m_eCallGroup = nullptr;
    struct ECallRow {
        QWidget* label;
        QWidget* field;
        QWidget* unit;
    };
    ECallRow m_eCallRows[3] = {};
};
