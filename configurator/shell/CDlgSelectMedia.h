#pragma once
// The target chooser of a save: up to four recorder cards as buttons, or any folder through the
// folder browser. Choosing either ends the dialog with OK; the selection always ends with a
// separator. Escape and the close box cancel it with no selection. While it is shown, the
// cards follow the mount table: a card put in is listed, one taken out goes from the list; the
// buttons keep their places meanwhile. A removable volume that cannot be told to be a card or
// not (its label cannot be read) is named under the buttons with the reason. The cards are read
// (labels, identities, master marks, sizes) on a thread of their own: the chooser answers while
// a slow card is read, says so under the buttons when it takes long, and can be closed or the
// folder chosen meanwhile.

#include "RecorderCards.h"
#include "platform/VolumeIdentity.h"
#include "platform/VolumeInfo.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class CCardRead;
class QGroupBox;
class QLabel;
class QPushButton;
namespace platform {
class CMountWatcher;
}

class CDlgSelectMedia : public QDialog {
    Q_OBJECT
public:
    // Runs the folder browser with a title: the confirmed path, or nothing when it was cancelled.
    using Browse = std::function<std::optional<QString>(const QString& title)>;

    // `volumes` outlives the chooser. Without `browse` the common folder browser runs.
    explicit CDlgSelectMedia(const platform::IVolumeInfo& volumes, QWidget* parent = nullptr, Browse browse = {});
    ~CDlgSelectMedia() override;

    void SetBrowse(Browse browse) { m_browse = std::move(browse); }

    // The mount changes the list follows; it outlives the chooser. Without one the chooser
    // watches the system's mount table from its first show.
    void SetMountWatcher(platform::CMountWatcher* watcher);

    QString GetSelectedPath() const { return m_selection; }
    // The card chosen by its button, as it was listed; nothing when a folder was chosen.
    const std::optional<platform::MountInfo>& SelectedCard() const { return m_selectedCard; }
    // The file system of the choice when it was made: the card's as its button listed it, the
    // one that held the browsed folder when it was picked in the browser.
    const std::optional<platform::VolumeIdentity>& SelectedVolume() const { return m_selectedVolume; }

    // Lists the cards again: done at every show and activation. Each show starts from the
    // cards in the order of their mount points; while the chooser stays open a card keeps its
    // button, a card that goes leaves its button empty, and a new card takes a button after
    // the others (an empty one before them only when none is left after them). The cards are
    // read on a thread of their own; the buttons change when the read has ended (Listing()).
    void OnActivate();
    // Whether a read of the cards is under way.
    bool Listing() const { return m_reading != nullptr; }
    // Tests: called on the reading thread before the cards are read, as a slow card would hold it.
    std::function<void()> holdRead;
    void OnMediaButton(int index);
    void OnSelectFolder();

    QPushButton* MediaButton(int index) const { return m_buttons[index]; }
    QPushButton* FolderButton() const { return m_folderButton; }
    // The lines on the volumes that could not be identified; hidden when there are none.
    QLabel* Notice() const { return m_notice; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Listed;
    // The cards as a read found them, into the buttons.
    void ShowCards(Listed& listed);

    const platform::IVolumeInfo& m_volumes;
    std::unique_ptr<CCardRead> m_reading;
    bool m_readAgain = false; // asked again while a read was under way
    QTimer m_readingNote;     // the word that the cards are being read, when it takes long
    Browse m_browse;
    std::array<QPushButton*, 4> m_buttons{};
    std::array<std::optional<RecorderCard>, 4> m_cards; // the card on each button
    QString m_selection;
    std::optional<platform::MountInfo> m_selectedCard;
    std::optional<platform::VolumeIdentity> m_selectedVolume;
    std::unique_ptr<platform::CMountWatcher> m_ownWatcher;
    platform::CMountWatcher* m_watcher = nullptr;
    QGroupBox* m_mediaGroup;
    QLabel* m_notice;
    QGroupBox* m_folderGroup;
    QPushButton* m_folderButton;
};
