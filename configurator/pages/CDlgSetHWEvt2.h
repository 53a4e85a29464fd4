#pragma once
// The Event page: what the G-sensor, the record button, two over-speed limits and two alarm
// inputs trigger, and the alarm output's title, mirrored from the Event page model.

#include "CSettingsPage.h"

class CEventPageModel;

class CDlgSetHWEvt2 : public CSettingsPage {
    Q_OBJECT
public:
    CDlgSetHWEvt2(CEventPageModel& model, QWidget* parent = nullptr);
};
