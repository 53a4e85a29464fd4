/*
 * The tool's main window: a tab bar over a stack of settings pages, with a row of buttons below.
 * CConfiguratorCore holds the settings and is given this dialog as its host, so it reaches back
 * for messages, questions, modal boxes and card jobs. The application object builds the dialog,
 * shows it, calls InitDialog and then runs exec, in that order. InitDialog fills the tabs and
 * pages while the welcome pane counts steps, then starts the core. Card reads and writes go
 * through CCardRead, so the window keeps painting while a card answers. m_closing is set by a
 * close of the window or a left press on the hidden Close button, and it is cleared by Open, About
 * and card init.
 */
#include "CConfiguratorDlg.h"

#include "CAboutDlg.h"
#include "CCardRead.h"
#include "CConfiguratorApp.h"
#include "CDlgSelectMedia.h"
#include "CDlgSetting.h"
#include "CDlgWelcome.h"
#include "CWndWelcomePane.h"
#include "common/cardprep/CCardInitFlow.h"
#include "common/CDlgFormatSD.h"
#include "common/CDlgPassword.h"
#include "configurator/pages/CDlgMotionSetting.h"
#include "configurator/pages/CDlgSetHWEvt.h"
#include "common/cardprep/CFolderCardAccess.h"
#include "common/CPathDialog.h"
#include "configurator/pages/SettingsPages.h"
#include "common/MessageBoxTitle.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "platform/Process.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The caption of the window and of every message box this dialog shows itself.
const QString kProgramName = QStringLiteral("Riviruzozore");

QString TabCaption(const LangKey& key)
{
    // Three spaces before and four after widen each tab past its text; the fixed tabs and the
    // service tabs get the same padding, so all of them look alike.
    return QStringLiteral("   %1    ").arg(GetLangString(key));
}

QPushButton* Button(const LangKey& key, QWidget* parent)
{
    auto* button = new QPushButton(GetLangString(key), parent);
    // Without auto-default, a focused button does not take Enter, so Enter stays with the one
    // default button, Save.
    button->setAutoDefault(false);
    return button;
}

// The default configuration installed with the program for its edition (the default
// edition's where it has none of its own).
QString InstalledConfig(const CConfiguratorApp& app)
{
    return EditionConfigFolder(QDir(app.ProgramFolder()).filePath(QStringLiteral("config")), app.Vendor());
}

} // namespace

// m_pages starts with PageCount null slots; InitDialog's AddPage fills them, not the constructor.
// The core is set up from the vendor, the language index, the user folder and the installed
// configuration folder.
CConfiguratorDlg::CConfiguratorDlg(CConfiguratorApp& app, const platform::IVolumeInfo& volumes,
                                   const ITimeZoneSource& zones, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_volumes(volumes),
      m_tabs(new QTabBar(this)),
      m_welcome(new CDlgWelcome(app.Vendor(), app.ProgramFolder(), this)),
      m_core(std::make_unique<CConfiguratorCore>(
          ConfiguratorSetup{app.Vendor(), app.LanguageIndex(), app.UserFolder(), InstalledConfig(app), {}}, volumes, zones,
          *this)),
      m_stack(new QStackedWidget(this)),
      m_pages(CConfiguratorCore::PageCount, nullptr),
      m_selectMedia(new CDlgSelectMedia(volumes, this)),
      m_open(Button(LangKey{"GUI", "OPENCONFIG"}, this)),
      m_settings(Button(LangKey{"GUI", "SETTINGS"}, this)),
      m_save(Button(LangKey{"GUI", "SAVECONFIG"}, this)),
      m_close(Button(LangKey{"GUI", "CLOSE"}, this)),
      m_about(Button(LangKey{"GUI", "CONFIGABOUT"}, this)),
      m_eject(Button(LangKey{"GUI", "EJECTSD"}, this)),
      m_initSd(Button(LangKey{"GUI", "INITSDCARD"}, this))
{
    setWindowTitle(kProgramName);
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    m_save->setDefault(true);
    m_close->hide(); // nothing ever shows it
    // Watched so that a left press on it sets m_closing before its click rejects the dialog.
    m_close->installEventFilter(this);

    connect(m_open, &QPushButton::clicked, this, &CConfiguratorDlg::OnOpen);
    connect(m_settings, &QPushButton::clicked, this, &CConfiguratorDlg::OnSettings);
    connect(m_save, &QPushButton::clicked, this, &CConfiguratorDlg::OnSave);
    // A reject ends exec with Rejected, which the application maps to exit code 0.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_about, &QPushButton::clicked, this, &CConfiguratorDlg::OnAbout);
    connect(m_eject, &QPushButton::clicked, this, &CConfiguratorDlg::OnEjectSD);
    connect(m_initSd, &QPushButton::clicked, this, &CConfiguratorDlg::OnInitSD);
    connect(m_tabs, &QTabBar::currentChanged, this, &CConfiguratorDlg::OnTabSelChange);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_open, m_save, m_settings, m_initSd, m_eject})
        buttons->addWidget(b);
    // The stretch pushes About and Close to the right end of the row.
    buttons->addStretch(1);
    buttons->addWidget(m_about);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);
    // The starting size; InitDialog moves the window back to the middle if the pages make it grow.
    resize(760, 560);
}

