/*
 * Starts the reading in the constructor, on a worker that goes through each list in turn, stores
 * the lists and the cancel state in the result, sets the finished flag and emits Ended from the
 * worker; the destructor sets the cancel flag and joins, so it waits for a read already under way.
 */
#include "CListLinesRead.h"

#include "platform/PathPresence.h"

namespace {

int CountPaths(const std::vector<CListLinesRead::List>& lists)
{
    int total = 0;
    for (const CListLinesRead::List& list : lists)
        total += int(list.paths.size());
    return total;
}

} // namespace

CListLinesRead::CListLinesRead(std::vector<List> lists, const ListTextOptions& options,
                               std::function<void(int read)> beforeEach)
    : m_total(CountPaths(lists)),
      m_worker([this, lists = std::move(lists), options, hook = std::move(beforeEach)]() mutable {
          // The hook gets the shared count of lines read so far across all lists, not the index
          // that ReadRecordingListEntries passes.
          const auto before = [this, &hook](int) {
              if (hook)
                  hook(m_read.load());
          };
          for (List& list : lists) {
              list.lines = ReadRecordingListEntries(list.paths, options, m_cancel, m_read, before);
              // A card pulled meanwhile leaves lines of nothing: a header that cannot be read
              // reads as zeros. Its recordings are not there any more.
              if (!m_cancel.load() && !list.paths.isEmpty()
                  && platform::LookAtPath(list.paths.front()).presence == platform::Presence::NotThere)
                  m_result.gone = true;
          }
          m_result.lists = std::move(lists);
          m_result.cancelled = m_cancel.load();
          // Set only after the result is stored, so whoever sees Finished true finds the whole
          // result in place.
          m_finished = true;
          emit Ended();
      })
{
}

CListLinesRead::~CListLinesRead()
{
    m_cancel = true;
    m_worker.join();
}
