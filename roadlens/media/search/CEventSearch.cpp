#include "CEventSearch.h"

#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/IRecordingLists.h"
#include "common/core/TraceLog.h"

namespace {

void SetNoRange(SYSTEMTIME& t)
{
    // Weekday and milliseconds stay as they were.
    t.wYear = 1970;
    t.wMonth = 1;
    t.wDay = 2;
    t.wHour = t.wMinute = t.wSecond = 0;
}

} // namespace

CEventSearch::CEventSearch(IFrameIndexHost* host) : m_host(host)
{
    SetNoRange(m_cachedFrom);
    SetNoRange(m_cachedTo);
}

CEventSearch::~CEventSearch() = default;

const CInfoFrameIdx* CEventSearch::Index(int i) const
{
    return i >= 0 && i < m_paths.size() && size_t(i) < m_indexes.size() ? m_indexes[size_t(i)].get() : nullptr;
}

bool CEventSearch::Load(size_t i, const Request& r)
{
    // An element reused for another path holds nothing of the path before, also when this load
    // fails.
    CInfoFrameIdx& index = *m_indexes[i];
    index.Reset();
    const bool searched = index.LoadIndex(m_paths[qsizetype(i)], 0, 1, r.options)
        || index.FailureReason() == CInfoFrameIdx::LoadFailure::NoPictures;
    if (!searched)
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "Not searched: %s", qUtf8Printable(index.Error()));
    ++m_loads;
    return searched;
}

void CEventSearch::LoadingCancelled(size_t from)
{
    for (size_t k = from; k < m_indexes.size(); ++k)
        m_indexes[k]->Reset();
    // The indexes no longer hold what the range loaded before: whatever range the next search
    // asks for, it loads again.
    SetNoRange(m_cachedFrom);
    SetNoRange(m_cachedTo);
    m_notSearched.clear();
    m_searched.clear();
}

void CEventSearch::NoteSearched()
{
    m_notSearched.clear();
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        if (!m_searched[size_t(i)])
            m_notSearched << m_paths[i];
}

bool CEventSearch::Run(const Request& r, ISink& sink, const std::atomic<int>& cancel)
{
    if (!IsSameSecond(m_cachedFrom, r.from) || !IsSameSecond(m_cachedTo, r.to)) {
        m_paths = CollectSearchPaths(r.sourceMode, r.normal, r.event, r.files);
        if (r.sourceMode == 2)
            for (int list : {IRecordingLists::LIST_NORMAL, IRecordingLists::LIST_EVENT, IRecordingLists::LIST_FILES})
                sink.ClearListSelection(list);
        const size_t n = size_t(m_paths.size());
        while (m_indexes.size() > n) {
            m_indexes.back()->Reset();
            m_spare.push_back(std::move(m_indexes.back()));
            m_indexes.pop_back();
        }
        while (m_indexes.size() < n) {
            if (m_spare.empty()) {
                m_indexes.push_back(std::make_unique<CInfoFrameIdx>(m_host));
            } else {
                m_indexes.push_back(std::move(m_spare.back()));
                m_spare.pop_back();
            }
        }
        sink.SetProgressRange(int(n));
        m_searched.assign(n, false);
        for (size_t i = 0; i < n; ++i) {
            sink.SetProgressPos(int(i));
            m_searched[i] = Load(i, r);
            if (cancel.load()) {
                LoadingCancelled(i + 1);
                return false;
            }
        }
        NoteSearched();
        sink.LoadingFinished();
        m_cachedFrom = r.from;
        m_cachedTo = r.to;
    } else {
        // The same range: each recording as its file is now. One replaced, written to, moved
        // away or put in place since its load is loaded again; the others are not read.
        std::vector<size_t> changed;
        for (size_t i = 0; i < m_indexes.size(); ++i)
            if (m_indexes[i]->DataFileChanged())
                changed.push_back(i);
        if (!changed.empty()) {
            sink.SetProgressRange(int(changed.size()));
            for (size_t k = 0; k < changed.size(); ++k) {
                sink.SetProgressPos(int(k));
                TraceLog(LogLocation(__LINE__, __FILE_NAME__), "Changed since it was searched: %s",
                         qUtf8Printable(m_paths[qsizetype(changed[k])]));
                m_searched[changed[k]] = Load(changed[k], r);
                if (cancel.load()) {
                    LoadingCancelled(m_indexes.size());
                    return false;
                }
            }
            NoteSearched();
            sink.LoadingFinished();
        }
    }

    std::vector<std::span<const QV_FrameIdxLite>> records;
    records.reserve(size_t(m_paths.size()));
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        records.emplace_back(m_indexes[size_t(i)]->LiteEntries());
    sink.SetProgressRange(int(records.size()));
    ScanEventHits(records, r.from, r.to, r.conditions, [&](int i) { sink.SetProgressPos(i); },
                  [&](const EventHit& hit) { sink.AddResultLine(hit); });
    return true;
}

void CEventSearch::Clear()
{
    m_paths.clear();
    // The emptied indexes are kept for the next search: making one clears the temporary folder.
    for (auto& index : m_indexes) {
        index->Reset();
        m_spare.push_back(std::move(index));
    }
    m_indexes.clear();
    m_notSearched.clear();
    m_searched.clear();
    SetNoRange(m_cachedFrom);
    SetNoRange(m_cachedTo);
}
