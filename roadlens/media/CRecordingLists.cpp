/*
 * Keeps the three recording lists, the open queue and the selection behind one mutex, and opens
 * paths through the IRecordingOpener given at construction. Select, OpenQueuedFiles and
 * PlayAdjacentFile change state under the lock, then release it before calling the opener, so the
 * opener may call back into these methods.
 */
#include "CRecordingLists.h"

#include "IRecordingOpener.h"

#include <algorithm>

CRecordingLists::CRecordingLists(IRecordingOpener* opener) : m_opener(opener) {}

// Takes no lock itself; every caller here already holds m_mutex.
QStringList* CRecordingLists::ListFor(int selector)
{
    switch (selector) {
    case LIST_NORMAL:
        return &m_normal;
    case LIST_EVENT:
        return &m_event;
    case LIST_FILES:
        return &m_files;
    default:
        return nullptr;
    }
}

const QStringList* CRecordingLists::ListFor(int selector) const
{
    return const_cast<CRecordingLists*>(this)->ListFor(selector);
}

int CRecordingLists::SourceMode() const
{
    std::lock_guard lock(m_mutex);
    return m_sourceMode;
}

void CRecordingLists::SetSourceMode(int mode)
{
    std::lock_guard lock(m_mutex);
    m_sourceMode = mode;
}

int CRecordingLists::ShownList() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

QStringList CRecordingLists::List(int selector) const
{
    std::lock_guard lock(m_mutex);
    const QStringList* list = ListFor(selector);
    return list ? *list : QStringList();
}

void CRecordingLists::SetFileArray(const QStringList& paths)
{
    std::lock_guard lock(m_mutex);
    m_queue = paths;
}

QStringList CRecordingLists::FileArray() const
{
    std::lock_guard lock(m_mutex);
    return m_queue;
}

void CRecordingLists::ResetLists()
{
    std::lock_guard lock(m_mutex);
    m_normal.clear();
    m_event.clear();
    m_files.clear();
    // The shown selector and the queue are kept.
    m_selected = -1;
}

void CRecordingLists::SetCardLists(const QStringList& normal, const QStringList& event)
{
    std::lock_guard lock(m_mutex);
    m_normal = normal;
    m_event = event;
    m_selected = -1;
}

bool CRecordingLists::ShowList(int selector)
{
    std::lock_guard lock(m_mutex);
    if (!ListFor(selector))
        return false;
    // Showing the same list again keeps its selection.
    if (selector != m_shown)
        m_selected = -1;
    m_shown = selector;
    return true;
}

bool CRecordingLists::Select(int row)
{
    QString path;
    {
        std::lock_guard lock(m_mutex);
        // m_shown only ever holds a selector that ListFor knows, so the dereference has a list.
        const QStringList& list = *ListFor(m_shown);
        if (row < 0 || row >= list.size())
            return false;
        // Marked before opening, so the row stays selected even when the open fails.
        m_selected = row;
        path = list[row];
    }
    // The opener runs the main frame's open, which may read the lists again: no lock held.
    return m_opener && m_opener->OpenRecording(path);
}

int CRecordingLists::Selected() const
{
    std::lock_guard lock(m_mutex);
    return m_selected;
}

int CRecordingLists::OpenQueuedFiles(int count)
{
    {
        std::lock_guard lock(m_mutex);
        // Example: count 5 with 3 queued takes 3; a negative count takes none.
        count = std::clamp<int>(count, 0, int(m_queue.size()));
        if (count == 0)
            return 0;
        m_files = m_queue.mid(0, count);
        m_shown = LIST_FILES;
        m_selected = -1;
        m_sourceMode = 2;
    }
    // Runs after the lock is released; the count is returned whether or not this open succeeds.
    Select(0);
    return count;
}

void CRecordingLists::SetContinuousPlay(bool on)
{
    std::lock_guard lock(m_mutex);
    m_continuousPlay = on;
}

bool CRecordingLists::ContinuousPlay() const
{
    std::lock_guard lock(m_mutex);
    return m_continuousPlay;
}

int CRecordingLists::PlayAdjacentFile(int direction)
{
    int row = -1;
    {
        std::lock_guard lock(m_mutex);
        if (!m_continuousPlay || m_selected < 0)
            return 0;
        // Direction 1 steps forward; any other value steps back.
        row = m_selected + (direction == 1 ? 1 : -1);
        if (row < 0 || row >= ListFor(m_shown)->size())
            return 0;
    }
    // Stepping back lands on the previous recording's end. The result is 1 once the row exists,
    // even if its open fails.
    if (Select(row) && direction != 1)
        m_opener->GoToRecordingEnd();
    return 1;
}
