#pragma once
// The walk of a card's normal and event recordings on a worker thread of its own, with the
// numbers and times their list lines show, so that a slow or failing card never holds the
// window. The window follows Found() and Finished();
// Cancel asks the worker to stop before its next folder and returns at once: a worker still
// blocked in a read of the card finishes that read on its own, and what it found is not used.
// The destructor asks it to stop and joins it.

#include "ScanRecordings.h"
#include "roadlens/media/lists/RecordingListText.h"

#include <atomic>
#include <thread>

class CCardScan {
public:
    struct Result {
        QStringList normal, event;
        // The lines' numbers and times of each list, read under `options` after the walk.
        RecordingListEntries normalEntries, eventEntries;
        std::vector<UnreadFolder> unread; // of both kinds, in walk order
        bool cancelled = false;
    };

    // Starts the walk of `root`, then reads the numbers and times the lists show under
    // `options`. `beforeFolder` (may be empty) is called on the worker before each folder is
    // listed.
    explicit CCardScan(const QString& root, const ListTextOptions& options = {},
                       std::function<void(const QString& folder)> beforeFolder = {});
    ~CCardScan();
    CCardScan(const CCardScan&) = delete;
    CCardScan& operator=(const CCardScan&) = delete;

    // Any thread.
    void Cancel() { m_cancel = true; }
    bool Finished() const { return m_finished.load(); }
    // The recordings found so far, and of those the ones whose line was read.
    int Found() const { return m_found.load(); }
    int EntriesRead() const { return m_entriesRead.load(); }
    // What the walk found; only once Finished.
    const Result& Outcome() const { return m_result; }

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_found{0};
    std::atomic<int> m_entriesRead{0};
    Result m_result;
    std::thread m_worker; // last: it starts once the rest is made
};
