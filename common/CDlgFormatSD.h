#pragma once
// The format dialog: options of the card preparation, Start, Cancel and Close, the progress
// of the format that runs on a worker thread. Two forms: the configuration tool's, and the
// playback program's older one (Backup and Copy setup file only).
//
// The worker reports progress by posted calls and its result by sent messages; the dialog
// joins it before it goes.

#include "platform/MessageWindow.h"
#include "common/cardprep/CCardFormatter.h"
#include "common/cardprep/CCardInitFlow.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <mutex>
#include <thread>

class CDlgMessage;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CDlgFormatSD : public QDialog, public platform::CMessageWindow {
    Q_OBJECT
public:
    struct Setup {
        sdcard::CardFlowVariant variant = sdcard::CardFlowVariant::Configurator;
        int vendor = 0;               // the recorder vendor number; 3, 4 and 5 preset the copies
        sdcard::FormatTarget target;
        QString driveName;            // shown beside the drive label
        // The files the copy options put on the card (CCardInitFlow::CardPrograms) and their
        // folder; with none, both options are off and disabled, their tool tip saying why.
        QStringList cardPrograms;
        QString cardProgramsFolder;
        // Asked at Start before anything is done to the card (the card flow's checks), with
        // whether the card's configuration is to be kept; false leaves the dialog as it was, the
        // flow having said why (or the user having cancelled the reading of the card).
        std::function<bool(bool keep)> atStart;
    };

    CDlgFormatSD(Setup setup, sdcard::IFormatSystem& system, QWidget* parent = nullptr);
    ~CDlgFormatSD() override;

    // How the dialog ended, for the card flow.
    sdcard::FormatReport Report() const;

    // A message box of the Message section; tests replace it. A failure's box adds
    // FailureDetail(): the step that failed (or why the format was refused before it began),
    // the system's reason, and "nothing was deleted" where the card was left whole; a cancel's
    // box adds it when the card could not be mounted again. A format that went through and
    // failed after it (the remount), a failure after the erasing had written, after mkfs.fat had
    // overwritten the card's start or after a big card's deleting had begun, and a cancel that
    // came once the erasing (or a big card's deleting) had begun, show no box here: the dialog
    // ends and the card flow reports it.
    std::function<void(const QString& key)> showMessage;
    const QString& FailureDetail() const { return m_failureDetail; }
    static QString FailureText(const sdcard::FormatOutcome& outcome);
    // How a format that cost the card its files ends the dialog, for the card flow to tell;
    // none where the dialog stays with its own box (the card as it was, or open to a new try).
    static std::optional<sdcard::FormatEnd> EndedBy(const sdcard::FormatOutcome& outcome);
    // While the card flow walks the whole card, before this dialog opens and at its Start
    // (ICardInitHost::WaitForWalk): the windows go on painting; a walk that has not ended within
    // a moment shows a box over the active window (`owner` when none is) with the entries read so
    // far and a Cancel. False once the user cancelled, at once, the walk left to end on its own.
    static bool WaitForWalk(QWidget* owner, sdcard::CCardWalk& walk);

    void OnStart();
    void OnCancelFormat();
    void OnBackupClicked();
    void OnNoConfigClicked();
    // Close, Escape: ignored while the worker runs.
    void reject() override;
    bool IsFormatting() const { return m_formatting; }
    CDlgMessage* WaitDialog() const { return m_wait; }

    QCheckBox* m_quick = nullptr;
    QCheckBox* m_backup = nullptr;
    QCheckBox* m_copyPlayer = nullptr;  // the older form's "copy setup file"
    QCheckBox* m_copyTool = nullptr;
    QCheckBox* m_masterSd = nullptr;
    QCheckBox* m_noConfig = nullptr;
    QProgressBar* m_progress = nullptr;
    QLineEdit* m_percent = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;

protected:
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    bool HaveCardPrograms() const { return !m_setup.cardPrograms.isEmpty(); }
    void FormatCard();
    void OnFormatDone();
    void OnFormatResult(int result);
    void OnFormatWait();
    void OnFormatClose();
    void SetIdle(bool idle);
    void SetPercent(int percent);
    void CloseWait();
    void Message(const QString& key);
    void JoinWorker();

    class Progress;
    friend class Progress;

    Setup m_setup;
    sdcard::CCardFormatter m_formatter;
    std::thread m_worker;
    bool m_formatting = false;
    bool m_began = false;         // a format began on the card in this dialog
    bool m_waitEnded = false;     // the emptying ended, whether or not the wait box showed yet
    bool m_done = false;
    // How the format ended the dialog itself: formatted and not mounted again, failed or
    // cancelled after the erasing had begun.
    std::optional<sdcard::FormatEnd> m_ended;
    bool m_quickRun = false;
    std::mutex m_outcomeMutex;
    sdcard::FormatOutcome m_outcome;  // the worker's last result, read when it reports
    QString m_mountPoint;
    std::optional<QString> m_cardId;
    QString m_failureDetail;
    sdcard::CardInitOptions m_options;
    CDlgMessage* m_wait = nullptr;
};
