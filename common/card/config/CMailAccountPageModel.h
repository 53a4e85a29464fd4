#pragma once
// The e-mail alert account page's model: the account's address, name and password, the secure
// connection, the outgoing server with its authentication, the incoming server, the
// administrator password and the mailbox check interval, with the checks of the address and
// the administrator password. Nothing loads it and nothing of it reaches a file. Qt Core only;
// everything runs on the user-interface thread.

#include "PageControls.h"

class CMailAccountPageModel {
public:
    static constexpr int kTextLimit = 64;
    static constexpr int kAdminPasswordLimit = 6;

    CMailAccountPageModel();

    // Focus-loss checks: on failure the field is emptied and the message to show is returned
    // (empty when the text passes). The address check does nothing while `closing`; the
    // administrator password is checked even then.
    QString OnEmailKillFocus(bool closing);
    QString OnAdminPasswordKillFocus();

    ConfigCheck enable; // never placed
    ConfigField email, account, password, smtpServer, pop3Server, adminPassword;
    ConfigList secure, smtpAuth, checkInterval;
};
