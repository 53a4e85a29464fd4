#pragma once
// The card chooser and the eject chooser under the main frame, and what the frame does when
// a file system goes away: when the chosen card is on it, the loaded data closes and the user
// is told. The choosers' windows are made once, hidden, and run modally on demand.
// Interface thread only.

#include "IMountNotices.h"

#include <QString>
#include <functional>

class CDlgDisconnect;
class CDlgOpenSD;
class COpenMedia;
class QWidget;

class CMediaChoosers {
public:
    struct Actions {
        std::function<void()> closeData;
        std::function<void(const QString&)> showMessage;
    };

    // `volumes` outlives this object.
    CMediaChoosers(COpenMedia& media, const platform::IVolumeInfo& volumes);
    ~CMediaChoosers();

    // Both choosers, owned by `frame`, hidden.
    void Create(QWidget& frame);
    // The media events, as the volume layer reports them: a mount is a medium inserted, an
    // unmount a medium removed.
    enum ShellEvent { kMediaInserted = 0x20, kMediaRemoved = 0x40, kDriveRemoved = 0x80, kDriveAdded = 0x100 };

    // Hears of mounts and unmounts from `notices` until Unwatch (or destruction).
    void Watch(IMountNotices& notices, Actions actions);
    void Unwatch();
    // Where the trace lines go (the trace log by default).
    void SetTrace(std::function<void(const QString&)> trace) { m_trace = std::move(trace); }

    // Every mount change: traced, nothing more.
    void OnDeviceChange();
    // A media event; `path` is the mount point it concerns (empty when it names none).
    void OnShellNotify(int event, const QString& path);
    // A file system mounted at `mountPoint` went away. When the chosen root is that mount
    // point or lies below it, the data closes and the user is told; true then. An empty root
    // (no card loaded) or path never matches.
    bool CheckRemovedDrive(const QString& mountPoint);

    // Runs the card chooser; on Accepted its root becomes the chosen root. Returns the
    // dialog's result.
    int RunCardChooser();
    // Runs the eject chooser; returns its result.
    int RunEjectChooser();
    // Unmounts the card's file systems, which writes what is still cached, and ejects it:
    // "<mount point> <REMOVEOK> " or "<mount point> <REMOVEFAIL> " for the user (the reason of
    // a failure goes to the trace).
    QString EjectDrive(const QString& mountPoint);

    CDlgOpenSD* CardChooser() const { return m_cardChooser; }
    CDlgDisconnect* EjectChooser() const { return m_ejectChooser; }

private:
    COpenMedia& m_media;
    const platform::IVolumeInfo& m_volumes;
    CDlgOpenSD* m_cardChooser = nullptr;
    CDlgDisconnect* m_ejectChooser = nullptr;
    IMountNotices* m_notices = nullptr;
    Actions m_actions;
    std::function<void(const QString&)> m_trace;
};
