#include "CCardScan.h"

#include "platform/VolumeIdentity.h"

#include <algorithm>

CCardScan::CCardScan(const QString& root, Setup setup)
    : m_worker([this, root, setup = std::move(setup)] {
          // The card's identity is read here, where a slow card keeps no window waiting.
          std::optional<platform::VolumeIdentity> card;
          if (setup.volumes)
              card = platform::VolumeIdentityOfPath(*setup.volumes, root);
          if (card)
              m_result.mountPoint = card->mountPoint;
          ScanControl control;
          control.cancel = &m_cancel;
          control.found = &m_found;
          control.beforeFolder = setup.beforeFolder;
          RecordingScan normal = ScanRecordings(root, QStringLiteral("normal"), control);
          RecordingScan event = ScanRecordings(root, QStringLiteral("event"), control);
          m_result.normalEntries = ReadRecordingListEntries(normal.paths, setup.options, m_cancel, m_entriesRead);
          m_result.eventEntries = ReadRecordingListEntries(event.paths, setup.options, m_cancel, m_entriesRead);
          OrderRecordingListLines(normal.paths, m_result.normalEntries, setup.options.dateFormat);
          OrderRecordingListLines(event.paths, m_result.eventEntries, setup.options.dateFormat);
          m_result.normal = std::move(normal.paths);
          m_result.event = std::move(event.paths);
          m_result.unread = std::move(normal.unread);
          // Both walks name a media folder that cannot be read: once is enough.
          for (const UnreadFolder& folder : event.unread)
              if (std::find(m_result.unread.begin(), m_result.unread.end(), folder) == m_result.unread.end())
                  m_result.unread.push_back(folder);
          m_result.cancelled = normal.cancelled || event.cancelled || m_cancel.load();
          if (setup.readAfter && !m_result.cancelled) {
              m_result.after = setup.readAfter(root, m_result, m_cancel);
              m_result.cancelled = m_cancel.load();
          }
          // Asked once all was read: a card taken out during the walk, or while the lines were
          // read, is told by its mount, however far the walk got.
          if (setup.volumes && !m_result.cancelled)
              m_result.gone = platform::VolumeIdentityOfPath(*setup.volumes, root) != card;
          m_finished = true;
          if (setup.finished)
              setup.finished();
      })
{
}

CCardScan::~CCardScan()
{
    m_cancel = true;
    m_worker.join();
}
