#include "CDrvLogListRead.h"

CDrvLogListRead::CDrvLogListRead(const QString& root, const platform::IVolumeInfo* volumes,
                                 std::function<void(int found)> before, std::function<void()> ended)
    : m_worker([this, root, volumes, before = std::move(before), ended = std::move(ended)] {
          // The card's identity is read here, where a slow card keeps no window waiting.
          if (volumes)
              m_result.card = platform::VolumeIdentityOfPath(*volumes, root);
          m_result.rows = ListDriveLogs(root, &m_result.unread, [&](int rows) {
              m_found = rows;
              if (before)
                  before(rows);
              return !m_cancel;
          });
          m_result.cancelled = m_cancel;
          // Asked once all was read: a card taken out during the listing is told by its mount,
          // however far the listing got.
          if (volumes && !m_result.cancelled)
              m_result.gone = platform::VolumeIdentityOfPath(*volumes, root) != m_result.card;
          m_finished = true;
          if (ended)
              ended();
      })
{
}

CDrvLogListRead::~CDrvLogListRead()
{
    m_cancel = true;
    m_worker.join();
}
