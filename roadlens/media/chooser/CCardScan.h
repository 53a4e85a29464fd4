#pragma once
// The walk of a card's normal and event recordings on a worker thread of its own, with the
// numbers and times their list lines show, so that a slow or failing card never holds the
// window. The window follows Found(), and hears of the end from `finished`, called on the
// worker once Finished() holds. The card is known by the mount that holds the root and its file
// system's identity, read on the worker before the walk and again after it: a card taken out
// meanwhile (unmounted, or its device gone under a mount left behind) leaves a result that is
// `gone`, whatever the walk found of it. What else a load reads of the card (its configuration,
// the recording it opens first) is read on the same worker after the walk (`readAfter`), so
// that a card taken out then is told the same way.
// Cancel asks the worker to stop before its next folder and returns at once: a worker still
// blocked in a read of the card finishes that read on its own, and what it found is not used.
// The destructor asks it to stop and joins it.

#include "ScanRecordings.h"
#include "platform/VolumeInfo.h"
#include "roadlens/media/lists/RecordingListText.h"

#include <any>
#include <atomic>
#include <thread>

struct CardScanResult {
    QStringList normal, event;
    // The lines' numbers and times of each list, read under `options` after the walk.
    RecordingListEntries normalEntries, eventEntries;
    std::vector<UnreadFolder> unread; // of both kinds, in walk order
    bool cancelled = false;
    // The card is no longer the one walked: what was found of it is not the card's.
    bool gone = false;
    QString mountPoint; // of the mount that held the root when the walk began
    std::any after;     // what `readAfter` read
};

// How a card walk is made.
struct CardScanSetup {
    ListTextOptions options; // the lines are read under these
    // Called on the worker before each folder is listed (may be empty).
    std::function<void(const QString& folder)> beforeFolder;
    // Where the card is told by its mount; null: not asked (the result is never gone).
    // Must outlive the walk.
    const platform::IVolumeInfo* volumes = nullptr;
    // Called on the worker after the walk and its lines unless it was cancelled, before the card
    // is asked whether it is still there (may be empty): the rest of what the load reads of the
    // card, given the walk's result and the cancel flag; its return goes to Result::after.
    std::function<std::any(const QString& root, const CardScanResult& walked, const std::atomic<bool>& cancel)> readAfter;
    // Called on the worker at the end, once Finished() holds (may be empty).
    std::function<void()> finished;
};

class CCardScan {
public:
    using Result = CardScanResult;
    using Setup = CardScanSetup;

    // Starts the walk of `root`, then reads the numbers and times the lists show.
    explicit CCardScan(const QString& root, Setup setup = {});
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
    // What the walk found, handed over whole; only once Finished.
    Result TakeOutcome() { return std::move(m_result); }

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_found{0};
    std::atomic<int> m_entriesRead{0};
    Result m_result;
    std::thread m_worker; // last: it starts once the rest is made
};
