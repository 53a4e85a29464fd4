/*
 * Builds the password dialog's three digit-only fields and their labels in a grid, then checks the
 * entries when OK is pressed. Captions and the old field's visibility are set again on every show
 * and every activation, from the current language and from whether the settings hold a password.
 * accept checks the old field, then the new one, then the confirmation, and stops at the first
 * fault through Reject. Only an entry that passes reaches Store, which saves and closes the dialog
 * even when saving failed.
 */
#include "CDlgSetPassword.h"

#include "common/CDlgPassword.h"
#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

QLineEdit* PasswordField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setAlignment(Qt::AlignCenter);
    // The validator lets only digits in, and an empty field passes it; the length limit of 4 is
    // set on activation.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

bool InRange(int number)
{
    // Both bounds are inclusive: 1000 and 9999 pass, while 999 and 10000 do not.
    return number >= 1000 && number <= 9999;
}

} // namespace

CDlgSetPassword::CDlgSetPassword(CInfoSetting& settings, QWidget* parent)
    : CViewerDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CDlgSetPassword"));
    setMinimumWidth(320);
    m_old = PasswordField(this);
    m_new = PasswordField(this);
    m_confirm = PasswordField(this);
    m_newLabel = new QLabel(this);
    m_oldLabel = new QLabel(this);
    m_confirmLabel = new QLabel(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_hint = new QLabel(this);
    connect(m_ok, &QPushButton::clicked, this, &CDlgSetPassword::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgSetPassword::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_hint, 0, 0, 1, 2);
    grid->addWidget(m_oldLabel, 1, 0);
    grid->addWidget(m_old, 1, 1);
    grid->addWidget(m_newLabel, 2, 0);
    grid->addWidget(m_new, 2, 1);
    grid->addWidget(m_confirmLabel, 3, 0);
    grid->addWidget(m_confirm, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    NoDefaultButtons();
}

void CDlgSetPassword::showEvent(QShowEvent* event)
{
    CViewerDialog::showEvent(event);
    OnActivate();
    // Resized after OnActivate, because hiding the old field changes the height the layout needs.
    adjustSize();
}

void CDlgSetPassword::changeEvent(QEvent* event)
{
    CViewerDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OnActivate();
}

void CDlgSetPassword::OnActivate()
{
    for (QLineEdit* field : {m_old, m_new, m_confirm})
        field->setMaxLength(4);
    // Reset on each activation, then set again just below while no password is stored.
    m_noOldPassword = false;
    setWindowTitle(GetLangString("GUI", "VIEWERPASSWORD", "VIEWERPASSWORD"));
    m_hint->setText(GetLangString("GUI", "INPUTPASSWORD", "INPUTPASSWORD"));
    m_oldLabel->setText(GetLangString("GUI", "OLDPASSWORD", "OLDPASSWORD"));
    m_newLabel->setText(GetLangString("GUI", "NEWPASSWORD", "NEWPASSWORD"));
    m_confirmLabel->setText(GetLangString("GUI", "CONFIRMPASSWORD", "CONFIRMPASSWORD"));
    m_ok->setText(GetLangString("GUI", "OK", "OK"));
    m_cancel->setText(GetLangString("GUI", "CANCEL", "CANCEL"));
    if (!m_settings.HasViewerPassword()) {
        m_old->hide();
        m_oldLabel->hide();
        m_noOldPassword = true;
    }
}

void CDlgSetPassword::accept()
{
    // With a password stored, the old one must be in range and match before the new fields are
    // checked.
    if (!m_noOldPassword) {
        const int old = CDlgPassword::ReadNumber(m_old->text());
        if (!InRange(old))
            return Reject(m_old, LangKey{"Message", "INVALIDPASSWORDINPUT"});
        if (!m_settings.CheckViewerPassword(old))
            return Reject(m_old, LangKey{"Message", "INVALIDPASSWORD"});
    }
    // Both new fields empty store 0, which is the removal case.
    if (m_new->text().isEmpty() && m_confirm->text().isEmpty())
        return Store(0);
    const int typed = CDlgPassword::ReadNumber(m_new->text());
    const int confirmed = CDlgPassword::ReadNumber(m_confirm->text());
    if (!InRange(typed))
        return Reject(m_new, LangKey{"Message", "INVALIDPASSWORDINPUT"});
    if (!InRange(confirmed))
        return Reject(m_confirm, LangKey{"Message", "INVALIDPASSWORDINPUT"});
    // For example, 1234 and 1243 are each in range but differ, so the confirmation field is
    // cleared.
    if (typed != confirmed)
        return Reject(m_confirm, LangKey{"Message", "PASSWORDMISMATCH"});
    Store(typed);
}

void CDlgSetPassword::Reject(QLineEdit* field, const LangKey& message)
{
    // The faulty field gets focus and is emptied before the message shows; the dialog stays open.
    field->setFocus();
    field->clear();
    ShowMessage(GetLangString(message));
}

void CDlgSetPassword::Store(int password)
{
    if (!m_settings.SaveViewerPassword(password))
        ShowMessage(GetLangString("Message", "SETTINGSNOTSAVED", "SETTINGSNOTSAVED").arg(m_settings.userFile));
    QDialog::accept();
}
