#pragma once
// The Connectivity page: the modem with its dial string, access point, account and message
// centre, and the service that chooses the extra tabs, mirrored from the Connectivity model.

#include "CSettingsPage.h"

class CConnectivityPageModel;

class CDlgSetHWNet : public CSettingsPage {
    Q_OBJECT
public:
    CDlgSetHWNet(CConnectivityPageModel& model, QWidget* parent = nullptr);
};
