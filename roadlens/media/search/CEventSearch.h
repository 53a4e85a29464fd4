#pragma once
// What the event search panel keeps between searches: the recordings of the last collection,
// the light index of each, and the range they were loaded for; and one search run over them.
// A search whose range equals the loaded one to the second reuses the indexes of the
// recordings whose data files are still those they were loaded from, and loads the others
// again (a recording moved away is then not searched, and one put in place of a stub is); any
// other range collects the recordings and loads them again. A recording without a usable index is searched
// from its data file; one that cannot be read at all is named (NotSearched) and left out.
//
// Threads: Run goes on the search's worker; everything else on the interface thread, never
// while a Run is going (the panel's progress dialog holds the interface thread meanwhile).

#include "EventScan.h"
#include "roadlens/store/FrameIndexOptions.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class CInfoFrameIdx;
class IFrameIndexHost;

class CEventSearch {
public:
    // A search: its range, conditions and what the recording lists held when it started.
    struct Request {
        SYSTEMTIME from{};
        SYSTEMTIME to{};
        EventConditions conditions;
        int sourceMode = 0;
        QStringList normal, event, files;
        FrameIndexOptions options;
    };

    // Where a run reports; called on the worker.
    class ISink {
    public:
        virtual ~ISink() = default;
        virtual void SetProgressRange(int count) = 0;
        virtual void SetProgressPos(int pos) = 0;
        // The recordings were collected from the lists: that list's selection goes.
        virtual void ClearListSelection(int list) = 0;
        // Loading ended without cancel.
        virtual void LoadingFinished() = 0;
        virtual void AddResultLine(const EventHit& hit) = 0;
    };

    // `host` answers the password prompt of a protected recording (null: such recordings are
    // refused).
    explicit CEventSearch(IFrameIndexHost* host);
    ~CEventSearch();
    CEventSearch(const CEventSearch&) = delete;
    CEventSearch& operator=(const CEventSearch&) = delete;

    // Collects and loads when the range differs from the loaded one, else loads again what
    // changed since; then scans. `cancel` is read after each load: when set, loading stops
    // there, nothing is scanned and the next search loads again; false then.
    bool Run(const Request& request, ISink& sink, const std::atomic<int>& cancel);

    // Empties the paths and indexes (each index is reset, its entries freed); the loaded range
    // becomes 1970-01-02 00:00:00, so the next search loads again.
    void Clear();

    const QStringList& Paths() const { return m_paths; }
    // The index of path i; null outside the paths.
    const CInfoFrameIdx* Index(int i) const;
    const SYSTEMTIME& CachedFrom() const { return m_cachedFrom; }
    const SYSTEMTIME& CachedTo() const { return m_cachedTo; }
    // Light indexes loaded since construction.
    int LoadCount() const { return m_loads.load(); }
    // The paths of the recordings of the last completed load that could not be read (missing, unreadable,
    // not a recording, too large, password not given) and so were not searched. A recording
    // that holds no picture was read, and is not counted.
    const QStringList& NotSearched() const { return m_notSearched; }

private:
    // Loads the light index of path i into its element; false when the recording could not be
    // read (it is not searched).
    bool Load(size_t i, const Request& r);
    // A cancel while loading: the elements from `from` on are emptied and the next search loads
    // again.
    void LoadingCancelled(size_t from);
    // NotSearched() from the elements' last loads.
    void NoteSearched();

    IFrameIndexHost* m_host;
    QStringList m_paths;
    std::vector<std::unique_ptr<CInfoFrameIdx>> m_indexes;
    std::vector<std::unique_ptr<CInfoFrameIdx>> m_spare; // emptied, for the next search
    SYSTEMTIME m_cachedFrom{};
    SYSTEMTIME m_cachedTo{};
    std::atomic<int> m_loads{0};
    QStringList m_notSearched;
    std::vector<bool> m_searched; // per path: its last load could be read
};
