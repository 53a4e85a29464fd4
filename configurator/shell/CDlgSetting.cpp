/*
 * Runs the program settings dialog: a language list, OK, Cancel, and a button that writes the
 * current pages as the per-user default configuration. OK stores the chosen language. When that
 * differs from the language in effect, it starts a new instance of the program and closes the main
 * dialog. Saving the default writes through the main dialog's core and then refreshes its pages.
 * Every message and question goes through the main dialog's overridable prompts.
 */
#include "CDlgSetting.h"

#include "CConfiguratorApp.h"
#include "CConfiguratorDlg.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgSetting::CDlgSetting(CConfiguratorDlg& main)
    : QDialog(&main),
      m_main(main),
      m_language(new QComboBox(this)),
      m_saveDefault(new QPushButton(GetLangString(LangKey{"GUI", "SAVEDEFAULTSETTING"}), this)),
      m_factoryDefault(new QPushButton(GetLangString(LangKey{"GUI", "RESETFACTORYSETTING"}), this))
{
    setWindowTitle(GetLangString(LangKey{"GUI", "SETTINGS"}));
    // Only the languages whose file is there, the one in effect selected (English for a stored
    // one whose file is gone).
    const QString folder = main.App().ProgramFolder();
    // Each item's data is the language index the application stores; index 0 is shown as English,
    // any other as Korean.
    for (int index : OfferedLanguages(folder, LangTable::Configurator))
        m_language->addItem(GetLangString(index == 0 ? LangKey{"GUI", "ENGLISH"} : LangKey{"GUI", "KOREAN"}), index);
    // When the language in effect is not among the items, findData yields -1 and the list shows no
    // selection.
    m_language->setCurrentIndex(
        m_language->findData(LanguageInEffect(folder, main.App().LanguageIndex(), LangTable::Configurator)));
    m_factoryDefault->hide();
    // Leaves Enter to OK, the default button, rather than this one.
    m_saveDefault->setAutoDefault(false);

    auto* ok = new QPushButton(GetLangString(LangKey{"GUI", "OK"}), this);
    auto* cancel = new QPushButton(GetLangString(LangKey{"GUI", "CANCEL"}), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgSetting::OnOkButton);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveDefault, &QPushButton::clicked, this, &CDlgSetting::OnSaveDefault);
    connect(m_factoryDefault, &QPushButton::clicked, this, &CDlgSetting::OnFactoryDefault);

    auto* form = new QFormLayout;
    form->addRow(GetLangString(LangKey{"GUI", "LANGUAGE"}), m_language);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveDefault);
    buttons->addWidget(m_factoryDefault);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void CDlgSetting::OnOkButton()
{
    CConfiguratorApp& app = m_main.App();
    // What shows now: choosing it again needs no restart.
    const int old = LanguageInEffect(app.ProgramFolder(), app.LanguageIndex(), LangTable::Configurator);
    // An empty selection is stored as -1.
    const int chosen = m_language->currentIndex() < 0 ? -1 : m_language->currentData().toInt();
    app.SetLanguage(chosen);
    app.SaveLanguage();
    accept();
    // Choosing the language already in effect ends here, with it stored and no restart.
    if (chosen == old && m_restart == 0)
        return;
    m_restart = 0;
    m_main.ShowText(GetLangString(LangKey{"Message", "RESTARTPROGRAM"}));
    // This instance ends only once the new one runs.
    QString error;
    // When the new instance cannot start, the reason is shown and this instance stays open.
    if (!m_main.StartDetached(QCoreApplication::applicationFilePath(), {}, &error)) {
        m_main.ShowText(GetLangString(LangKey{"Message", "RESTARTFAIL"}) + QStringLiteral("\n") + error);
        return;
    }
    m_main.accept();
}

void CDlgSetting::OnSaveDefault()
{
    const QString folder = m_main.App().UserFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("config/setting.ini"));
    // Without a user folder, or when the config folder cannot be created, no write is tried and
    // the failure message follows.
    const bool made = !folder.isEmpty() && QDir().mkpath(QDir(folder).filePath(QStringLiteral("config")));
    m_main.ShowText(path);
    // The target path is shown before the question; only Yes goes on, while No and Cancel leave
    // everything as it was.
    if (m_main.Ask(GetLangString(LangKey{"GUI", "DRCONFIG"}), GetLangString(LangKey{"Message", "SAVEDEFAULTSETTING"}),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    CConfiguratorCore& core = m_main.Core();
    QString failure;
    CConfigSaveSet::Outcome outcome = CConfigSaveSet::Outcome::NothingChanged;
    const bool written = made && core.WriteAll(path, false, &failure, &outcome);
    // The pages are refreshed whether or not the write succeeded.
    m_main.RefreshPages();
    if (!written) {
        // When no write was tried, outcome stays NothingChanged and failure stays empty, so the
        // text is whatever FailureMessage picks for that outcome with the given fallback.
        const LangKey message = CConfiguratorCore::FailureMessage(outcome, LangKey{"Message", "SAVEDEFAULTFAIL"});
        m_main.ShowText(WithDetail(GetLangString(message), failure));
        return;
    }
    m_main.App().SaveSelfAdj(core.device.selfAdjust.checked ? 1 : 0);
}
