/*
 * Shows the recording lists of a card or folder: three list boxes (normal, event and file list),
 * their selector buttons, a continuous-play toggle, a button that opens the event list window, and
 * a memo box for backups. The panel is m_model's view. ListFilled, RowSelected, ListShown and
 * ListsCleared copy the model's items, selection and visibility into the widgets, and a row change
 * in a box goes back to the model as SetSelected, then OnSelChange. ReadLines reads the lines
 * missing for the current options on a CListLinesRead worker; a nested event loop waits meanwhile,
 * and a progress box appears only when the reading lasts.
 */
#include "CDlgSDList.h"

#include "CDlgEventList.h"
#include "CListLinesRead.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVCheckButton.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/control/CQVMemo.h"
#include "roadlens/control/SkinControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>

using namespace platform;

namespace {

// Indexed by list selector. The slots follow the order the constructor makes the boxes in: normal,
// then event, then file list.
constexpr int kSlotOf[] = {0, 0, 1, 2}; // list selector -> element of the list boxes
// A reading shorter than this shows no box (input waits meanwhile); the count shown follows as often.
constexpr int kLinesBoxAfterMs = 300;
constexpr int kLinesCountEveryMs = 100;

} // namespace

CDlgSDList::CDlgSDList(IRecordingOpener& opener, std::function<int()> sourceMode, const Resources& resources,
                       QWidget* parent)
    : CListToolWindow(parent), CMessageWindow(this), m_model(&opener, std::move(sourceMode)), m_res(resources)
{
    setObjectName(QStringLiteral("CDlgSDList"));
    m_model.SetView(this);
    m_model.SetBackupMask(resources.backupMask);
    resize(264, kMinHeight);
    const int r = width(), b = height();

    // The normal and file-list buttons share one place, and the visibility the model gives decides
    // which one shows.
    m_normal = MakeButton(ID_NORMAL, 43, 3, 29, 74, 19);
    m_files = MakeButton(ID_FILELIST, 43, 3, 29, 74, 19);
    m_event = MakeButton(ID_EVENT, 43, 77, 29, 74, 19);
    m_close = MakeButton(ID_CLOSE, 5, r - 22, 7, 15, 15);
    m_trigger = MakeButton(ID_TRGLIST, 59, r - 69, b - 35, 59, 30);
    m_contPlay = new CQVCheckButton(this);
    // Same fallback as the buttons: placed and shown plainly when there is no skin or image 58
    // cannot be made.
    if (!m_res.skin || !CreateCheckButton(*m_res.skin, 58, *m_contPlay, ID_CONTPLAY, 10, b - 35, 59, 30, this)) {
        m_contPlay->setGeometry(10, b - 35, 59, 30);
        m_contPlay->show();
    }
    connect(m_contPlay, &QAbstractButton::clicked, this, &CDlgSDList::OnContinuousPlay);

    const QColor frames[] = {QColor(104, 209, 254), QColor(103, 96, 253), QColor(103, 96, 253)};
    const int ids[] = {ID_NORMAL_LIST, ID_EVENT_LIST, ID_FILE_LIST};
    const int selectors[] = {LIST_NORMAL, LIST_EVENT, LIST_FILES};
    for (size_t i = 0; i < m_lists.size(); ++i) {
        auto* list = new CQVListBox(this);
        list->setObjectName(QStringLiteral("List%1").arg(ids[i]));
        list->SetColors(frames[i]);
        if (m_res.fonts)
            list->SetItemFont(m_res.fonts->Get(FontFace::Status, 14, false));
        list->hide();
        const int selector = selectors[i];
        // A row change tells the model first the row, then the change. Rows set under a
        // QSignalBlocker reach neither.
        connect(list, &QListWidget::currentRowChanged, this, [this, selector](int row) {
            m_model.SetSelected(selector, row);
            m_model.OnSelChange(selector);
        });
        m_lists[i] = list;
    }

    m_memo = new CQVMemo(this);
    m_memo->setObjectName(QStringLiteral("MemoBox"));
    if (m_res.fonts)
        m_memo->SetFonts(m_res.fonts->Get(FontFace::Dotum, 18, true), m_res.fonts->Get(FontFace::Status, 14, false));
    m_memo->hide();
    OnReloadText();
}

CDlgSDList::~CDlgSDList()
{
    // Both the message delivery and the model's link to this view are cut first, so neither calls
    // into the panel while its members are destroyed.
    DetachMessages();
    m_model.SetView(nullptr);
}

