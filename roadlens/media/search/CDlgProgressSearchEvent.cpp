/*
 * A modal progress window runs an event search on a worker thread and ends when the worker posts
 * WM_USER_SEARCH_DONE. The owner sets from, to and the masks after construction. The worker starts
 * after a short timer and reads a copy of the recording lists made on the interface thread. The
 * worker reports through this object as the search's sink, and each report is queued back to the
 * interface thread, where result rows go to the owner's table. Cancel, closing the window and
 * leaving the loop all set m_cancel, and the window closes only once m_done is set.
 */
#include "CDlgProgressSearchEvent.h"

#include "common/DialogUnits.h"

#include "CDlgSearchEvent.h"
#include "IEventSearchHost.h"
#include "common/DialogKeys.h"
#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "platform/UserMessages.h"
#include "roadlens/media/lists/CRecordingLists.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace platform;

CDlgProgressSearchEvent::CDlgProgressSearchEvent(CDlgSearchEvent* owner_)
    : QDialog(owner_), CMessageWindow(this), owner(owner_)
{
    setObjectName(QStringLiteral("CDlgProgressSearchEvent"));
    setModal(true);
    // Until the panel fills the request: now, to the second.
    const qint64 now = QDateTime::currentDateTime().toSecsSinceEpoch() + QDateTime::currentDateTime().offsetFromUtc();
    from = to = MsToSystemTime(now * 1000);

    setWindowTitle(GetLangString("GUI", "ANALYSISDB", "ANALYSISDB"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1197"));
    m_progress->setTextVisible(false);
    // A range of 0 to 0 shows a busy bar until SetProgressRange gives a count.
    m_progress->setRange(0, 0);
    m_cancelButton = new QPushButton(GetLangString("GUI", "CANCEL", "CANCEL"), this);
    m_cancelButton->setObjectName(QStringLiteral("2"));
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &CDlgProgressSearchEvent::OnCancelSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    setMinimumWidth(titlebar::Widen(320, windowTitle()));

    // Deferred until the event loop runs, so that the request fields the panel sets after
    // construction are read.
    QTimer::singleShot(kStartDelayMs, this, &CDlgProgressSearchEvent::StartWorker);
}

CDlgProgressSearchEvent::~CDlgProgressSearchEvent()
{
    DetachMessages();
    // A worker still running is cancelled and waited for, with messages served meanwhile, before
    // the join. A thread left joinable would end the program when destroyed.
    if (m_worker.joinable()) {
        m_cancel = 1;
        WaitServingMessages([this] { return m_finished.load(); });
        m_worker.join();
    }
}

int CDlgProgressSearchEvent::DoModal()
{
    const int result = exec();
    // The loop may end without the worker's word (the application quits): the worker is told
    // to stop and waited for, serving a password prompt it may be waiting on.
    if (m_worker.joinable()) {
        // When the done message has not arrived, the search is cancelled first.
        if (!m_done)
            m_cancel = 1;
        WaitServingMessages([this] { return m_finished.load(); });
        m_worker.join();
    }
    return result;
}

void CDlgProgressSearchEvent::StartWorker()
{
    // With no owner, or with a worker already started, nothing happens.
    if (!owner || m_worker.joinable())
        return;
    m_cancel = 0;
    // What the lists hold is read here, where they live; the worker reads only its copy.
    IEventSearchHost& host = owner->Host();
    CEventSearch::Request r;
    r.from = from;
    r.to = to;
    r.conditions = EventConditions{eventMask, eventMask2, alarmMask, signalMask};
    r.sourceMode = host.SourceMode();
    if (const CRecordingLists* lists = host.RecordingLists()) {
        r.normal = lists->List(IRecordingLists::LIST_NORMAL);
        r.event = lists->List(IRecordingLists::LIST_EVENT);
        r.files = lists->List(IRecordingLists::LIST_FILES);
    }
    // The counts come from the copies, so they match what the worker searches.
    eventCount = int(r.event.size());
    normalCount = int(r.normal.size());
    fileCount = int(r.files.size());
    r.options = host.IndexOptions();
    m_worker = std::thread([this, r = std::move(r)] { RunSearch(r); });
}

void CDlgProgressSearchEvent::RunSearch(CEventSearch::Request request)
{
    m_stopped = !owner->Search().Run(request, *this, m_cancel);
    // m_finished is set after the post, as the worker's last touch of this object. The waits in
    // DoModal and the destructor end on it and then join.
    PostMessage(Handle(), WM_USER_SEARCH_DONE);
    m_finished = true;
}

void CDlgProgressSearchEvent::Queue(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void CDlgProgressSearchEvent::SetProgressRange(int count)
{
    // Counts above 0xFFFF are clamped: 70000 gives a range of 0 to 65535.
    Queue([this, count] { m_progress->setRange(0, std::min(count, 0xFFFF)); });
}

void CDlgProgressSearchEvent::SetProgressPos(int pos)
{
    Queue([this, pos] { m_progress->setValue(pos); });
}

void CDlgProgressSearchEvent::ClearListSelection(int list)
{
    // The lists are interface-thread only, so the clear runs there rather than on the worker.
    Queue([this, list] {
        if (CRecordingLists* lists = owner->Host().RecordingLists())
            lists->ClearSelection(list);
    });
}

void CDlgProgressSearchEvent::LoadingFinished()
{
    Queue([this] { m_cancelButton->setEnabled(false); });
}

void CDlgProgressSearchEvent::AddResultLine(const EventHit& hit)
{
    Queue([this, hit] {
        AddResultLine(hit.ms, hit.recording, hit.eventWord, hit.alarmWord, hit.signalByte, hit.payloadOffset);
    });
}

void CDlgProgressSearchEvent::AddResultLine(qint64 ms, int recording, quint16 eventWord, quint16 alarmWord,
                                            quint8 signalByte, quint32 place)
{
    if (!owner)
        return;
    const SYSTEMTIME t = MsToSystemTime(ms);
    // value() gives an empty path for an index outside Paths().
    const QString path = owner->Search().Paths().value(recording);
    QString mode;
    switch (RecordingListOf(path)) {
    case IRecordingLists::LIST_EVENT: mode = GetLangString("GUI", "EVENT", "EVENT"); break;
    case IRecordingLists::LIST_NORMAL: mode = GetLangString("GUI", "NORMAL", "NORMAL"); break;
    default: mode = GetLangString("GUI", "FILELIST", "FILELIST"); break;
    }
    QStringList row(CDlgSearchEvent::kColumns);
    // The time column is always year first and shown to the second, whatever DATEFORMAT is;
    // COL_MSEC keeps the full ms value.
    row[CDlgSearchEvent::COL_TIME] = QString::asprintf("%d.%.2d.%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour,
                                                       t.wMinute, t.wSecond);
    row[CDlgSearchEvent::COL_EVENT] = GetEventKindText(eventWord);
    row[CDlgSearchEvent::COL_ALARM] = GetAlarmText(alarmWord);
    row[CDlgSearchEvent::COL_SIGNAL] = GetSignalText(signalByte);
    row[CDlgSearchEvent::COL_RECMODE] = mode;
    row[CDlgSearchEvent::COL_INDEX] = QString::number(recording);
    row[CDlgSearchEvent::COL_MSEC] = QString::number(ms);
    owner->AppendResultRow(row, place);
}

QString CDlgProgressSearchEvent::GetEventKindText(quint16 word) const
{
    return EventKindListText(word, owner ? owner->Host().DeviceKind() : 0);
}

QString CDlgProgressSearchEvent::GetAlarmText(quint16 word) const
{
    return owner ? TitleListText(word, owner->Host().AlarmTitles()) : QString();
}

QString CDlgProgressSearchEvent::GetSignalText(quint8 bits) const
{
    return owner ? TitleListText(bits, owner->Host().SignalTitles()) : QString();
}

void CDlgProgressSearchEvent::OnCancelSearch()
{
    m_cancel = 1;
}

void CDlgProgressSearchEvent::OnSearchDone()
{
    // A repeated done message does nothing.
    if (m_done)
        return;
    m_done = true;
    done(QDialog::Accepted);
}

LRESULT CDlgProgressSearchEvent::OnMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_USER_SEARCH_DONE)
        OnSearchDone();
    return 0;
}

void CDlgProgressSearchEvent::keyPressEvent(QKeyEvent* event)
{
    if (!SwallowDialogKeys(event))
        QDialog::keyPressEvent(event);
}

void CDlgProgressSearchEvent::closeEvent(QCloseEvent* event)
{
    // Closing the window asks what Cancel asks; the dialog ends when the worker does.
    if (!m_done) {
        OnCancelSearch();
        // Ignoring the close keeps the window open until the worker's done message arrives.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CDlgProgressSearchEvent::reject()
{
    // A reject before the search is done is ignored, so the dialog ends only through OnSearchDone.
    if (m_done)
        QDialog::reject();
}
