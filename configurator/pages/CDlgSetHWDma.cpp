/*
 * Builds the e-mail alert account page in two passes. CreateControls makes every control bound to
 * CMailAccountPageModel with an empty rectangle and records a place for most of them through
 * Place. LayoutControls then applies every recorded place at once, and Refresh fills the controls
 * from the model. The address field and the administrator password field are checked when they
 * lose focus; their handlers return the model's message text for the host to show.
 */
#include "CDlgSetHWDma.h"

#include "CQVEdit.h"
#include "common/card/config/CMailAccountPageModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CDlgSetHWDma::CDlgSetHWDma(CMailAccountPageModel& model, IPageHost* host, QWidget* parent)
    : CSettingsPage(nullptr, parent), m_model(model)
{
    SetHost(host);
    // Controls must exist before LayoutControls places them and before Refresh fills them.
    CreateControls();
    LayoutControls();
    Refresh();
}

void CDlgSetHWDma::CreateControls()
{
    using M = CMailAccountPageModel;
    M& m = m_model;
    Group(Caption("DMADMAIL"), {});
    // The DMADMAIL group gets no place, so it never takes a position; the user-info group is
    // placed instead.
    Place(Group(Caption("DMAUSERINFO"), {}), {15, 15, 560, 300});
    Check(Caption("ENABLE"), {}, &m.enable, [this] { OnEnableClicked(); });
    const char* labels[9] = {"DMAEMAIL",      "DMAID",          "DMAPASSWD",
                             "DMAUSESSL",     "DMASMTPSERVER",  "DMASMTPUSEAUTH",
                             "DMAPOP3SERVER", "DMAADMINPASSWD", "DMAPOP3CHECKINTERVAL"};
    for (int i = 0; i < 9; ++i)
        Place(Label(Caption(labels[i]), {}), {30, 40 + 30 * i, 165, 21});
    Place(Label(QStringLiteral("(100000~999999)"), {}), {320, 250, 110, 21});

    CQVEdit* email = Edit({}, &m.email, 8, M::kTextLimit);
    Place(email, {200, 38, 250, 21});
    Place(Edit({}, &m.account, 8, M::kTextLimit), {200, 68, 250, 21});
    QLineEdit* password = Field({}, &m.password, M::kTextLimit);
    // Password echo keeps the typed characters off the screen; the administrator password field
    // below does the same.
    password->setEchoMode(QLineEdit::Password);
    Place(password, {200, 98, 250, 21});
    Place(Combo({}, &m.secure), {200, 126, 110, 21});
    Place(Edit({}, &m.smtpServer, 5, M::kTextLimit), {200, 158, 250, 21});
    Place(Combo({}, &m.smtpAuth), {200, 186, 110, 21});
    Place(Edit({}, &m.pop3Server, 5, M::kTextLimit), {200, 218, 250, 21});
    QLineEdit* admin = Field({}, &m.adminPassword, M::kAdminPasswordLimit, true);
    admin->setEchoMode(QLineEdit::Password);
    admin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Place(admin, {200, 248, 110, 21});
    Place(Combo({}, &m.checkInterval), {200, 276, 250, 21});

    // The address check receives the closing flag, while the administrator password handler
    // ignores it.
    CheckOnFocusLoss(email, [this](bool closing) { return OnEmailKillFocus(closing); });
    CheckOnFocusLoss(admin, [this](bool closing) { return OnAdminPasswordKillFocus(closing); });
}

void CDlgSetHWDma::LayoutControls()
{
    PlaceAll();
}

QString CDlgSetHWDma::OnEmailKillFocus(bool closing)
{
    // The model produces the message text; the page only forwards it.
    return m_model.OnEmailKillFocus(closing);
}

QString CDlgSetHWDma::OnAdminPasswordKillFocus(bool)
{
    return m_model.OnAdminPasswordKillFocus(); // checked even while the main dialog closes
}

void CDlgSetHWDma::OnEnableClicked()
{
    // The box has no effect: its state is kept by the model and read by nothing.
}
