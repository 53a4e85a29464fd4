#include "ScanRecordings.h"

#include "platform/PathPresence.h"

#include <QDir>
#include <QFileInfo>

using platform::EntryKind;

namespace {

bool IsRecordingName(const QString& name)
{
    return name.endsWith(QLatin1String(".mdt"), Qt::CaseInsensitive) && name.size() > 4;
}

class Walk {
public:
    Walk(RecordingScan& scan, const ScanControl& control) : m_scan(scan), m_control(control) {}

    // The names of `folder` of the wanted kind; a folder not there gives none. Only the
    // listing's own word is taken for a folder or file: a link or an entry the file system does
    // not say of is looked at (a folder listed as a file is never walked).
    template <typename Each>
    void Entries(const QString& folder, bool wantFolders, Each each)
    {
        if (Stopped())
            return;
        if (m_control.beforeFolder) {
            m_control.beforeFolder(folder);
            if (Stopped())
                return;
        }
        const platform::FolderListing listing = platform::ListFolder(folder);
        if (listing.presence == platform::Presence::Unreadable)
            m_scan.unread.push_back({folder, listing.error});
        for (qsizetype i = 0; i < listing.names.size() && !Stopped(); ++i) {
            const QString& name = listing.names[i];
            const EntryKind kind = listing.kinds.value(i, EntryKind::Unknown);
            if (wantFolders) {
                // A link or unknown entry is listed as a folder would be: not a folder, it is
                // not there as one (ENOTDIR), and a folder behind it that fails is named.
                if (kind == EntryKind::Folder || kind == EntryKind::Unknown)
                    each(folder + QLatin1Char('/') + name);
                continue;
            }
            if (!IsRecordingName(name))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            if (kind == EntryKind::Unknown) {
                // A file that could not be looked at is listed: opening it names the error.
                const platform::PathLook look = platform::LookAtPath(path);
                if (look.presence == platform::Presence::NotThere
                    || (look.presence == platform::Presence::There && !look.regularFile))
                    continue;
            } else if (kind != EntryKind::File) {
                continue;
            }
            each(path);
        }
    }

    bool Stopped()
    {
        if (m_control.cancel && m_control.cancel->load())
            m_scan.cancelled = true;
        return m_scan.cancelled;
    }

private:
    RecordingScan& m_scan;
    const ScanControl& m_control;
};

} // namespace

RecordingScan ScanRecordings(const QString& root, const QString& kind, const ScanControl& control)
{
    RecordingScan scan;
    if (root.isEmpty() || kind.isEmpty())
        return scan;
    const QString base = QDir::cleanPath(QFileInfo(root + QStringLiteral("/media/") + kind).absoluteFilePath());
    Walk walk(scan, control);
    walk.Entries(base, true, [&](const QString& day) {
        walk.Entries(day, true, [&](const QString& hour) {
            walk.Entries(hour, false, [&](const QString& file) {
                scan.paths << file;
                if (control.found)
                    ++*control.found;
            });
        });
    });
    // A media folder that cannot be read itself is named, rather than each kind's folder in it.
    if (!scan.unread.empty() && scan.unread.front().path == base) {
        const QString media = QFileInfo(base).path();
        const platform::FolderListing above = platform::ListFolder(media);
        if (above.presence == platform::Presence::Unreadable)
            scan.unread.front() = {media, above.error};
    }
    return scan;
}