CConfiguratorDlg::~CConfiguratorDlg()
{
    // The core reaches this dialog while it goes; it goes first.
    m_core.reset();
}

void CConfiguratorDlg::AddPage(int index)
{
    // m_pages keeps each page under its number. The core's CurrentPage is used directly as a stack
    // index, so every page must land at the stack position of its number. That holds when pages
    // are added in rising number from zero.
    m_pages[index] = CreateSettingsPage(index, *m_core, m_stack, this);
    m_stack->insertWidget(index, m_pages[index]);
}

void CConfiguratorDlg::InitDialog()
{
    // The size before any page exists, used later to tell whether the window grew.
    const QSize shown = size();
    m_welcome->raise();
    m_welcome->show();
    CWndWelcomePane& pane = *m_welcome->Pane();
    const auto step = [&pane](int n) {
        pane.SetStep(n);
        // The event loop is not running yet while pages are built, so repaint paints the step at
        // once instead of queuing it.
        pane.repaint();
    };
    step(0);
    // The first five tabs, which are always present; SetServiceTabs keeps exactly these five.
    static const LangKey kFixedTabs[] = {LangKey{"GUI", "DEVICETAB"}, LangKey{"GUI", "RECORDTAB"},
                                         LangKey{"GUI", "EVENTTAB"}, LangKey{"GUI", "INFOTAB"},
                                         LangKey{"GUI", "CONNECTIVITYTAB"}};
    {
        // Adding the first tab would emit currentChanged and reach the core before any page exists
        // or Start has run.
        const QSignalBlocker quiet(m_tabs);
        for (const LangKey& key : kFixedTabs)
            m_tabs->addTab(TabCaption(key));
    }
    KeepTabsWhole();
    step(1);
    AddPage(CConfiguratorCore::Device);
    step(2);
    AddPage(CConfiguratorCore::Record);
    step(3);
    AddPage(CConfiguratorCore::Event);
    step(4);
    AddPage(CConfiguratorCore::System);
    step(5);
    AddPage(CConfiguratorCore::Connectivity);
    AddPage(CConfiguratorCore::NetworkService);
    step(6);
    AddPage(CConfiguratorCore::MailAccount);
    AddPage(CConfiguratorCore::MailUsers);
    AddPage(CConfiguratorCore::Dms4);
    step(7);
    // Start runs only after every page exists; RefreshPages then shows the values it loaded.
    m_core->Start();
    RefreshPages();
    step(8);
    m_stack->setCurrentIndex(m_core->CurrentPage());
    m_welcome->hide();
    // The dialog was shown before its pages were built and has grown to hold them: back to the
    // middle of the work area, its frame on the screen.
    if (isVisible()) {
        // Activating the layout gives the window the size its pages need before that size is
        // compared.
        layout()->activate();
        if (size() != shown && screen()) {
            const QRect area = screen()->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            // The clamp keeps the frame's top-left corner on the screen. For example, a work area
            // 1280 wide at left 0 and a frame 1400 wide give a centred left of -60, which becomes
            // 0.
            move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
        }
    }
}

