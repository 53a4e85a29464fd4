/*
 * Keeps the three recording lists (normal, event, files) for the panel and sends each change to
 * the view when one is set. The path arrays and memo paths sit behind a mutex, so other threads
 * can read them; the lines read ahead, the item texts, the selections and the shown list are used
 * without it. Fill sorts a list's paths, moves its read lines and memos to match, builds the item
 * texts and sets the selection to row 0. ShowList, Select and OnSelChange then choose what the
 * opener opens, and Retext writes the texts again from the lines read.
 */
#include "CRecordingLists.h"

#include "BackupMemo.h"
#include "IRecordingOpener.h"

CRecordingLists::CRecordingLists(IRecordingOpener* opener, std::function<int()> sourceMode)
    : m_opener(opener), m_sourceMode(std::move(sourceMode))
{
}

int CRecordingLists::SourceMode() const
{
    // With no mode function the mode is 0.
    return m_sourceMode ? m_sourceMode() : 0;
}

QStringList CRecordingLists::List(int selector) const
{
    if (!Known(selector))
        return {};
    std::lock_guard lock(m_mutex);
    return m_paths[size_t(Slot(selector))];
}

void CRecordingLists::SetPaths(int list, const QStringList& paths, RecordingListEntries read)
{
    if (!Known(list))
        return;
    // Lines whose count differs from the paths' are dropped, so each stored entry pairs with the
    // path at the same index.
    if (read.entries.size() != size_t(paths.size()))
        read = {};
    m_read[size_t(Slot(list))] = std::move(read);
    std::lock_guard lock(m_mutex);
    m_paths[size_t(Slot(list))] = paths;
}

namespace {

// Three cases: lines made under another display time, or none for this index, mean the file is
// read through RecordingItemText; a stored text made under the same date format is used as it is;
// otherwise the stored entry is formatted with the date format.
QString ItemText(const QString& path, const RecordingListEntries& read, int i, const ListTextOptions& options)
{
    if (read.displayTime != options.displayTime || size_t(i) >= read.entries.size())
        return RecordingItemText(path, options);
    if (read.textDateFormat == options.dateFormat && i < read.texts.size() && !read.texts[i].isNull())
        return read.texts[i];
    return RecordingEntryText(path, read.entries[size_t(i)], options.dateFormat);
}

} // namespace

void CRecordingLists::SetMemoPaths(const QStringList& paths)
{
    std::lock_guard lock(m_mutex);
    m_memoPaths = paths;
}

QStringList CRecordingLists::MemoPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_memoPaths;
}

void CRecordingLists::ResetLists()
{
    {
        std::lock_guard lock(m_mutex);
        for (QStringList& paths : m_paths)
            paths.clear();
        m_memoPaths.clear();
    }
    m_read.fill({});
    for (auto& items : m_items)
        items.clear();
    m_refused.clear();
    m_unreadFolders.clear();
    // -1 means no row is selected.
    m_selected.fill(-1);
    m_shown = 0;
    if (m_view) {
        m_view->ListsCleared();
        m_view->HideEventList();
    }
}

