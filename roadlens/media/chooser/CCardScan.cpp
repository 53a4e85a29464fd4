#include "CCardScan.h"

CCardScan::CCardScan(const QString& root, const ListTextOptions& options,
                     std::function<void(const QString& folder)> beforeFolder)
    : m_worker([this, root, options, hook = std::move(beforeFolder)] {
          ScanControl control;
          control.cancel = &m_cancel;
          control.found = &m_found;
          control.beforeFolder = hook;
          RecordingScan normal = ScanRecordings(root, QStringLiteral("normal"), control);
          RecordingScan event = ScanRecordings(root, QStringLiteral("event"), control);
          m_result.normalEntries = ReadRecordingListEntries(normal.paths, options, m_cancel, m_entriesRead);
          m_result.eventEntries = ReadRecordingListEntries(event.paths, options, m_cancel, m_entriesRead);
          m_result.normal = std::move(normal.paths);
          m_result.event = std::move(event.paths);
          m_result.unread = std::move(normal.unread);
          m_result.unread.insert(m_result.unread.end(), event.unread.begin(), event.unread.end());
          m_result.cancelled = normal.cancelled || event.cancelled || m_cancel.load();
          m_finished = true;
      })
{
}

CCardScan::~CCardScan()
{
    m_cancel = true;
    m_worker.join();
}