CQVButton* CDlgSDList::MakeButton(int id, int image, int x, int y, int w, int h)
{
    auto* b = new CQVButton(this);
    b->SetControlId(id);
    if (!m_res.skin || !CreateButton(*m_res.skin, image, *b, id, x, y, w, h, this)) {
        b->setGeometry(x, y, w, h);
        b->show();
    }
    if (m_res.fonts)
        b->SetFonts(m_res.fonts->Get(FontFace::Dotum, 14, false), m_res.fonts->Get(FontFace::Status, 14, false));
    // Each button is routed by its id; an id not in the switch does nothing.
    connect(b, &QAbstractButton::clicked, this, [this, id] {
        switch (id) {
        case ID_NORMAL: ShowNormalList(); break;
        case ID_EVENT: ShowEventList(); break;
        case ID_FILELIST: ShowFileList(); break;
        case ID_CLOSE: OnClosePanel(); break;
        case ID_TRGLIST: OnShowTriggerList(); break;
        default: break;
        }
    });
    return b;
}

ListTextOptions CDlgSDList::TextOptions() const
{
    // With no settings the lists take the default options.
    if (!m_res.settings)
        return {};
    return {m_res.settings->displayTime, m_res.settings->dateFormat};
}

void CDlgSDList::RefreshTexts()
{
    // The model rebuilds its item texts first, then each box gets them in item order.
    m_model.Retext(TextOptions());
    for (int list : {LIST_NORMAL, LIST_EVENT, LIST_FILES}) {
        QStringList texts;
        texts.reserve(qsizetype(m_model.Items(list).size()));
        for (const CRecordingLists::Item& item : m_model.Items(list))
            texts << item.text;
        ListBox(list)->SetItemTexts(texts);
    }
    if (m_eventList && m_eventList->isVisible())
        m_eventList->FillEvents();
}

