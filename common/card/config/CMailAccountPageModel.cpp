/*
 * Builds the e-mail account page's lists and runs the focus-loss checks of the address and
 * administrator password. A failed check empties the field and returns the localized message.
 */
#include "CMailAccountPageModel.h"

#include "ServicePageChecks.h"
#include "common/core/Language.h"

CMailAccountPageModel::CMailAccountPageModel()
{
    secure.Add(QStringLiteral("SMTP/POP3"), 0);
    secure.Add(QStringLiteral("SMTPS/POP3S"), 1);
    secure.Add(QStringLiteral("SMTP/POP3S"), 2);
    secure.Add(QStringLiteral("SMTPS/POP3"), 3);
    smtpAuth.Add(GetLangString(LangKey{"GUI", "DMANOTUSE"}), 0);
    smtpAuth.Add(GetLangString(LangKey{"GUI", "DMAUSE"}), 1);
    // Item 0 is the localized "check on send" text; items 1 to 60 read "n minute" and carry n as
    // their data, 61 items in all.
    checkInterval.Add(GetLangString(LangKey{"GUI", "DMACHECHSENDMAIL"}), 0);
    const QString minute = GetLangString(LangKey{"GUI", "MINUTE"});
    for (int n = 1; n <= 60; ++n)
        checkInterval.Add(QStringLiteral("%1 %2").arg(n).arg(minute), n);
}

QString CMailAccountPageModel::OnEmailKillFocus(bool closing)
{
    if (closing || IsAlertEmail(email.text))
        return {};
    email.text.clear();
    return GetLangString(LangKey{"Message", "DMAINVALIDEMAIL"});
}

QString CMailAccountPageModel::OnAdminPasswordKillFocus()
{
    if (IsAdminPassword(adminPassword.text))
        return {};
    adminPassword.text.clear();
    return GetLangString(LangKey{"Message", "DMAINVALIDPASSWORD"});
}
