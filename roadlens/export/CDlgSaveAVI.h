#pragma once
// The video export dialog: the range from the frame on screen to an end the user picks (at
// most the playing recording's last picture), the overlay items, audio, the folder and the
// file name; START runs the export worker (SaveAviThreadProc) on a thread of its own, whose
// progress and result come back as queued calls. While it runs the settings are disabled and
// the dialog does not close; CANCEL asks the worker to stop.
//
// The range starts at the picture on screen (Context::shown), not at the first picture that
// bears its time, and the length shown is that of the movie START writes for the range
// (SaveAviMovieSeconds): gaps and steps of the recorder's clock make it differ from the time
// between the two ends.

#include "roadlens/codec/CMovieOverlay.h"
#include "roadlens/store/FrameIndexOptions.h"
#include "roadlens/codec/IMovieOutput.h"
#include "SaveAviThreadProc.h"
#include "common/core/WinTypes.h"

#include <QDateTime>
#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class CExportOverlayBoxes;
class CInfoSetting;
class IFrameIndexHost;
class QCheckBox;
class QDateTimeEdit;
class CRangeDateTimeEdit;
class CRangeTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

class CDlgSaveAVI : public QDialog {
    Q_OBJECT
public:
    struct Context {
        CInfoSetting* settings = nullptr;
        QString recordingPath;   // the recording being played
        SYSTEMTIME lastVideo{};  // its last picture's time (local)
        // The picture on screen, whose time is the initial start; unset: none is known.
        PicturePlace shown;
        FrameIndexOptions options;
        IFrameIndexHost* host = nullptr;
        // The recordings after a path in the list shown, as the lists hold them at the call (any
        // thread): taken at Start for the range, and asked again to tell that the card went.
        std::function<QStringList(const QString&)> following;
        // Whether the recording being played was closed (any thread): its card went.
        std::function<bool()> playingClosed;
        MovieOverlaySettings overlay;
        // The movie output of one export; null: the MP4 writer with `overlay`.
        std::function<std::unique_ptr<IMovieOutput>()> makeOutput;
    };
    // Shows a message box: question true asks Yes/No and returns true for Yes.
    using MessageBox = std::function<bool(const QString& text, bool question)>;
    // Lets the user pick a folder starting at `current`; empty when nothing was chosen.
    using FolderChooser = std::function<QString(const QString& current)>;

    CDlgSaveAVI(Context context, const SYSTEMTIME& initialStart, QWidget* parent = nullptr);
    ~CDlgSaveAVI() override;

    void SetMessageBox(MessageBox box) { m_messageBox = std::move(box); }
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    void OnBrowse();
    void OnStart();
    void OnCancelExport();
    bool IsRunning() const { return m_thread != nullptr; }

    CRangeDateTimeEdit* ToDate() const { return m_toDate; }
    CRangeTimeEdit* ToTime() const { return m_toTime; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* LengthEdit() const { return m_length; }
    QLineEdit* FolderEdit() const { return m_folder; }
    CExportOverlayBoxes* Boxes() const { return m_boxes; }
    QCheckBox* AudioBox() const { return m_audio; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* CloseButton() const { return m_close; }
    QProgressBar* Progress() const { return m_progress; }
    QLabel* Percent() const { return m_percent; }

    void reject() override;

signals:
    // The export ended and its message was shown.
    void exportEnded(int result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void UpdateLengthAndName();
    // The job of the range as the dialog holds it, for the movie and for its length.
    SaveAviJob RangeJob() const;
    bool IsRangeValid() const;
    SYSTEMTIME RangeStart() const;
    SYSTEMTIME RangeEnd() const;
    void OnToDateChange();
    void OnToTimeChange();
    void EnableControls(bool running);
    void OnSaveAviDone(const SaveAviOutcome& outcome);
    void OnProgress(int position, int percent);
    bool Ask(const QString& text, bool question);

    Context m_context;
    SYSTEMTIME m_initialStart;
    MessageBox m_messageBox;
    FolderChooser m_chooseFolder;
    std::atomic<bool> m_stop{false};
    QThread* m_thread = nullptr;
    std::unique_ptr<IMovieOutput> m_output;
    std::unique_ptr<ISaveAviSink> m_sink;
    QDateTime m_acceptedTo;

    QDateTimeEdit* m_fromDate = nullptr;
    QDateTimeEdit* m_fromTime = nullptr;
    CRangeDateTimeEdit* m_toDate = nullptr;
    CRangeTimeEdit* m_toTime = nullptr;
    QLineEdit* m_length = nullptr;
    CExportOverlayBoxes* m_boxes = nullptr;
    QCheckBox* m_audio = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_name = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
