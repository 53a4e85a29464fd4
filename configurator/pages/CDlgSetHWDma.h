#pragma once
// The e-mail alert account page: the account's address, name and password, secure connection,
// outgoing server with its authentication, incoming server, administrator password and mailbox
// check interval, with the checks of the address and the administrator password. Shown only for
// a service the Connectivity page's list does not offer.

#include "CSettingsPage.h"

class CMailAccountPageModel;

class CDlgSetHWDma : public CSettingsPage {
    Q_OBJECT
public:
    // `host` (may be null) gives the closing flag and shows the checks' messages.
    CDlgSetHWDma(CMailAccountPageModel& model, IPageHost* host, QWidget* parent = nullptr);

    // The focus-loss checks of the address and the administrator password fields.
    QString OnEmailKillFocus(bool closing);
    QString OnAdminPasswordKillFocus(bool closing);
    // The "ENABLE" box (never placed): only its state is read.
    void OnEnableClicked();

private:
    // Every control, unplaced; then their places.
    void CreateControls();
    void LayoutControls();

    CMailAccountPageModel& m_model;
};