// Returns the number of items built; 0 for an unknown list, an empty array, or a file list whose
// every file was refused.
int CRecordingLists::Fill(int list, const ListTextOptions& options)
{
    if (!Known(list))
        return 0;
    // Only the files list keeps the memo mode; filling a card list leaves memo mode.
    if (list != LIST_FILES)
        m_memoMode = 0;
    const size_t slot = size_t(Slot(list));
    QStringList paths = List(list);
    if (list == LIST_FILES) {
        m_refused.clear();
        // KeepRecordings may shrink `paths` to the files that can be opened.
        if (!paths.isEmpty() && !KeepRecordings(paths))
            return 0;
    }
    if (paths.isEmpty())
        return 0;
    QList<int> order;
    RecordingListEntries& read = m_read[slot];
    // Paths put in order with their lines on the card's walk are taken as they are: sorting tens
    // of thousands again here would hold the window.
    if (list == LIST_FILES || !read.inListOrder || read.entries.size() != size_t(paths.size())) {
        // `order` lists the old indices in the new order. Example: paths {b, a} give order {1, 0},
        // so entries {e0, e1} become {e1, e0}.
        SortRecordingPaths(paths, &order);
        if (read.entries.size() == size_t(order.size())) {
            std::vector<RecordingListEntry> sorted;
            sorted.reserve(read.entries.size());
            for (int i : order)
                sorted.push_back(read.entries[size_t(i)]);
            read.entries = std::move(sorted);
            // The stored texts follow the old order, so they go.
            read.texts.clear();
            read.inListOrder = false;
        } else {
            // Lines that do not pair with the paths cannot be moved with them.
            read = {};
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_paths[slot] = paths;
        // A backup's memo belongs to the data file at the same index: it moves with it.
        if (list == LIST_FILES && m_memoPaths.size() == order.size()) {
            QStringList memos;
            for (int i : order)
                memos << m_memoPaths[i];
            m_memoPaths = memos;
        }
    }
    std::vector<Item>& items = m_items[slot];
    items.clear();
    items.reserve(size_t(paths.size()));
    // Each item's value is its path's index in the sorted array.
    for (int i = 0; i < paths.size(); ++i)
        items.push_back({ItemText(paths.at(i), read, i, options), i});
    m_selected[slot] = 0;
    if (m_view)
        m_view->ListFilled(list, FillVisibility(list, m_memoMode));
    return int(items.size());
}

// Only the texts change; the items, their order and the selection stay.
void CRecordingLists::Retext(const ListTextOptions& options)
{
    for (int list : {LIST_NORMAL, LIST_EVENT, LIST_FILES}) {
        const QStringList paths = List(list);
        for (Item& item : m_items[size_t(Slot(list))])
            item.text = ItemText(paths.value(item.value), m_read[size_t(Slot(list))], item.value, options);
    }
}

// Lists with items whose lines were read under another display time, or do not pair one to one
// with the current array; empty lists are never listed.
std::vector<int> CRecordingLists::ListsWithoutLines(int displayTime) const
{
    std::vector<int> lists;
    for (int list : {LIST_NORMAL, LIST_EVENT, LIST_FILES}) {
        const size_t slot = size_t(Slot(list));
        const RecordingListEntries& read = m_read[slot];
        if (!m_items[slot].empty()
            && (read.displayTime != displayTime || read.entries.size() != size_t(List(list).size())))
            lists.push_back(list);
    }
    return lists;
}

bool CRecordingLists::SetLines(int list, const QStringList& paths, RecordingListEntries lines)
{
    // The paths the reading began with must still be the list's array, so lines read for an array
    // that has changed since are not kept.
    if (!Known(list) || lines.entries.size() != size_t(paths.size()) || List(list) != paths)
        return false;
    m_read[size_t(Slot(list))] = std::move(lines);
    return true;
}

// Returns true when nothing was refused or something is left; false when every file was refused,
// after clearing the list's items and selection and telling the view. Each refusal is kept in
// m_refused with its reason.
bool CRecordingLists::KeepRecordings(QStringList& paths)
{
    // A file chosen, dropped or named on the command line may be anything: what no load could
    // open gets no entry (its name or its bytes would make a date of noise).
    const QStringList memos = MemoPaths();
    const bool paired = memos.size() == paths.size();
    QStringList kept, keptMemos;
    for (int i = 0; i < paths.size(); ++i) {
        const CInfoFrameIdx::LoadFailure reason = CInfoFrameIdx::CheckDataFile(paths[i]);
        if (reason != CInfoFrameIdx::LoadFailure::None) {
            m_refused.push_back({paths[i], reason});
            continue;
        }
        kept << paths[i];
        if (paired)
            keptMemos << memos[i];
    }
    // With no refusal the arrays stay as they are.
    if (m_refused.empty())
        return true;
    paths = kept;
    {
        std::lock_guard lock(m_mutex);
        m_paths[size_t(Slot(LIST_FILES))] = kept;
        if (paired)
            m_memoPaths = keptMemos;
    }
    if (!kept.isEmpty())
        return true;
    // Nothing left: no entry of an earlier fill stays either.
    m_items[size_t(Slot(LIST_FILES))].clear();
    m_selected[size_t(Slot(LIST_FILES))] = -1;
    if (m_view)
        m_view->ListFilled(LIST_FILES, PanelVisibility{});
    return false;
}

// The files list shows its own button and list, and the others show the normal and event buttons;
// fields not set here keep PanelVisibility's defaults. Example: files with memo mode 1 show the
// memo box.
PanelVisibility CRecordingLists::FillVisibility(int list, int memoMode)
{
    PanelVisibility v;
    const bool files = list == LIST_FILES;
    v.normalButton = !files;
    v.eventButton = !files;
    v.fileButton = files;
    v.normalList = list == LIST_NORMAL;
    v.eventList = list == LIST_EVENT;
    v.fileList = files;
    // Outside memo mode the memo box of an earlier backup goes.
    if (files)
        v.memo = memoMode == 1;
    return v;
}

// The trigger button shows only with the normal list.
PanelVisibility CRecordingLists::ShowVisibility(int list, int memoMode)
{
    PanelVisibility v;
    v.normalList = list == LIST_NORMAL;
    v.eventList = list == LIST_EVENT;
    v.fileList = list == LIST_FILES;
    v.memo = list == LIST_FILES && memoMode == 1;
    v.triggerButton = list == LIST_NORMAL;
    return v;
}

bool CRecordingLists::ShowList(int list)
{
    if (!Known(list))
        return false;
    // Only a switch to another list that has items opens something: its first row is selected and
    // opened. Showing the list already shown opens nothing.
    const bool pick = m_shown != list && !m_items[size_t(Slot(list))].empty();
    // Shown before its first recording opens: a message of the open then stands over the list
    // it belongs to.
    m_shown = list;
    if (m_view)
        m_view->ListShown(list, ShowVisibility(list, m_memoMode));
    if (pick)
        Select(list, 0);
    return true;
}

bool CRecordingLists::Select(int list, int row)
{
    if (!Known(list))
        return false;
    const size_t slot = size_t(Slot(list));
    // An out-of-range row changes nothing and returns false.
    if (row < 0 || row >= int(m_items[slot].size()))
        return false;
    m_selected[slot] = row;
    if (m_view)
        m_view->RowSelected(list, row);
    return OnSelChange(list);
}

bool CRecordingLists::OnSelChange(int list)
{
    if (!Known(list))
        return false;
    const size_t slot = size_t(Slot(list));
    const int row = m_selected[slot];
    if (row < 0 || row >= int(m_items[slot].size()))
        return false;
    const int value = m_items[slot][size_t(row)].value;
    const QString path = List(list).value(value);
    // In memo mode the memo box and the backup mask follow the selected file, even if its path
    // turns out empty.
    if (list == LIST_FILES && m_memoMode == 1) {
        const QString memo = MemoPaths().value(value);
        if (m_view)
            m_view->ShowMemo(memo);
        if (m_backupMask)
            LoadBackupMask(MemoSettingsPath(memo), *m_backupMask);
    }
    if (path.isEmpty())
        return false;
    if (list != LIST_NORMAL && m_view)
        m_view->HideEventList();
    // The memo mode reaches the opener only for the files list. The view hears RecordingOpened
    // even when the open fails; the return value tells which.
    const bool opened = m_opener && m_opener->OpenRecording(path, list == LIST_FILES ? m_memoMode : 0);
    if (m_view)
        m_view->RecordingOpened(list);
    return opened;
}

const std::vector<CRecordingLists::Item>& CRecordingLists::Items(int list) const
{
    static const std::vector<Item> none;
    return Known(list) ? m_items[size_t(Slot(list))] : none;
}

const RecordingListEntries& CRecordingLists::ReadAhead(int list) const
{
    static const RecordingListEntries none;
    return Known(list) ? m_read[size_t(Slot(list))] : none;
}

int CRecordingLists::Selected(int list) const
{
    return Known(list) ? m_selected[size_t(Slot(list))] : -1;
}

// Out-of-range rows become -1. Example: with 3 items, row 5 gives -1.
void CRecordingLists::SetSelected(int list, int row)
{
    if (Known(list))
        m_selected[size_t(Slot(list))] = row >= 0 && row < int(Items(list).size()) ? row : -1;
}

void CRecordingLists::MarkSelected(int list, int row)
{
    if (!Known(list))
        return;
    SetSelected(list, row);
    if (m_view)
        m_view->RowSelected(list, Selected(list));
}

void CRecordingLists::MarkRecording(const QString& path)
{
    if (!path.isEmpty()) {
        // The shown list is searched first, then the others. A match in another list makes it the
        // shown one without opening anything; the row is the item's offset in the item vector.
        for (int list : {m_shown, int(LIST_NORMAL), int(LIST_EVENT), int(LIST_FILES)}) {
            if (!Known(list))
                continue;
            const QStringList paths = List(list);
            for (const Item& item : Items(list)) {
                if (paths.value(item.value).compare(path, Qt::CaseInsensitive) != 0)
                    continue;
                if (list != m_shown) {
                    m_shown = list;
                    if (m_view)
                        m_view->ListShown(list, ShowVisibility(list, m_memoMode));
                }
                MarkSelected(list, int(&item - Items(list).data()));
                return;
            }
        }
    }
    // An empty path, or one that no list holds, clears the shown list's selection.
    MarkSelected(m_shown, -1);
}

// Returns 1 when the next (or, with `forward` 0, the previous) item opened, otherwise 0. Example:
// row 4 of 5 items forward gives target 5, out of range, so 0.
int CRecordingLists::PlayAdjacentFile(int forward)
{
    if (!m_continuousPlay)
        return 0;
    // Any shown list other than event or files, as after a reset, means the normal list.
    const int list = m_shown == LIST_EVENT || m_shown == LIST_FILES ? m_shown : LIST_NORMAL;
    const int target = Selected(list) + (forward ? 1 : -1);
    if (target < 0 || target >= int(Items(list).size()))
        return 0;
    // A recording that does not open ends playback rather than resuming on nothing.
    if (!Select(list, target))
        return 0;
    // Going backward starts the earlier recording at its end.
    if (!forward && m_opener)
        m_opener->GoToRecordingEnd();
    return 1;
}
