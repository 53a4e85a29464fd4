/*
 * Lists the driving logs of the root into a four-column tree and marks their days in a calendar.
 * The listing runs on a CDrvLogListRead thread while this thread waits in a nested event loop. The
 * wait excludes user input for up to kListBoxAfterMs, then shows a progress box with Cancel. A
 * listing that is cancelled, or whose card is removed, moves to m_dropped until it finishes.
 * Calendar month and day messages mark days and tick rows, and Load checks the ticks before asking
 * the frame to load.
 */
#include "CWndList.h"

#include "CDlgSetAnalyze.h"
#include "CDlgSetDisplay.h"
#include "CDlgSetJudge.h"
#include "CDlgSetup.h"
#include "CEDACalendar.h"
#include "CEDAData.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

using namespace platform;

namespace {
// The columns follow the header labels. kKey and kPath are hidden and hold each row's date key and
// file path for the calendar, the day ticks and loading.
enum Column { kNo, kDateTime, kKey, kPath };
// A listing that takes longer shows its box.
constexpr int kListBoxAfterMs = 300;
}

CWndList::CWndList(const EdaWindowContext& context, QWidget* parent)
    : QWidget(parent), CMessageWindow(this), m_context(context)
{
    setObjectName(QStringLiteral("WndList"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1323"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({GetLangString("GUI", "NO", "NO"), GetLangString("GUI", "DATE/TIME", "DATE/TIME"),
                             QStringLiteral("TIME"), QStringLiteral("DRVPath")});
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    m_list->setColumnWidth(kNo, 90);
    m_list->setColumnWidth(kDateTime, 110);
    m_list->hideColumn(kKey);
    m_list->hideColumn(kPath);
    // The calendar gets this window's handle; OnMessage answers its month and day messages.
    m_calendar = new CEDACalendar(Handle(), this);
    // Each button is named by its command id, and a click calls OnCommand with that id.
    const auto button = [this](LangKey key, int id) {
        auto* b = new QPushButton(GetLangString(key), this);
        b->setObjectName(QString::number(id));
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    m_selectAll = button({"GUI", "SELECTALL"}, ID_SELECTALL);
    m_unselect = button({"GUI", "UNSELECT"}, ID_UNSELECT);
    m_setup = button({"GUI", "SETUP"}, ID_SETUP);
    m_load = button({"GUI", "LOAD"}, ID_LOAD);
}

CWndList::~CWndList()
{
    DetachMessages();
    // Their ends are called on this window: each is joined before it goes.
    m_dropped.clear();
}

QPushButton* CWndList::Button(int id) const
{
    switch (id) {
    case ID_SELECTALL: return m_selectAll;
    case ID_UNSELECT: return m_unselect;
    case ID_SETUP: return m_setup;
    case ID_LOAD: return m_load;
    default: return nullptr;
    }
}

void CWndList::resizeEvent(QResizeEvent*)
{
    const int w = width();
    // The layout is fixed: a 172 px calendar, two rows of 24 px buttons at y 174 and 200 split
    // into halves, and the list from y 226 to the bottom. With a width of 201, for example, the
    // left buttons get 100 px and the right ones 101.
    m_calendar->setGeometry(0, 0, w, 172);
    const int bw = w / 2;
    m_selectAll->setGeometry(0, 174, bw, 24);
    m_unselect->setGeometry(bw, 174, w - bw, 24);
    m_setup->setGeometry(0, 200, bw, 24);
    m_load->setGeometry(bw, 200, w - bw, 24);
    m_list->setGeometry(0, 226, w, std::max(0, height() - 226));
}

void CWndList::FillDriveLogList()
{
    // A listing is already waiting, for example when this is reached from inside the nested loop;
    // the call returns at once.
    if (m_listLoop)
        return;
    m_list->clear();
    m_calendar->ClearMarks();
    m_card.reset();
    // Dropped listings that have finished are let go here.
    std::erase_if(m_dropped, [](const std::unique_ptr<CDrvLogListRead>& read) { return read->Finished(); });
    // This window outlives every listing it starts (it joins them as it goes).
    auto read = std::make_unique<CDrvLogListRead>(m_root, volumes, listHook, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_listLoop && m_listing && m_listing->Finished())
                    m_listLoop->quit();
            },
            Qt::QueuedConnection);
    });
    QEventLoop loop;
    // These are set before any wait, so the queued callback and CardRemoved see the listing going
    // on.
    m_listLoop = &loop;
    m_listing = read.get();
    m_listingGone = false;
    // Listed in a moment, the logs leave no box: meanwhile the windows paint, and the user's
    // input waits under the wait cursor. A longer listing shows how far it got, with a Cancel.
    bool cancelled = false;
    QTimer showing;
    showing.setSingleShot(true);
    connect(&showing, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The single-shot timer ends the first, input-free wait after kListBoxAfterMs.
    showing.start(kListBoxAfterMs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A listing that is already finished skips the wait entirely.
    if (!read->Finished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    showing.stop();
    // The box appears only if the listing is still running and its card was not reported removed.
    if (!read->Finished() && !m_listingGone) {
        const QString text = GetLangString("Message", "READINGDRVLOGS", "READINGDRVLOGS");
        // A range of 0 to 0 gives a busy bar, and the label shows how many logs have been found so
        // far.
        QProgressDialog box(text.arg(read->Found()), GetLangString("GUI", "CANCEL", "CANCEL"), 0, 0, this);
        box.setWindowTitle(window()->windowTitle());
        box.setWindowModality(Qt::ApplicationModal);
        // With auto reset and auto close off, the box stays until this code leaves its scope. A
        // minimum duration of 0 shows it at once.
        box.setAutoReset(false);
        box.setAutoClose(false);
        box.setMinimumDuration(0);
        QTimer follow;
        // The label is refreshed every 100 ms with the current count.
        connect(&follow, &QTimer::timeout, &loop, [&] { box.setLabelText(text.arg(read->Found())); });
        // This loop ends on Cancel, on the listing's end callback, or on CardRemoved's quit.
        connect(&box, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        follow.start(100);
        box.show();
        if (!read->Finished() && !m_listingGone)
            loop.exec();
        follow.stop();
        cancelled = box.wasCanceled();
    }
    m_listLoop = nullptr;
    m_listing = nullptr;
    // The removal flag is read and cleared in one step, ready for the next listing.
    const bool told = std::exchange(m_listingGone, false);
    // The card counts as gone if CardRemoved reported it or the finished listing itself reports
    // it.
    const bool gone = told || (read->Finished() && read->Outcome().gone);
    // An unfinished listing reaching this point was cancelled or had its card removed; none of its
    // rows are listed.
    if (gone || cancelled || !read->Finished()) {
        // Cancelled, or the card taken out: nothing of it is listed.
        read->Cancel();
        // The listing is kept rather than destroyed because it may still be blocked on the card.
        m_dropped.push_back(std::move(read));
        // When CardRemoved reported the removal, its caller tells the user, so no box is shown
        // here.
        if (gone && !told)
            m_context.ShowMessage(GetLangString("Message", "DRVLOGSREMOVED", "DRVLOGSREMOVED"), this);
        return;
    }
    const CDrvLogListRead::Result& listed = read->Outcome();
    m_card = listed.card;
    // Made apart and added at once: a card of thousands of logs fills the list in one go.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(listed.rows.size()));
    for (const DriveLogRow& row : listed.rows) {
        auto* item = new QTreeWidgetItem(
            QStringList{QString::asprintf("%.0f", row.sequence), row.text, row.key, row.path});
        for (int c = 0; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        item->setCheckState(kNo, Qt::Unchecked);
        // The row's index at listing time is stored on the first column.
        item->setData(kNo, Qt::UserRole, int(items.size()));
        items << item;
    }
    m_list->addTopLevelItems(items);
    if (!listed.rows.empty()) {
        const QString key = listed.rows.front().key;
        // The key begins with a two-digit year after 2000 and a two-digit month: a key starting
        // "2403" gives 2024 and month 3.
        const int year = 2000 + key.left(2).toInt(), month = key.mid(2, 2).toInt();
        m_calendar->SetMonth(year, month);
        MarkMonth(year, month);
    }
    // Folders that could not be read are named one per line as the box's detail, and the rows read
    // before them stay listed.
    if (!listed.unread.isEmpty())
        m_context.ShowMessage(WithDetail(GetLangString("Message", "DRVLOGLISTFAIL", "DRVLOGLISTFAIL"),
                                         listed.unread.join(QLatin1Char('\n'))),
                              this);
}

void CWndList::ClearList()
{
    // The analysis data is reset only when a data object is present.
    if (m_context.data)
        m_context.data->Reset(1);
    m_list->clear();
    m_calendar->ClearMarks();
    m_card.reset();
}

int CWndList::ListingsRunning() const
{
    // This counts the current listing plus every dropped listing that has not finished.
    return int(m_listing != nullptr)
           + int(std::count_if(m_dropped.begin(), m_dropped.end(),
                               [](const std::unique_ptr<CDrvLogListRead>& read) { return !read->Finished(); }));
}

bool CWndList::CardRemoved(const QString& mountPoint)
{
    // A mount that does not hold the root leaves everything untouched.
    if (!platform::PathOnMount(m_root, mountPoint))
        return false;
    // While a listing waits, only the flag and the quit are set; FillDriveLogList then drops the
    // listing, and the list it emptied at the start stays empty.
    if (m_listLoop) {
        m_listingGone = true;
        m_listLoop->quit();
        return true;
    }
    ClearList();
    return true;
}

int CWndList::RowCount() const { return m_list->topLevelItemCount(); }

bool CWndList::IsTicked(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item && item->checkState(kNo) == Qt::Checked;
}

void CWndList::SetTicked(int row, bool ticked)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        item->setCheckState(kNo, ticked ? Qt::Checked : Qt::Unchecked);
}

QString CWndList::RowText(int row, int column) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

std::vector<DriveLogLoadRow> CWndList::LoadRows() const
{
    std::vector<DriveLogLoadRow> rows;
    for (int i = 0; i < RowCount(); ++i)
        rows.push_back({IsTicked(i), RowText(i, kPath)});
    return rows;
}

std::vector<DriveLogRow> CWndList::Rows() const
{
    std::vector<DriveLogRow> rows;
    for (int i = 0; i < RowCount(); ++i)
        rows.push_back({0, RowText(i, kDateTime), RowText(i, kKey), RowText(i, kPath)});
    return rows;
}

LRESULT CWndList::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_USER_CALENDAR_MONTH:
        // The year is in the low word of lParam and the month in the high word; for a day, the day
        // comes in wParam.
        MarkMonth(LOWORD(quint64(lParam)), HIWORD(quint64(lParam)));
        return 0;
    case WM_USER_CALENDAR_DAY:
        PickDay(LOWORD(quint64(lParam)), HIWORD(quint64(lParam)), int(wParam));
        return 0;
    default:
        return 0;
    }
}

void CWndList::MarkMonth(int year, int month)
{
    m_calendar->SetDayMarks(DriveLogMonthMarks(Rows(), year, month));
}

void CWndList::PickDay(int year, int month, int day)
{
    m_context.HidePrintDaily();
    const std::vector<bool> ticks = DriveLogDayTicks(Rows(), year, month, day);
    // The first ticked row becomes current and is scrolled into view; with no ticks row 0 is used,
    // and an empty list selects nothing.
    int first = -1;
    for (int i = 0; i < int(ticks.size()); ++i) {
        SetTicked(i, ticks[size_t(i)]);
        if (ticks[size_t(i)] && first < 0)
            first = i;
    }
    if (QTreeWidgetItem* item = m_list->topLevelItem(std::max(first, 0))) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
    m_list->setFocus();
}

void CWndList::OnCommand(int id)
{
    m_context.HidePrintDaily();
    switch (id) {
    case ID_SELECTALL:
        for (int i = 0; i < RowCount(); ++i)
            SetTicked(i, true);
        break;
    case ID_UNSELECT:
        for (int i = 0; i < RowCount(); ++i)
            SetTicked(i, false);
        m_calendar->ClearSelection();
        break;
    case ID_SETUP: RunSetup(); break;
    case ID_LOAD: Load(); break;
    default: break;
    }
}

void CWndList::Load()
{
    // The data is reset with 0 before the check and reset with 1 again when the selection is
    // refused.
    if (m_context.data)
        m_context.data->Reset(0);
    std::vector<bool> ticks;
    for (int i = 0; i < RowCount(); ++i)
        ticks.push_back(IsTicked(i));
    switch (CheckDriveLogSelection(Rows(), ticks)) {
    case DriveLogSelection::Ok:
        // For a valid selection, the frame is asked to load, and the data is left as reset here.
        SendMessage(m_context.frame, WM_USER_EDA_LOAD, 1, 0);
        return;
    case DriveLogSelection::NoData:
        m_context.ShowMessage(GetLangString("Message", "NODATA", "NODATA"), this);
        break;
    case DriveLogSelection::TooLong:
        m_context.ShowMessage(GetLangString("Message", "SELECTTIMEERROR", "SELECTTIMEERROR"), this);
        break;
    }
    if (m_context.data)
        m_context.data->Reset(1);
}

void CWndList::RunSetup()
{
    // Without settings, no setup dialog opens.
    if (!m_context.settings)
        return;
    CDlgSetup chooser(this);
    chooser.exec();
    // Choices 1, 2 and 3 open the analysis, judging and display dialogs; any other choice opens
    // none, yet setupDone is still emitted.
    switch (chooser.Choice()) {
    case 1: {
        CDlgSetAnalyze dialog(*m_context.settings, this);
        dialog.exec();
        break;
    }
    case 2: {
        CDlgSetJudge dialog(*m_context.settings, this);
        dialog.exec();
        break;
    }
    case 3: {
        CDlgSetDisplay dialog(*m_context.settings, this);
        dialog.exec();
        break;
    }
    default: break;
    }
    emit setupDone();
}