CDlgSetHWEvt& CConfiguratorDlg::LegacyEventPage()
{
    // Made on first use, kept hidden and owned by this dialog. It is never placed in the stack, so
    // RefreshPages does not reach it.
    if (!m_legacyEvent) {
        m_legacyEvent = new CDlgSetHWEvt(m_core->legacyEvent, this);
        m_legacyEvent->hide();
        connect(m_legacyEvent, &CDlgSetHWEvt::motionGridRequested, this, &CConfiguratorDlg::OnMotionGrid);
    }
    return *m_legacyEvent;
}

void CConfiguratorDlg::OnMotionGrid(int channel)
{
    CDlgSetHWEvt& page = LegacyEventPage();
    // The editor starts from the page's grid text for that channel. Only an accepted edit is
    // written back; a cancel leaves the grid as it was.
    CDlgMotionSetting editor(channel, page.GridText(channel), m_app.UserFolder(), this);
    if (RunModal(editor) == QDialog::Accepted)
        page.SetGridText(channel, editor.GridText());
}

QWidget* CConfiguratorDlg::CurrentPageWidget() const
{
    return m_stack->currentWidget();
}

void CConfiguratorDlg::OnOpen()
{
    // Clears any close mark set by closeEvent or a press on the Close button.
    m_closing = 0;
    const QString path = AskOpenFile();
    if (!path.isEmpty()) {
        // The card is read off the window thread; the pages then show what was read. Cancelled,
        // nothing is opened and the window shows what it showed.
        auto read = std::make_shared<CConfiguratorCore::FolderRead>();
        const platform::IVolumeInfo& volumes = m_volumes;
        // holdCardRead is copied into the job, so a later change to it does not reach a read that
        // has already started.
        CCardRead reading([read, path, &volumes, hold = holdCardRead] {
            if (hold)
                hold();
            *read = CConfiguratorCore::ReadFolder(path, path, volumes, true);
        });
        // True only when the read ended; after a cancel, OpenRead is never called and whatever the
        // thread later produces is dropped with `read`.
        if (reading.Wait(this, GetLangString(LangKey{"GUI", "READINGCARDCONFIG"})))
            m_core->OpenRead(*read);
    }
    // Runs on every path, including an empty path from the file dialog and a cancelled read.
    RefreshPages();
}

void CConfiguratorDlg::OnSave()
{
    m_core->OnSave();
    RefreshPages(); // a save may put corrected values back
}

// The job is copied into the thread's lambda. A write's box has no Cancel and ignores Escape and
// its close box, so for a write the wait ends only with the job and the result is true.
bool CConfiguratorDlg::RunOnCard(const std::function<void()>& job, bool writing)
{
    // A read the user cancels goes on alone: the job owns what it touches. A write is waited
    // for to its end, its box without Cancel.
    CCardRead running([job, hold = holdCardRead] {
        if (hold)
            hold();
        job();
    });
    return running.Wait(this, GetLangString(LangKey{"GUI", writing ? "SAVINGCARDCONFIG" : "READINGCARDCONFIG"}), !writing);
}

void CConfiguratorDlg::RefreshPages()
{
    // Every slot is refreshed, in page-number order.
    for (QWidget* page : m_pages)
        RefreshSettingsPage(page);
}

void CConfiguratorDlg::OnSettings()
{
    CDlgSetting settings(*this);
    RunModal(settings);
}

void CConfiguratorDlg::OnAbout()
{
    m_closing = 0;
    CAboutDlg about(m_app.Vendor(), this);
    RunModal(about);
}

void CConfiguratorDlg::OnEjectSD()
{
    // The root is cleared whatever EjectMedia reported, so a second press with nothing opened
    // since shows EJECTNOCARD.
    EjectMedia(m_core->EjectRoot());
    m_core->ClearEjectRoot();
}

namespace {

// The card flow's windows: messages, the format dialog and the card's files.
class CardInitHost : public sdcard::ICardInitHost {
public:
    // Lives on OnInitSD's stack for the length of one flow run; it only points at the dialog and
    // the volumes.
    CardInitHost(CConfiguratorDlg& dlg, const platform::IVolumeInfo& volumes) : m_dlg(dlg), m_volumes(volumes) {}

