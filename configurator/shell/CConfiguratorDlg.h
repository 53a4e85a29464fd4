#pragma once
// The configuration tool's main dialog: the settings pages behind a tab control, and the
// commands Open, Save, Settings, About, Init SD and Eject. The configuration core does the loading and
// saving; this dialog is its host (target chooser, password prompt, questions, messages, service
// tabs). The prompts it runs go through a few virtual calls, which a test replaces.

#include "CDlgOpenHDD.h"
#include "common/card/config/CConfiguratorCore.h"
#include "common/card/config/IConfiguratorHost.h"
#include "configurator/pages/IPageHost.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <memory>
#include <vector>

class CConfiguratorApp;
class CDlgSetHWEvt;
namespace sdcard {
class ICardAccess;
class IFormatSystem;
}
class CDlgSelectMedia;
class QFileDialog;
class CDlgWelcome;
class ITimeZoneSource;
class QPushButton;
class QStackedWidget;
class QTabBar;

class CConfiguratorDlg : public QDialog, public IConfiguratorHost, public IPageHost {
    Q_OBJECT
public:
    CConfiguratorDlg(CConfiguratorApp& app, const platform::IVolumeInfo& volumes, const ITimeZoneSource& zones,
                     QWidget* parent = nullptr);
    ~CConfiguratorDlg() override;

    // Builds the pages behind the welcome pane and loads the default configuration.
    void InitDialog();

    // Open: the file dialog, then the chosen configuration read on a thread of its own (a box
    // with Cancel when it takes long) and shown.
    void OnOpen();
    // Tests: called on the thread of each read or write of the card (Open's, Save's) before it
    // starts, as a slow card would hold it.
    std::function<void()> holdCardRead;
    void OnSave();
    void OnSettings();
    void OnAbout();
    void OnEjectSD();
    // Prepares a card for the recorder: choice, backup, format, folders, restore, copies.
    void OnInitSD();
    // Puts the default configuration (setting.ini, and selfadj.ini where it has one) on the
    // card; the per-user default, or the copy installed with the program while that is missing.
    // Appends what could not be copied to `failed`.
    bool CopyDefaultConfig(sdcard::ICardAccess& card, QStringList& failed);
    // What formats cards; set by the application object (a fake in tests). Without one no
    // card can be formatted.
    void SetFormatSystem(sdcard::IFormatSystem* system) { m_formatSystem = system; }
    sdcard::IFormatSystem* FormatSystem() const { return m_formatSystem; }
    void OnTabSelChange(int tab);
    // Asks the system to eject the removable drive that holds `root`; shows the outcome.
    void EjectMedia(const QString& root);

    // IConfiguratorHost
    QString ChooseTarget() override;
    std::optional<platform::MountInfo> ChosenCard() const override;
    std::optional<platform::VolumeIdentity> ChosenVolume() const override;
    bool AskPassword(int expected) override;
    bool AskOverwrite() override;
    bool AskOverwrite(const LangKey& question, const QString& detail) override;
    // On a thread of its own (CCardRead): a box after a moment, with Cancel for a read.
    bool RunOnCard(const std::function<void()>& job, bool writing) override;
    void ShowMessage(const LangKey& key) override;
    void ShowMessage(const LangKey& key, const QString& detail) override;
    void SetServiceTabs(const QList<LangKey>& tabs) override;

    // IPageHost
    bool IsClosing() const override { return m_closing != 0; }
    void ShowPageMessage(const QString& text) override { ShowText(text); }
    void ShowPageOf(QWidget* page) override;

    // A message box with an OK button and the program's name as caption.
    virtual void ShowText(const QString& text);
    // The message box ShowText and Ask show, as wide as its caption in the title bar.
    static std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& caption,
                                                       const QString& text, QMessageBox::StandardButtons buttons,
                                                       QWidget* parent = nullptr);
    // A question; returns the button pressed. Enter presses `defaultButton` (none: the box's
    // own choice).
    virtual QMessageBox::StandardButton Ask(const QString& caption, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // Runs a dialog modally.
    virtual int RunModal(QDialog& dialog);
    // The file dialog of Open: the chosen setting.ini, or empty.
    virtual QString AskOpenFile();
    // That dialog, set up: its filter shows "setting.ini" and takes the name in any case.
    static void SetUpOpenDialog(QFileDialog& dialog);
    // Starts a program detached; false with the reason when it did not start.
    virtual bool StartDetached(const QString& program, const QStringList& args, QString* error);
    // The folder browser in removable-drive mode: the chosen card folder, or empty.
    virtual QString AskCardFolder(const QString& title);

    CConfiguratorApp& App() const { return m_app; }
    CConfiguratorCore& Core() { return *m_core; }
    CDlgSelectMedia& SelectMedia() const { return *m_selectMedia; }
    CDlgWelcome& Welcome() const { return *m_welcome; }
    QTabBar* Tabs() const { return m_tabs; }
    QWidget* CurrentPageWidget() const;
    QWidget* Page(int index) const { return m_pages[index]; }
    // The legacy event page: a member no command shows, made hidden on the first call.
    CDlgSetHWEvt& LegacyEventPage();
    // The motion-grid editor for camera `channel` of the legacy page; OK keeps its grid text.
    void OnMotionGrid(int channel);
    // Shows on every page what its model holds (after a load or a save).
    void RefreshPages();
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* InitSdButton() const { return m_initSd; }
    int ClosingFlag() const { return m_closing; }
    void SetClosingFlag(int flag) { m_closing = flag; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddPage(int index);
    void KeepTabsWhole();

    CConfiguratorApp& m_app;
    const platform::IVolumeInfo& m_volumes;
    QTabBar* m_tabs;
    CDlgWelcome* m_welcome;
    std::unique_ptr<CConfiguratorCore> m_core;
    QStackedWidget* m_stack;
    std::vector<QWidget*> m_pages;
    CDlgSelectMedia* m_selectMedia;
    CDlgOpenHDD m_openHdd;
    CDlgSetHWEvt* m_legacyEvent = nullptr;
    QPushButton* m_open;
    QPushButton* m_settings;
    QPushButton* m_save;
    QPushButton* m_close;
    QPushButton* m_about;
    QPushButton* m_eject;
    QPushButton* m_initSd;
    sdcard::IFormatSystem* m_formatSystem = nullptr;
    int m_closing = 0;
};
