#pragma once
// The Connectivity page: the modem with its dial string, access point, account and message
// centre, and the service that chooses the extra tabs, mirrored from the Connectivity model.

#include "CSettingsPage.h"

class CConnectivityPageModel;

class CDlgSetHWNet : public CSettingsPage {
    Q_OBJECT
public:
    // `host` (may be null) shows the box of a refused field.
    CDlgSetHWNet(CConnectivityPageModel& model, IPageHost* host = nullptr, QWidget* parent = nullptr);

    // For tests: offers service `value` (1 or 2, which the list never offers) and chooses it
    // as a user would, so that its tabs and pages appear.
    void ChooseServiceForTest(int value);

private:
    CConnectivityPageModel& m_model;
};