    void ShowMessage(const QString& key, const QString& detail) override
    {
        // The key is looked up in the Message section and falls back to the key itself, so an
        // unknown key shows as its own name.
        m_dlg.ShowText(WithDetail(MessageText(key), detail));
    }

    QString MessageText(const QString& key) override { return GetLangString(QStringLiteral("Message"), key, key); }

    QString FormatUnavailable() override
    {
        // The text used when no format system was set on the dialog.
        return m_dlg.FormatSystem() ? m_dlg.FormatSystem()->Unavailable() : QStringLiteral("no format system");
    }

    bool WaitForWalk(sdcard::CCardWalk& walk) override { return CDlgFormatSD::WaitForWalk(&m_dlg, walk); }

    sdcard::FormatReport RunFormat(const platform::MountInfo& card, const sdcard::FormatChecks& checks) override
    {
        // With no format system the flow gets an empty report after a FORMATFAIL message.
        if (!m_dlg.FormatSystem()) {
            ShowMessage(QStringLiteral("FORMATFAIL"), QString());
            return {};
        }
        CDlgFormatSD::Setup setup;
        setup.variant = sdcard::CardFlowVariant::Configurator;
        setup.vendor = m_dlg.App().Vendor();
        setup.target.device = card.device;
        setup.target.mountPoint = card.mountPoint;
        setup.target.readCardId = checks.readCardId;
        setup.target.cardId = checks.cardId;
        setup.atStart = checks.atStart;
        // The size comes from the device itself, not from the mounted folder.
        setup.target.totalBytes = m_volumes.DeviceBytes(card.device);
        setup.driveName = QDir::toNativeSeparators(card.mountPoint);
        setup.cardPrograms = sdcard::CCardInitFlow::CardPrograms(m_dlg.App().ProgramFolder());
        setup.cardProgramsFolder = sdcard::CCardInitFlow::CardProgramsFolder(m_dlg.App().ProgramFolder());
        CDlgFormatSD format(setup, *m_dlg.FormatSystem(), &m_dlg);
        // Report is read only after the modal format dialog has closed.
        m_dlg.RunModal(format);
        return format.Report();
    }

    std::unique_ptr<sdcard::ICardAccess> OpenCard(const QString& mountPoint) override
    {
        return std::make_unique<sdcard::CFolderCardAccess>(mountPoint);
    }

private:
    CConfiguratorDlg& m_dlg;
    const platform::IVolumeInfo& m_volumes;
};

} // namespace

void CConfiguratorDlg::OnInitSD()
{
    m_closing = 0;
    // An empty result means the folder choice was cancelled; nothing is started.
    const QString chosen = AskCardFolder(GetLangString(LangKey{"GUI", "SELECTSDINITFOLDER"}));
    if (chosen.isEmpty())
        return;
    CardInitHost host(*this, m_volumes);
    sdcard::CardInitSetup setup;
    setup.variant = sdcard::CardFlowVariant::Configurator;
    setup.programFolder = m_app.ProgramFolder();
    // Without a per-user folder the backup base is left empty.
    setup.backupBase = m_app.UserFolder().isEmpty() ? QString() : QDir(m_app.UserFolder()).filePath(QStringLiteral("card-backups"));
    // Captures this; the flow is a local of this method, so the callback cannot outlive the
    // dialog.
    setup.copyDefaultConfig = [this](sdcard::ICardAccess& card, QStringList& failed) { return CopyDefaultConfig(card, failed); };
    sdcard::CCardInitFlow flow(setup, m_volumes, host);
    flow.Run(chosen);
}

