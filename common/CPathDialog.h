#pragma once
// The folder browser: a folder tree with an edit box above it that shows the chosen path and
// takes a typed one. OK is enabled only for a path the check accepts, whether picked in the
// tree or typed, and the path is checked once more when OK is pressed. In removable-drive mode
// only a folder on a removable volume that is not the system disk can be confirmed (the card
// to prepare), whatever other check the caller adds.
//
// Used to choose the folder or card to open, the folder to save into, and the card to prepare.

#include "platform/VolumeIdentity.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

class CPathDialog {
public:
    // A path check: true rejects the path.
    using Check = std::function<bool(const QString& path)>;

    // mode 0: folder; any other value: removable drive. `volumes` must outlive the dialog.
    CPathDialog(const QString& title, int mode, QWidget* owner = nullptr,
                const platform::IVolumeInfo& volumes = platform::SystemVolumeInfo());
    virtual ~CPathDialog();

    // Replaces the selection check of the mode with the caller's own; in removable-drive mode
    // the removable-volume rule still applies on top.
    void SetSelectionCheck(Check check) { m_check = std::move(check); }
    // The folder the browser opens on, selected when the check accepts it.
    void SetInitialPath(const QString& path) { m_initial = path; }
    QString InitialPath() const { return m_initial; }

    // 1 when the user confirmed with OK, -1 otherwise.
    virtual int DoModal();

    // The confirmed path (a symbolic link replaced by its target); read it after OK.
    QString GetPathName() const { return m_path; }
    // The file system that held the path when it was picked in the tree or typed: a card
    // taken out or swapped before OK leaves the path on another, and a caller that writes
    // there only while it is still on this one can tell. Nothing when no path was picked.
    const std::optional<platform::VolumeIdentity>& PickedVolume() const { return m_pickedVolume; }

    // Whether OK may confirm the path.
    bool Accepts(const QString& path) const;

    QString Title() const { return m_title; }
    int Mode() const { return m_mode; }

private:
    friend class CPathDialogSub;

    QString m_title;
    int m_mode;
    QWidget* m_owner;
    const platform::IVolumeInfo& m_volumes;
    Check m_check;
    QString m_initial;
    QString m_path;
    std::optional<platform::VolumeIdentity> m_pickedVolume;
    bool m_ok = false;
};
