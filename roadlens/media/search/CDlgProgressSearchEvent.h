#pragma once
// The modal progress dialog of an event search: it runs the search on a worker thread of its
// own and ends when the worker says it is done. Progress, result lines and the end reach the
// dialog as queued calls, so the worker never waits on the interface thread (only a password
// prompt does, which the dialog's loop serves). DoModal joins the worker before it returns,
// so the dialog never goes while the worker runs. Enter and Esc do not close it; Cancel
// stops the loading after the file being loaded.

#include "CEventSearch.h"
#include "platform/MessageWindow.h"

#include <QDialog>
#include <atomic>
#include <thread>

class CDlgSearchEvent;
class QProgressBar;
class QPushButton;

class CDlgProgressSearchEvent : public QDialog, public platform::CMessageWindow, private CEventSearch::ISink {
    Q_OBJECT
public:
    enum ControlId { ID_CANCEL = 2, ID_PROGRESS = 1197 };
    static constexpr int kStartDelayMs = 200;

    explicit CDlgProgressSearchEvent(CDlgSearchEvent* owner);
    ~CDlgProgressSearchEvent() override;

    // The request, filled by the panel before DoModal.
    CDlgSearchEvent* owner = nullptr;
    SYSTEMTIME from{};
    SYSTEMTIME to{};
    quint16 eventMask = 0;
    quint16 eventMask2 = 0;
    quint16 alarmMask = 0;
    quint8 signalMask = 0;
    // The sizes of the event, normal and file lists when the search started.
    int eventCount = 0;
    int normalCount = 0;
    int fileCount = 0;

    // Runs the dialog; returns when the worker has ended.
    int DoModal();
    void OnCancelSearch();
    // WM_USER_SEARCH_DONE, and the worker's own end: the dialog ends with IDOK.
    void OnSearchDone();
    bool Cancelled() const { return m_cancel.load() != 0; }
    // The search was cancelled while it loaded the recordings: nothing was searched.
    bool StoppedByCancel() const { return m_stopped.load(); }

    // The texts of a result line (the recorder type and the titles are the owner's).
    QString GetEventKindText(quint16 word) const;
    QString GetAlarmText(quint16 word) const;
    QString GetSignalText(quint8 bits) const;

    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void StartWorker();
    // The worker: the search, then the end.
    void RunSearch(CEventSearch::Request request);
    // A row for the owner's result list, on the interface thread; `place` is the picture's place
    // in its data file, which the row keeps for Go to video.
    void AddResultLine(qint64 ms, int recording, quint16 eventWord, quint16 alarmWord, quint8 signalByte,
                       quint32 place);
    // Runs `call` on the interface thread, after what was queued before.
    void Queue(std::function<void()> call);

    // CEventSearch::ISink (worker)
    void SetProgressRange(int count) override;
    void SetProgressPos(int pos) override;
    void ClearListSelection(int list) override;
    void LoadingFinished() override;
    void AddResultLine(const EventHit& hit) override;

    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::atomic<int> m_cancel{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stopped{false};
    bool m_done = false;
    std::thread m_worker;
};
