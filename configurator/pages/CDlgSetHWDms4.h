#pragma once
// The DMS4 page: the server address and access key, what the recorder uploads, what an event
// upload carries and which sources trigger one, mirrored from the DMS4 page model.

#include "CSettingsPage.h"

class CDms4PageModel;

class CDlgSetHWDms4 : public CSettingsPage {
    Q_OBJECT
public:
    CDlgSetHWDms4(CDms4PageModel& model, QWidget* parent = nullptr);
};
