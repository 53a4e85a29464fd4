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
    // Hears of mounts and unmounts from `notices` until Unwatch (or destruction).
    void Watch(IMountNotices& notices, Actions actions);
    void Unwatch();

    // A file system mounted at `mountPoint` went away. When the chosen root is that mount
    // point or lies below it, the data closes and the user is told; true then.
    bool CheckRemovedDrive(const QString& mountPoint);

    // Runs the card chooser; on Accepted its root becomes the chosen root. Returns the
    // dialog's result.
    int RunCardChooser();
    // Runs the eject chooser; returns its result.
    int RunEjectChooser();
    // Unmounts and ejects the card the eject chooser returned: "<mount point> <REMOVEOK> " or
    // "<mount point> <REMOVEFAIL> " for the user (the reason of a failure goes to the trace).
    QString EjectChosen();

    CDlgOpenSD* CardChooser() const { return m_cardChooser; }
    CDlgDisconnect* EjectChooser() const { return m_ejectChooser; }

private:
    COpenMedia& m_media;
    const platform::IVolumeInfo& m_volumes;
    CDlgOpenSD* m_cardChooser = nullptr;
    CDlgDisconnect* m_ejectChooser = nullptr;
    IMountNotices* m_notices = nullptr;
    Actions m_actions;
};
