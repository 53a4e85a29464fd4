#pragma once
// The backup dialog: the range (from the playback position, at most an hour), category, memo
// and backup folder; START runs CBackupWriter on a thread of its own, whose progress and result
// come back queued. START stays disabled from the press until the result box is closed, and the
// dialog does not close while the writer runs. Enter and Esc do nothing except Enter in the
// memo, which starts a new line.

#include "CBackupWriter.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <thread>

class CInfoFrameIdx;
class CInfoSetting;
class IFrameIndexHost;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class CRangeTimeEdit;
namespace platform { class IVolumeInfo; }

class CDlgBackup : public QDialog, private IBackupProgress {
    Q_OBJECT
public:
    struct Context {
        const CInfoFrameIdx* playing = nullptr; // the player's index, at least one entry
        SYSTEMTIME position{};                  // playback position, display time
        // The picture on screen, at the position; unset: none is known. A range that starts
        // from the position starts at this picture, not at the first that bears its time.
        PicturePlace shown;
        CInfoSetting* settings = nullptr;       // BACKUPFOLDER, DISPLAYTIME, MOSAIC, index options
        // The recordings after a path in the list shown: taken at START as the range's
        // recordings, and asked again to tell a card removed on the way.
        CBackupWriter::Following following;
        IFrameIndexHost* host = nullptr;        // password prompts of the following recordings
        const platform::IVolumeInfo* volumes = nullptr; // null: the system's
        // Shows a message box; null: a QMessageBox on the dialog. Tests answer it.
        std::function<void(QWidget* parent, const QString& text, const QString& caption)> message;
    };

    CDlgBackup(Context context, QWidget* parent = nullptr);
    ~CDlgBackup() override;

    void InitControls();
    void UpdateSeconds();
    void OnBrowse();
    void OnStart();
    void EnableControls(bool busy);
    void OnBackupDone(int result);

    bool IsRunning() const { return m_running; }
    CBackupWriter& Writer() { return m_writer; }

    // The controls, for tests.
    QDateEdit* StartDate() const { return m_startDate; }
    QTimeEdit* StartTime() const { return m_startTime; }
    QDateEdit* EndDate() const { return m_endDate; }
    CRangeTimeEdit* EndTime() const { return m_endTime; }
    QLineEdit* Seconds() const { return m_seconds; }
    QLineEdit* Vehicle() const { return m_vehicle; }
    QLineEdit* Driver() const { return m_driver; }
    QLineEdit* MemoTitle() const { return m_memoTitle; }
    QPlainTextEdit* Memo() const { return m_memo; }
    QLineEdit* Folder() const { return m_folder; }
    QComboBox* Category() const { return m_category; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* BrowseButton() const { return m_browse; }

    static constexpr int kMemoTitleLimit = 10;
    static constexpr int kMemoLimit = 115;

signals:
    // The writer ended; emitted before the result box shows.
    void BackupFinished(int result);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // IBackupProgress, on the writer's thread: each is queued to the dialog.
    void CategoryCreated(const QString& category) override;
    void CopyingChanged(bool copying) override;
    void SetProgressRange(int maximum) override;
    void SetProgressPos(int position) override;

    void FillCategories();
    void ShowMessage(const QString& text);
    // The box of a backup that is done: complete, or what it lacks and which files it left out.
    QString DoneText() const;
    // A new end date: the end keeps its time of day within [position, position + one hour].
    void OnEndDateChange();
    // The end moment is the time field's; the date field shows its day.
    void OnEndChange();
    QDateTime EndMoment() const;
    QDateTime StartMoment() const;

    Context m_context;
    QString m_source; // the recording the dialog opened on
    CBackupWriter m_writer;
    std::thread m_worker;
    bool m_running = false;
    bool m_busy = false;
    QDateTime m_first; // the playback position
    QDateTime m_last;  // one hour after it

    QCheckBox* m_camera1;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    CRangeTimeEdit* m_endTime;
    QLineEdit* m_seconds;
    QLineEdit* m_vehicle;
    QLineEdit* m_driver;
    QLineEdit* m_memoTitle;
    QPlainTextEdit* m_memo;
    QLineEdit* m_folder;
    QPushButton* m_browse;
    QComboBox* m_category;
    QProgressBar* m_progress;
    QPushButton* m_start;
    QPushButton* m_cancel;
    QPushButton* m_close;
};
