#pragma once
// The configuration core behind the configuration tool's main dialog: loads a setting.ini into
// every page model and saves them all into a card or folder, with the password gates, the
// target checks and the overwrite question, and maps the tabs to the pages. The default
// configuration lives in the tool's per-user folder; a copy installed with the program is read
// while the per-user one is missing. The window owns the core, implements its host and binds its
// pages to the models. Qt Core only; everything runs on the user-interface thread but ReadFolder,
// which reads what a load shows on any thread, and a save's reads and write of the card, which
// go through the host's RunOnCard, so that a card is read off the window thread.

#include "CConfigSaveSet.h"
#include "CConfigSnapshot.h"
#include "CConnectivityPageModel.h"
#include "CDevicePageModel.h"
#include "CDms4PageModel.h"
#include "CEventPageModel.h"
#include "CLegacyEventPageModel.h"
#include "CMailAccountPageModel.h"
#include "CMailUsersPageModel.h"
#include "CNetServicePageModel.h"
#include "CRecordPageModel.h"
#include "CSystemPageModel.h"
#include "common/core/Language.h"
#include "platform/CHeldProfile.h"
#include "platform/VolumeIdentity.h"
#include "platform/VolumeInfo.h"

#include <QDateTime>
#include <functional>
#include <optional>

class IConfiguratorHost;
class ITimeZoneSource;

struct ConfiguratorSetup {
    int vendor = 0;   // the edition number: 0, 11 or 22
    int language = 0; // the program's language setting
    QString defaultsFolder;  // per-user folder of the default configuration (holds config/)
    QString installedConfig; // the folder of the copy installed with the program (setting.ini, selfadj.ini)
    std::function<QDateTime()> now; // local time; empty: the computer's clock
    std::function<void(const QString&)> trace; // developer trace; empty: the trace log
};

class CConfiguratorCore {
public:
    // Pages in the order of their index; tabs 0 to 4 show pages 0 to 4.
    enum Page { Device, Record, Event, System, Connectivity, NetworkService, MailAccount, MailUsers, Dms4, PageCount };

    // `volumes`, `zones` and `host` outlive the core.
    CConfiguratorCore(ConfiguratorSetup setup, const platform::IVolumeInfo& volumes, const ITimeZoneSource& zones,
                      IConfiguratorHost& host);

    // Everything a load reads from a configuration folder: read by ReadFolder on any thread,
    // then shown by OpenRead or LoadRead on the core's thread without another read.
    struct FolderRead {
        QString settingPath; // the file the pages read
        QString home;        // the file a save back to the same place replaces
        QString refusal;     // Open: why setting.ini is not opened (could not be read, a link); empty: it is
        std::optional<platform::VolumeIdentity> volume; // the file system `home` is on
        QString place;       // `home`'s path inside it
        CConfigSnapshot snapshot; // `home`'s folder, taken before the pages' files are read
        platform::CHeldProfile setting, time; // setting.ini and time.ini as read
        CSystemPageModel::IdentityReads identities;
        QStringList unread;  // the files of the set that could not be read, a line each, setting.ini first
        QString copyUnread;  // the recorder's copy of the vehicle id, standing in and unread (never written)
    };
    // Reads `settingPath` and its companions for a load whose save back goes to `home`. With
    // `forOpen`, a setting.ini (or config folder) that could not be read is read no further and
    // gives `refusal`. Touches nothing of the core: safe on a worker while the core goes on.
    static FolderRead ReadFolder(const QString& settingPath, const QString& home, const platform::IVolumeInfo& volumes,
                                 bool forOpen);

    // Start-up: loads the default configuration. False when its password prompt was cancelled.
    bool Start();
    // Loads the opened file (`opened`) or the loaded source's config/setting.ini into every page;
    // a missing file gives the defaults. Files of the configuration that could not be read (no
    // permission, an I/O error, too large) are named to the user with why: the pages show the
    // program's defaults in their place, or the fields only they fill empty and greyed out, and
    // a save back to them is refused until they are loaded again. False when the password prompt
    // was cancelled: the default configuration is then loaded again.
    bool LoadConfig(bool opened);
    // The user chose `settingPath` in the open dialog. A setting.ini that could not be read (or
    // is a symbolic link, or lies in a config folder that is one) is not opened: the user is
    // told why, and the pages keep what they showed (false). Reads the card here; OpenRead
    // shows what ReadFolder(settingPath, settingPath, volumes, true) read elsewhere.
    bool Open(const QString& settingPath);
    bool OpenRead(const FolderRead& read);
    // The Save button: the password rules, then SaveConfig.
    bool OnSave();
    // Chooses the target, checks it and writes every page into its config/setting.ini. Reports
    // the outcome through the host, a failure with its reason where one is known (and traced
    // with the file); true only for a complete save.
    bool SaveConfig();
    // Writes every page into `settingPath` (replacing its lines when `fresh`) and its companion
    // files in one step (CConfigSaveSet), holding the folder against other saves; refused, with
    // nothing written, where a file of the set could not be read, now or (saving back into the
    // loaded file) when the pages were loaded. Nothing changes unless every page was written
    // and every changed file went whole under its temporary name and into place; unchanged
    // files keep their bytes. Temporaries that killed saves left in the folder are removed first. A failure puts the file and why into
    // `failure` (for a save left part new and part old, which files are which first), and how
    // the folder was left into `outcome`. `asChosen`: asked once the folder is held (CConfigSaveSet).
    bool WriteAll(const QString& settingPath, bool fresh, QString* failure = nullptr,
                  CConfigSaveSet::Outcome* outcome = nullptr, const std::function<bool()>& asChosen = {});
    // The message a failed WriteAll is told with: `nothingChanged` where the files are as they
    // were.
    static LangKey FailureMessage(CConfigSaveSet::Outcome outcome, const LangKey& nothingChanged);
    // Tests: a hand on each step of WriteAll's save, and how long it waits for another save.
    std::function<void(CConfigSaveSet::Step)> saveStepHook;
    int saveWaitMs = CConfigSaveSet::kFolderWaitMs;

