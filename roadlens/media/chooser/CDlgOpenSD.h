#pragma once
// The card chooser: lists up to four of the recorder's cards with their sizes (a star marks a
// master card) and lets the user open one, or a folder chosen in the folder browser. A
// removable volume whose label cannot be read, so that it is not known to be a card, is named
// in a note under the list with why, pointing to the folder choice. On
// Accepted the chosen root and the normal and event recordings found under it are ready for
// the caller; on Rejected nothing it reads has changed. A card taken out while it is read
// opens nothing: the run ends with CardGone, and GoneMount() tells where the card was.
//
// The object lives as long as its owner and runs once per DoModal; each run reads the list on
// a worker from its first activation, shows it when read, and leaves it on later activations.
// Enter does nothing; Esc and the close box cancel.

#include "CCardListRead.h"
#include "CCardScan.h"
#include "RecorderCards.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QProgressDialog;
class QPushButton;

class CDlgOpenSD : public QDialog {
    Q_OBJECT
public:
    // `volumes` must outlive the dialog.
    explicit CDlgOpenSD(const platform::IVolumeInfo& volumes, QWidget* parent = nullptr);
    ~CDlgOpenSD() override;

    // The result of a run whose card was taken out while it was read.
    static constexpr int CardGone = 2;

    // QDialog::Accepted when a card or a folder was opened; CardGone, or Rejected.
    int DoModal();
    // A file system mounted at `mountPoint` went away: when the card being read lies on it,
    // the reading stops, nothing is opened and the run ends with CardGone; true then.
    bool StopReadingOn(const QString& mountPoint);
    // The mount point of the card of a run that ended with CardGone.
    QString GoneMount() const { return m_goneMount; }

    // What an accepted run leaves: the chosen root (a card's mount point or a folder, as
    // chosen) and its recordings.
    QString ChosenRoot() const { return m_chosenRoot; }
    const QStringList& NormalPaths() const { return m_normal; }
    const QStringList& EventPaths() const { return m_event; }
    // The lines of the recordings as the lists show them under the options given before the
    // run, read with the walk.
    const RecordingListEntries& NormalEntries() const { return m_normalEntries; }
    const RecordingListEntries& EventEntries() const { return m_eventEntries; }
    // The same, for a caller that takes them over.
    RecordingListEntries& NormalEntries() { return m_normalEntries; }
    RecordingListEntries& EventEntries() { return m_eventEntries; }
    // What `readAfterWalk` read on the walk's worker; empty when it is unset.
    std::any& AfterWalk() { return m_after; }
    // The folders under the chosen root that could not be read to their end.
    const std::vector<UnreadFolder>& UnreadFolders() const { return m_unread; }

    // What the lists will show (DISPLAYTIME and DATEFORMAT), for the lines read with the walk.
    ListTextOptions listTextOptions;

    // Called on the walk's worker before each folder is listed (a test holds the walk there).
    std::function<void(const QString& folder)> scanHook;
    // The rest of what the caller's load reads of the chosen card, read on the walk's worker
    // after the walk (CardScanSetup::readAfter): a card taken out meanwhile opens nothing.
    decltype(CardScanSetup::readAfter) readAfterWalk;
    // The progress window of the walk going on; null when none goes on.
    QProgressDialog* ScanProgress() const { return m_progress; }

    // Called on the worker that reads the card list, before it reads (a test holds it there).
    std::function<void()> cardListHook;
    // The card list of this run was read and is shown.
    bool CardsListed() const { return m_cardsListed; }

    QCheckBox* CardBox(int index) const { return m_boxes[size_t(index)]; }
    QPushButton* OpenButton() const { return m_open; }
    // The lines on the volumes that could not be identified; hidden when there are none.
    QLabel* Note() const { return m_note; }
    QPushButton* FolderButton() const { return m_folder; }

public slots:
    void OnCheckCard(int index);
    void OnOpenCard();
    void OnSelectFolder();

    // Esc and the close box while the card is read cancel the reading; the chooser stays.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    // Shown with an OK button (a test may catch it instead).
    virtual void ShowMessage(const QString& text, const QString& caption);
    // The folder browser; nothing when it was cancelled.
    virtual std::optional<QString> ChooseFolder();

private:
    void OnActivate();
    void OnCardsRead(int run);
    void Open(const QString& root);

    const platform::IVolumeInfo& m_volumes;
    bool m_initialised = false;
    bool m_cardChosen = false;
    std::array<QString, kMaxRecorderCards> m_cardRoots;
    QString m_chosenRoot;
    QStringList m_normal, m_event;
    RecordingListEntries m_normalEntries, m_eventEntries;
    std::vector<UnreadFolder> m_unread;
    std::any m_after;
    QProgressDialog* m_progress = nullptr;
    QEventLoop* m_scanLoop = nullptr;
    CCardScan* m_scan = nullptr; // the walk going on
    QString m_walkRoot;
    bool m_walkGone = false;
    QString m_goneMount;
    // Walks cancelled while blocked in a read: they end on their own and are let go then.
    std::vector<std::unique_ptr<CCardScan>> m_cancelled;
    // The card list's readings: the last is this run's; earlier ones still blocked in a card
    // end on their own and are let go then.
    std::vector<std::unique_ptr<CCardListRead>> m_cardListReads;
    int m_cardListRun = 0;
    bool m_cardsListed = false;

    QGroupBox* m_listGroup = nullptr;
    std::array<QCheckBox*, kMaxRecorderCards> m_boxes{};
    QPushButton* m_open = nullptr;
    QLabel* m_note = nullptr;
    QGroupBox* m_folderGroup = nullptr;
    QPushButton* m_folder = nullptr;
};