CDlgSDList::LinesRead CDlgSDList::ReadLines(const ListTextOptions& options, QWidget* over)
{
    // ReadLines can be reached again from its own event loop; that second call gives Cancelled
    // instead of starting another reading.
    if (m_readingLines)
        return LinesRead::Cancelled;
    std::vector<CListLinesRead::List> lists;
    // Only the lists that lack lines for this displayTime are read. Their paths are copied, so the
    // check after the reading can tell whether the model's list changed meanwhile.
    for (int list : m_model.ListsWithoutLines(options.displayTime))
        lists.push_back({list, m_model.List(list), {}});
    if (lists.empty())
        return LinesRead::Read;
    // Readings cancelled earlier are dropped once they report Finished; unfinished ones stay owned
    // here.
    m_cancelledReads.erase(std::remove_if(m_cancelledReads.begin(), m_cancelledReads.end(),
                                          [](const std::unique_ptr<CListLinesRead>& read) { return read->Finished(); }),
                           m_cancelledReads.end());
    auto read = std::make_unique<CListLinesRead>(std::move(lists), options, linesHook);
    m_readingLines = true;

    QEventLoop loop;
    // Queued, so an Ended sent from the worker, even before exec starts, still quits the loop once
    // it runs.
    connect(read.get(), &CListLinesRead::Ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // A short reading shows nothing: the windows paint, and input waits under the wait cursor.
    QTimer boxAfter;
    boxAfter.setSingleShot(true);
    connect(&boxAfter, &QTimer::timeout, &loop, &QEventLoop::quit);
    boxAfter.start(kLinesBoxAfterMs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clicks and keys wait until the reading ends or the 300 ms timer fires; the check avoids
    // entering a loop nobody would quit.
    if (!read->Finished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    boxAfter.stop();

    bool cancelled = false;
    // Still running after 300 ms: a window-modal box shows the count and a Cancel button, and the
    // same loop now waits for Ended or Cancel.
    if (!read->Finished()) {
        const QString text = GetLangString("Message", "READINGCARDTIMES", "READINGCARDTIMES");
        QProgressDialog progress(text.arg(read->Read()).arg(read->Total()), GetLangString("GUI", "CANCEL", "CANCEL"),
                                 0, 0, over ? over : this);
        progress.setWindowTitle(over ? over->windowTitle() : windowTitle());
        progress.setWindowModality(Qt::WindowModal);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setMinimumDuration(0);
        QTimer count;
        connect(&count, &QTimer::timeout, &progress,
                [&] { progress.setLabelText(text.arg(read->Read()).arg(read->Total())); });
        connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        count.start(kLinesCountEveryMs);
        progress.show();
        // m_linesProgress points at this box on the stack only while the box exists.
        m_linesProgress = &progress;
        if (!read->Finished())
            loop.exec();
        m_linesProgress = nullptr;
        // Cancelled, or the program is ending.
        cancelled = progress.wasCanceled() || !read->Finished();
    }
    m_readingLines = false;
    if (cancelled) {
        // The cancelled reading is kept, not destroyed, until it reports Finished; a later
        // ReadLines frees it then.
        read->Cancel();
        m_cancelledReads.push_back(std::move(read));
        return LinesRead::Cancelled;
    }
    const CListLinesRead::Result& result = read->Outcome();
    if (result.gone)
        return LinesRead::Gone;
    // The lists may have been emptied or filled again meanwhile: lines of other arrays are not kept.
    for (const CListLinesRead::List& list : result.lists)
        if (m_model.List(list.list) != list.paths)
            return LinesRead::Gone;
    // Lines are stored only after every list has passed the check, so no list is half applied.
    for (const CListLinesRead::List& list : result.lists)
        m_model.SetLines(list.list, list.paths, list.lines);
    return LinesRead::Read;
}

int CDlgSDList::FillNormalList()
{
    return m_model.FillNormalList(TextOptions());
}

int CDlgSDList::FillEventList()
{
    return m_model.FillEventList(TextOptions());
}

int CDlgSDList::FillFileList()
{
    return m_model.FillFileList(TextOptions());
}

CQVListBox* CDlgSDList::ListBox(int list) const
{
    // A selector outside the three lists gives null.
    return list >= LIST_NORMAL && list <= LIST_FILES ? m_lists[size_t(kSlotOf[list])] : nullptr;
}

CQVButton* CDlgSDList::Button(int id) const
{
    switch (id) {
    case ID_NORMAL: return m_normal;
    case ID_FILELIST: return m_files;
    case ID_EVENT: return m_event;
    case ID_CLOSE: return m_close;
    case ID_TRGLIST: return m_trigger;
    default: return nullptr;
    }
}

void CDlgSDList::ListFilled(int list, const PanelVisibility& visibility)
{
    CQVListBox* box = ListBox(list);
    // Blocked, so refilling does not send row changes back to the model.
    const QSignalBlocker quiet(box);
    box->FreeItemData();
    box->clear();
    const auto& items = m_model.Items(list);
    QStringList texts;
    QList<int> values;
    texts.reserve(qsizetype(items.size()));
    values.reserve(qsizetype(items.size()));
    for (const CRecordingLists::Item& item : items) {
        texts << item.text;
        values << item.value;
    }
    box->AddItems(texts, values);
    // A selected row beyond the rows added so far needs the rest added first, or setCurrentRow
    // could not reach it.
    if (m_model.Selected(list) >= box->count())
        box->FinishAdding();
    box->setCurrentRow(m_model.Selected(list));
    Apply(visibility);
}

void CDlgSDList::RowSelected(int list, int row)
{
    CQVListBox* box = ListBox(list);
    // A long list still filling: the row comes now.
    if (row >= box->count())
        box->FinishAdding();
    {
        const QSignalBlocker quiet(box);
        // Set without a signal: the model already knows this row.
        box->setCurrentRow(row);
    }
    // A pick whose recording did not open marks the row shown before while the press that
    // picked is still being handled, and the press then selects its own row: the list's row
    // is set again once the press is done.
    QMetaObject::invokeMethod(
        box,
        [this, box, list] {
            // The model's row at the time the queued call runs, which may differ from `row`.
            const int selected = m_model.Selected(list);
            if (selected >= box->count())
                box->FinishAdding();
            const QSignalBlocker quiet(box);
            box->setCurrentRow(selected);
            // With no row selected, any highlight the press left is cleared too.
            if (selected < 0)
                box->clearSelection();
        },
        Qt::QueuedConnection);
}

void CDlgSDList::ListShown(int list, const PanelVisibility& visibility)
{
    m_normal->SetSelected(list == LIST_NORMAL);
    m_event->SetSelected(list == LIST_EVENT);
    m_files->SetSelected(list == LIST_FILES);
    Apply(visibility);
}

void CDlgSDList::Apply(const PanelVisibility& v)
{
    // An unset optional leaves that widget as it is.
    const auto set = [](QWidget* w, const std::optional<bool>& show) {
        if (show)
            w->setVisible(*show);
    };
    set(m_normal, v.normalButton);
    set(m_event, v.eventButton);
    set(m_files, v.fileButton);
    set(ListBox(LIST_NORMAL), v.normalList);
    set(ListBox(LIST_EVENT), v.eventList);
    set(ListBox(LIST_FILES), v.fileList);
    set(m_trigger, v.triggerButton);
    if (v.memo) {
        m_memo->setVisible(*v.memo);
        // Out of memo mode a backup's memo is not left for a later source.
        if (!*v.memo && m_model.MemoMode() != 1)
            m_memo->Clear();
    }
    // The lists make room for the memo box while it shows.
    Layout();
}

void CDlgSDList::ListsCleared()
{
    // Signals are blocked per box inside FreeLists, so the emptied rows reach no model.
    FreeLists();
    m_memo->hide();
    m_memo->Clear();
    Layout();
}

void CDlgSDList::FreeLists()
{
    for (CQVListBox* box : m_lists) {
        const QSignalBlocker quiet(box);
        box->FreeItemData();
        box->clear();
    }
}

void CDlgSDList::ShowMemo(const QString& memoPath)
{
    m_memo->LoadMemoFile(memoPath);
    // The box is placed after the memo is loaded, at the height PreferredHeight gives.
    PlaceMemo();
    m_memo->update();
}

void CDlgSDList::HideEventList()
{
    if (m_eventList)
        m_eventList->hide();
}

void CDlgSDList::RecordingOpened(int list)
{
    activateWindow();
    // A normal recording opened while the event list shows refills that list for the new
    // recording.
    if (list == LIST_NORMAL && m_eventList && m_eventList->isVisible())
        OnShowTriggerList();
}

void CDlgSDList::OnClosePanel()
{
    hide();
    HideEventList();
}

void CDlgSDList::OnContinuousPlay()
{
    // The model holds the state; the check box only mirrors it after the toggle.
    m_model.SetContinuousPlay(!m_model.ContinuousPlay());
    m_contPlay->SetCheck(m_model.ContinuousPlay());
}

void CDlgSDList::OnShowTriggerList()
{
    // Nothing happens without an event list window or a selected normal recording, whose text
    // becomes that list's title.
    if (!m_eventList || m_model.Selected(LIST_NORMAL) < 0)
        return;
    m_eventList->FillEvents();
    m_eventList->show();
    m_eventList->raise();
    m_eventList->activateWindow();
}

QString CDlgSDList::SelectedNormalItemText() const
{
    const int row = m_model.Selected(LIST_NORMAL);
    const auto& items = m_model.Items(LIST_NORMAL);
    // A row of -1 or out of range gives an empty text, and the event list then keeps its old
    // title.
    return row >= 0 && row < int(items.size()) ? items[size_t(row)].text : QString();
}

void CDlgSDList::OnReloadText()
{
    m_contPlay->setToolTip(GetLangString("ToolTip", "CONTPLAY", "CONTPLAY"));
    m_trigger->setToolTip(GetLangString("ToolTip", "TRGLIST", "TRGLIST"));
    m_normal->setText(GetLangString("GUI", "NORMAL", "NORMAL"));
    m_files->setText(GetLangString("GUI", "FILELIST", "FILELIST"));
    m_event->setText(GetLangString("GUI", "EVENT", "EVENT"));
    if (m_eventList)
        m_eventList->FillEvents();
    update();
}

LRESULT CDlgSDList::OnMessage(UINT msg, WPARAM, LPARAM)
{
    // Any other message is ignored and answered with 0.
    if (msg == WM_USER_RELOAD_TEXT)
        OnReloadText();
    return 0;
}

void CDlgSDList::PlaceMemo()
{
    // The memo box is as high as its six rows need; its top 20 rows show the panel behind it.
    const int h = m_memo->PreferredHeight();
    // For example, a panel 400 high with a preferred memo height of 120 puts the box from 220 to
    // 340, 60 above the panel's bottom.
    m_memo->setGeometry(0, height() - 60 - h, width() - 4, h);
}

void CDlgSDList::resizeEvent(QResizeEvent* event)
{
    CListToolWindow::resizeEvent(event);
    Layout();
}

void CDlgSDList::Layout()
{
    const int r = width(), b = height();
    // Room for the memo is made only while the model's memo mode is 1 and the box is visible. At
    // height 400 with a memo height of 120, the lists run from 48 to 240; without the memo they
    // run to 356. The max keeps a short panel from giving a negative height.
    const bool memo = m_model.MemoMode() == 1 && m_memo->isVisible();
    const int bottom = memo ? b - 40 - m_memo->PreferredHeight() : b - 44;
    for (CQVListBox* box : m_lists)
        box->setGeometry(4, 48, r - 8, std::max(0, bottom - 48));
    if (memo)
        PlaceMemo();
    m_contPlay->move(10, b - 35);
    m_trigger->move(r - 69, b - 35);
}

void CDlgSDList::closeEvent(QCloseEvent* event)
{
    // Item data is freed before the window closes, as ListsCleared does.
    FreeLists();
    CListToolWindow::closeEvent(event);
}