    // The page a tab shows for a service value.
    static int PageOfTab(int tab, int service);
    // The tab control's selection changed; true when another page is to be shown (CurrentPage).
    bool OnTabSelChange(int tab);
    int CurrentPage() const { return m_currentPage; }

    const QString& LoadedSource() const { return m_loadedSource; }
    // The file a save may replace without asking: the opened setting.ini, or the per-user default;
    // after a save to its card mounted again at another folder, the file there.
    const QString& LoadedFile() const { return m_loadedFile; }
    const QString& SaveTarget() const { return m_saveTarget; }
    // What Eject names: the card last opened or saved to (its mount) or, off any card, the folder
    // the file was opened from or saved into; empty after an eject.
    const QString& EjectRoot() const { return m_ejectRoot; }
    void ClearEjectRoot() { m_ejectRoot.clear(); }

    CDevicePageModel device;
    CRecordPageModel record;
    CEventPageModel event;
    CSystemPageModel system;
    CConnectivityPageModel connectivity;
    CDms4PageModel dms4;
    // Pages that no choice of the program shows; nothing loads or saves them.
    CNetServicePageModel netService;
    CMailAccountPageModel mailAccount;
    CMailUsersPageModel mailUsers;
    CLegacyEventPageModel legacyEvent;

private:
    // Shows what ReadFolder read: every page, then the files that could not be read.
    void LoadPages(const FolderRead& read);
    // LoadConfig with the files read: the password gate after the pages.
    bool LoadRead(const FolderRead& read);
    QString DefaultSettingFile() const;
    // The detail of a save back refused because the pages were loaded while files of the
    // configuration could not be read.
    QString UnseenDetail() const;
    // A save refused: the message, the reason beside it when known, and a trace line.
    void SaveFailed(const QString& settingFile, const QString& reason,
                    const LangKey& message = LangKey{"Message", "SAVECONFIGFAIL"});
    // Whether `target`, on the file system `now` (read off the window thread), is still on the
    // one it was on when it was chosen (the card of a button as it was listed, the one under a
    // browsed folder); else says that it is not.
    bool TargetStillThere(const QString& target, const std::optional<platform::VolumeIdentity>& now);
    // What a save back to the loaded file compares with: the card it is on and its files, now.
    void NoteLoadedFile(const FolderRead& read);
    void Trace(const QString& line) const;

    ConfiguratorSetup m_setup;
    const platform::IVolumeInfo& m_volumes;
    IConfiguratorHost& m_host;
    QString m_loadedSource;
    QString m_loadedFile; // the setting.ini the pages were last loaded from (the per-user one for the defaults)
    // The file system m_loadedFile was on and its config folder's files, when it was read or
    // last saved: the same path on another card, or a configuration changed since, is asked about.
    std::optional<platform::VolumeIdentity> m_loadedVolume;
    QString m_loadedPlace; // m_loadedFile's path inside m_loadedVolume, wherever that is mounted
    CConfigSnapshot m_loadedSnapshot;
    // The files of m_loadedFile's set that could not be read when the pages were loaded, a line
    // each: the pages do not show what they hold, so a save back would put stand-ins over them.
    QStringList m_unreadAtLoad;
    QString m_saveTarget;
    QString m_ejectRoot;
    int m_currentPage = Device;
};

// root + config/setting.ini ("/" between the parts where `root` has none).
QString SettingFileOf(const QString& root);

// The editions whose default configuration is installed with the programs.
inline constexpr int kConfigEditions[] = {0, 11, 22};
// The installed default configuration of edition `vendor` under `configFolder` (the programs'
// data folder's config/): "<configFolder>/vendor<N>".
QString DefaultConfigFolder(const QString& configFolder, int vendor);
// The folder whose default configuration edition `vendor` uses: its own where it holds a
// setting.ini, else the default edition's (vendor 0), as for every edition without one.
QString EditionConfigFolder(const QString& configFolder, int vendor);
