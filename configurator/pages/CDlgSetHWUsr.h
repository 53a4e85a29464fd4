#pragma once
// The e-mail alert receivers page: five receivers shown one at a time (address, SMS number,
// password, daily report, allowed requests and which events reach them by which way), with
// the checks of the address and the password. Shown only for a service the Connectivity
// page's list does not offer.

#include "CSettingsPage.h"

class CMailUsersPageModel;

class CDlgSetHWUsr : public CSettingsPage {
    Q_OBJECT
public:
    // `host` (may be null) gives the closing flag and shows the checks' messages.
    CDlgSetHWUsr(CMailUsersPageModel& model, IPageHost* host, QWidget* parent = nullptr);

    // Shows receiver `index` and makes it the current one; keeps the controls in receiver `index`.
    void ShowUser(int index);
    void StoreUser(int index);
    // The user list's selection changed: the shown receiver is kept, the chosen one shown.
    void OnUserSelChange();
    QString OnPasswordKillFocus(bool closing);
    QString OnEmailKillFocus(bool closing);

private:
    // Every control, unplaced; then their places.
    void CreateControls();
    void LayoutControls();

    CMailUsersPageModel& m_model;
};
