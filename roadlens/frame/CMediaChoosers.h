#pragma once
// The media sources under the main frame: the commands that load a card or recording files,
// eject a card and prepare one for the recorder, with the card chooser and the eject chooser
// they run; the card's titles read at a load; and what happens when a file system goes away:
// when the chosen card is on it, the loaded data closes and the user is told. The choosers'
// windows are made once, hidden, and run modally on demand. Interface thread only.

#include "IMountNotices.h"

#include <QString>
#include <functional>
#include <memory>

struct CardTitles;
class CDlgDisconnect;
class CDlgOpenSD;
class COpenMedia;
class CPlaybackHandler;
class CRoadlensApp;
class CSideWindows;
class QWidget;
struct FrameDialogs;
namespace sdcard {
class IFormatSystem;
}

class CMediaChoosers {
public:
    // Where the media sources come from; null: the running system's.
    struct Platform {
        const platform::IVolumeInfo* volumes = nullptr;
        IMountNotices* mountNotices = nullptr;
        sdcard::IFormatSystem* formats = nullptr;  // null: udisks2 and mkfs.fat
    };

    // A load goes through `playback`; the card's titles go to the settings, what is open and
    // the side windows. All outlive this object.
    CMediaChoosers(CRoadlensApp& app, COpenMedia& media, CPlaybackHandler& playback, CSideWindows& sideWindows,
                   Platform platform);
    ~CMediaChoosers();

    // Both choosers, owned by `frame`, hidden; `frame` is the parent of the commands' dialogs.
    // The commands fill their slots of `dialogs`, whose initSearchRange the loads call.
    void Create(QWidget& frame, FrameDialogs& dialogs);
    // The media events, as the volume layer reports them: a mount is a medium inserted, an
    // unmount a medium removed.
    enum ShellEvent { kMediaInserted = 0x20, kMediaRemoved = 0x40, kDriveRemoved = 0x80, kDriveAdded = 0x100 };

    // Hears of mounts and unmounts from the platform's notices (its own when none) until
    // Unwatch (or destruction).
    void Watch();
    void Unwatch();
    // The windows beside what plays that hold what lies on a file system that went (the driving
    // analysis): empty what they hold of it; true when they held any.
    std::function<bool(const QString& mountPoint)> removedElsewhere;
    // Where the trace lines go (the trace log by default).
    void SetTrace(std::function<void(const QString&)> trace) { m_trace = std::move(trace); }

    // Every mount change: traced, nothing more.
    void OnDeviceChange();
    // A media event; `path` is the mount point it concerns (empty when it names none).
    void OnShellNotify(int event, const QString& path);
    // A file system mounted at `mountPoint` went away. When the chosen root is that mount
    // point or lies below it, the data closes and the user is told; true then. An empty root
    // (no card loaded) or path never matches. When the card chooser reads a card on it, the
    // reading ends and nothing opens (the user is told as the chooser ends); true too. The
    // driving analysis empties what it lists of it (removedElsewhere), and the user is told.
    bool CheckRemovedDrive(const QString& mountPoint);

    // Command 206: runs the card chooser, then closes the data and loads the card or folder
    // chosen there; the event search window follows the new source. Cancel changes nothing; a
    // card taken out while the chooser read it opens nothing, and the user is told it was removed
    // (what was open closes when it was on that card).
    void OnLoadSD();
    // Command 178: asks for recording files (several may be chosen), then closes the data and
    // lists and opens them; the event search window follows the new source. Cancel changes
    // nothing.
    void OnLoadFile();
    // Command 202: closes the data, runs the eject chooser and ejects the card chosen there.
    void OnRemoveDrive();
    // Command 212: the card chosen is prepared for the recorder, the loaded media closed first.
    void OnInitCard();
    // Unmounts and ejects the card mounted at `mountPoint` and tells the user how it went.
    void EjectDrive(const QString& mountPoint);
    // Reads the camera, alarm and signal titles and the event pre-record time of the card at
    // `root` into the settings and the open media; the G-sensor window shows the titles.
    void ReadCardTitles(const QString& root);
    // The same, of titles read before (a card's load reads them with its walk).
    void ApplyCardTitles(const CardTitles& titles);

    // Runs the card chooser; on Accepted its root becomes the chosen root. Returns the
    // dialog's result.
    int RunCardChooser();
    // Runs the eject chooser; returns its result.
    int RunEjectChooser();
    // Unmounts the card's file systems, which writes what is still cached, and ejects it:
    // "<mount point> <REMOVEOK> " or "<mount point> <REMOVEFAIL> " for the user (the reason of
    // a failure goes to the trace); without udisks2, "<mount point> <EJECTNEEDSUDISKS> " and
    // the reason on a line of its own.
    QString EjectText(const QString& mountPoint);

    CDlgOpenSD* CardChooser() const { return m_cardChooser; }
    CDlgDisconnect* EjectChooser() const { return m_ejectChooser; }

private:
    // The event search window follows a new source.
    void FollowSource();
    // The data of a card that went away closes, its lists emptied; the box says it was removed.
    void CloseRemovedCard();
    void ShowRemoved();

    CRoadlensApp& m_app;
    COpenMedia& m_media;
    CPlaybackHandler& m_playback;
    CSideWindows& m_sideWindows;
    Platform m_platform;
    const platform::IVolumeInfo& m_volumes;
    QWidget* m_frame = nullptr;
    FrameDialogs* m_dialogs = nullptr;
    CDlgOpenSD* m_cardChooser = nullptr;
    CDlgDisconnect* m_ejectChooser = nullptr;
    std::unique_ptr<IMountNotices> m_ownNotices;
    std::unique_ptr<sdcard::IFormatSystem> m_ownFormats;
    IMountNotices* m_notices = nullptr;
    std::function<void(const QString&)> m_trace;
};