bool CConfiguratorDlg::CopyDefaultConfig(sdcard::ICardAccess& card, QStringList& failed)
{
    // The user's own config folder counts only when its setting.ini is a regular file. A folder
    // holding only selfadj.ini falls back to the installed folder for both files.
    const QString own = m_app.UserFolder().isEmpty() ? QString() : QDir(m_app.UserFolder()).filePath(QStringLiteral("config"));
    const QString folder = !own.isEmpty() && QFileInfo(QDir(own).filePath(QStringLiteral("setting.ini"))).isFile()
                               ? own
                               : InstalledConfig(m_app);
    bool ok = true;
    // setting.ini is always attempted, so a missing one is recorded as a failure; selfadj.ini is
    // skipped when it is absent.
    for (const QString& name : {QStringLiteral("setting.ini"), QStringLiteral("selfadj.ini")}) {
        const QString source = QDir(folder).filePath(name);
        // selfadj.ini only marks a configuration that wants it.
        if (name != QLatin1String("setting.ini") && !QFileInfo(source).isFile())
            continue;
        if (!card.CopyToCard(source, QStringLiteral("config/") + name)) {
            // The card-side name is recorded, and the loop goes on to the next file.
            failed << QStringLiteral("config/") + name;
            ok = false;
        }
    }
    return ok;
}

QString CConfiguratorDlg::AskCardFolder(const QString& title)
{
    CPathDialog dialog(title, 1, this, m_volumes);
    // The path is returned only when DoModal returns 1; any other result gives an empty string.
    return dialog.DoModal() == 1 ? dialog.GetPathName() : QString();
}

void CConfiguratorDlg::EjectMedia(const QString& root)
{
    // Nothing opened or saved since the start or the last eject: no card is named.
    if (root.isEmpty()) {
        ShowText(GetLangString(LangKey{"Message", "EJECTNOCARD"}));
        return;
    }
    // Only a removable drive is asked. A folder on the computer's own disk, or one whose card
    // was taken out since, has nothing to eject: no program that holds it is to blame.
    const auto mount = m_volumes.MountOf(root);
    // A missing mount, a non-removable drive or the system disk all get the same message naming
    // the root.
    if (!mount || !mount->removable || mount->systemDisk) {
        ShowText(QStringLiteral("%1 %2").arg(root, GetLangString(LangKey{"Message", "EJECTNOTCARD"})));
        return;
    }
    const platform::VolumeResult result = m_volumes.Eject(mount->mountPoint);
    // Without udisks2 no program's use of the card is to blame: the box names the service.
    const char* key = result.ok ? "REMOVEOK" : result.serviceMissing ? "EJECTNEEDSUDISKS" : "REMOVEFAIL";
    // The trailing space sits before the service error, which, when present, follows on a line of
    // its own.
    QString text = QStringLiteral("%1 %2 ").arg(root, GetLangString(LangKey{"Message", key}));
    if (result.serviceMissing)
        text += QLatin1Char('\n') + result.error;
    ShowText(text);
}

void CConfiguratorDlg::OnTabSelChange(int tab)
{
    // -1 means no tab is current. The stack changes only when the core accepts the change, so a
    // refused tab leaves the old page in view.
    if (tab >= 0 && m_core->OnTabSelChange(tab))
        m_stack->setCurrentIndex(m_core->CurrentPage());
}

void CConfiguratorDlg::ShowPageOf(QWidget* page)
{
    // A page not found in m_pages gives the index PageCount.
    const auto index = std::find(m_pages.begin(), m_pages.end(), page) - m_pages.begin();
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        // The first tab that maps to the page under the current service value wins.
        // setCurrentIndex then emits currentChanged, which runs OnTabSelChange. If no tab matches,
        // nothing changes.
        if (CConfiguratorCore::PageOfTab(tab, m_core->connectivity.ServiceValue()) == index) {
            m_tabs->setCurrentIndex(tab);
            return;
        }
    }
}

QString CConfiguratorDlg::ChooseTarget()
{
    RunModal(*m_selectMedia);
    // The path is read whatever result the selector ended with; the selector decides what it holds
    // after a cancel.
    return m_selectMedia->GetSelectedPath();
}

std::optional<platform::MountInfo> CConfiguratorDlg::ChosenCard() const
{
    // This and ChosenVolume report the selector's last choice and do not open it again.
    return m_selectMedia->SelectedCard();
}

std::optional<platform::VolumeIdentity> CConfiguratorDlg::ChosenVolume() const
{
    return m_selectMedia->SelectedVolume();
}

