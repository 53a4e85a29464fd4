#pragma once
// The target chooser of a save: up to four recorder cards as buttons, or any folder through the
// folder browser. Choosing either ends the dialog with OK; the selection always ends with a
// separator. Escape and the close box cancel it with no selection.

#include "platform/VolumeInfo.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QPushButton;

class CDlgSelectMedia : public QDialog {
    Q_OBJECT
public:
    // Runs the folder browser with a title: the confirmed path, or nothing when it was cancelled.
    using Browse = std::function<std::optional<QString>(const QString& title)>;

    // `volumes` outlives the chooser. Without `browse` the common folder browser runs.
    explicit CDlgSelectMedia(const platform::IVolumeInfo& volumes, QWidget* parent = nullptr, Browse browse = {});

    void SetBrowse(Browse browse) { m_browse = std::move(browse); }

    QString GetSelectedPath() const { return m_selection; }

    // Lists the cards again: done at every show and activation.
    void OnActivate();
    void OnMediaButton(int index);
    void OnSelectFolder();

    QPushButton* MediaButton(int index) const { return m_buttons[index]; }
    QPushButton* FolderButton() const { return m_folderButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const platform::IVolumeInfo& m_volumes;
    Browse m_browse;
    std::array<QPushButton*, 4> m_buttons{};
    std::array<QString, 4> m_roots;
    QString m_selection;
    QGroupBox* m_mediaGroup;
    QGroupBox* m_folderGroup;
    QPushButton* m_folderButton;
};
