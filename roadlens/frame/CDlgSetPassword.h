#pragma once
// Sets, changes or removes the viewer password. With a password set, the old one must be given
// first; leaving both new fields empty then removes it. A new password is a number from 1000
// to 9999, given twice. Every wrong entry leaves the dialog open with the offending field
// empty and focused. Only the settings' hash of the password is stored.

#include "CViewerDialog.h"

class CInfoSetting;
struct LangKey;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSetPassword : public CViewerDialog {
    Q_OBJECT
public:
    CDlgSetPassword(CInfoSetting& settings, QWidget* parent = nullptr);

    QLineEdit* OldField() const { return m_old; }
    QLineEdit* NewField() const { return m_new; }
    QLineEdit* ConfirmField() const { return m_confirm; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Captions, field limits and, without a password, the old field hidden.
    void OnActivate();
    void Reject(QLineEdit* field, const LangKey& message);
    void Store(int password);

    CInfoSetting& m_settings;
    bool m_noOldPassword = false;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_newLabel = nullptr;
    QLabel* m_oldLabel = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_hint = nullptr;
};