bool CConfiguratorDlg::AskPassword(int expected)
{
    // The entered number is accepted only when it equals `expected`; at most five characters can
    // be typed.
    CDlgPassword prompt([expected](int number) { return number == expected; }, this);
    prompt.SetMaxLength(5);
    return RunModal(prompt) == QDialog::Accepted;
}

bool CConfiguratorDlg::AskOverwrite()
{
    return AskOverwrite(LangKey{"Message", "OVERWRITE"}, QString());
}

bool CConfiguratorDlg::AskOverwrite(const LangKey& question, const QString& detail)
{
    // Yes replaces what is on the card (another card's own keys and its master marker): Enter
    // must not do it.
    return Ask(kProgramName, WithDetail(GetLangString(question), detail), QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No)
           == QMessageBox::Yes;
}

void CConfiguratorDlg::ShowMessage(const LangKey& key)
{
    ShowText(GetLangString(key));
}

void CConfiguratorDlg::ShowMessage(const LangKey& key, const QString& detail)
{
    ShowText(WithDetail(GetLangString(key), detail));
}

void CConfiguratorDlg::SetServiceTabs(const QList<LangKey>& tabs)
{
    {
        const QSignalBlocker quiet(m_tabs);
        // Only the tabs past the fixed five are dropped, from the end. With eight tabs and two new
        // keys, three are removed and two added, which leaves seven.
        while (m_tabs->count() > 5)
            m_tabs->removeTab(m_tabs->count() - 1);
        for (const LangKey& key : tabs)
            m_tabs->addTab(TabCaption(key));
    }
    KeepTabsWhole();
    // A tab that goes takes its page with it: the highlighted tab's page is shown.
    OnTabSelChange(m_tabs->currentIndex());
}

void CConfiguratorDlg::KeepTabsWhole()
{
    // Every tab in view: the dialog grows to the tabs rather than scroll them.
    m_tabs->setMinimumWidth(m_tabs->sizeHint().width());
}

std::unique_ptr<QMessageBox> CConfiguratorDlg::MakeMessageBox(QMessageBox::Icon icon, const QString& caption,
                                                            const QString& text, QMessageBox::StandardButtons buttons,
                                                            QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(icon, caption, text, buttons, parent);
    // Widened so the caption is not cut short in the title bar.
    WidenToTitle(*box);
    return box;
}

void CConfiguratorDlg::ShowText(const QString& text)
{
    // The box is a temporary, destroyed once exec returns.
    MakeMessageBox(QMessageBox::NoIcon, kProgramName, text, QMessageBox::Ok, this)->exec();
}

QMessageBox::StandardButton CConfiguratorDlg::Ask(const QString& caption, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(QMessageBox::Question, caption, text, buttons, this);
    // NoButton leaves QMessageBox's own choice of default in place.
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // exec returns the standard button that closed the box.
    return QMessageBox::StandardButton(box->exec());
}

int CConfiguratorDlg::RunModal(QDialog& dialog)
{
    // Every modal box this dialog opens goes through here.
    return dialog.exec();
}

QString CConfiguratorDlg::AskOpenFile()
{
    QFileDialog dialog(this);
    SetUpOpenDialog(dialog);
    // A rejected dialog, or one accepted with no file, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void CConfiguratorDlg::SetUpOpenDialog(QFileDialog& dialog)
{
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Qt's own dialog matches a filter's names in any case; a desktop's native one may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Only files named setting.ini are listed.
    dialog.setNameFilter(QStringLiteral("Setting Files (setting.ini)"));
}

bool CConfiguratorDlg::StartDetached(const QString& program, const QStringList& args, QString* error)
{
    // The empty string is the working-folder argument.
    return platform::StartProcessDetached(program, args, QString(), error);
}

void CConfiguratorDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape is swallowed, so it cannot reject the main window as QDialog would.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CConfiguratorDlg::closeEvent(QCloseEvent* event)
{
    // The mark is set before QDialog handles the close.
    m_closing = 1;
    QDialog::closeEvent(event);
}

bool CConfiguratorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on the Close button marks closing; the event still goes on to the normal
    // handling.
    if (watched == m_close && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_closing = 1;
    return QDialog::eventFilter(watched, event);
}
