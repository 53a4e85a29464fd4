/*
 * Sorts dropped paths into recordings to open. An ".mdt" path is queued as it is, and ".mdd" and
 * ".mdx" paths are queued as the ".mdt" path beside them. Any other extension marks the drop as
 * unsupported.
 */
#include "DroppedFiles.h"

DropResult ClassifyDroppedFiles(const QStringList& paths, const std::function<bool(const QString&)>& exists)
{
    DropResult out;
    auto swapped = [](const QString& p) {
        QString s = p;
        // Keeps the case of the last letter, so "a.MDD" becomes "a.MDT".
        const QChar t = s.at(s.size() - 1).isUpper() ? QLatin1Char('T') : QLatin1Char('t');
        s[s.size() - 1] = t;
        return s;
    };
    for (const QString& raw : paths) {
        const QString path = raw.left(255);
        const QString ext = path.right(4).toLower();
        if (ext == QLatin1String(".mdt")) {
            out.queued << path;
        } else if (ext == QLatin1String(".mdd")) {
            out.queued << swapped(path);
        } else if (ext == QLatin1String(".mdx")) {
            const QString data = swapped(path);
            // An ".mdx" adds its ".mdt" only once (ignoring case) and only when an exists check is
            // given and finds the file.
            if (!out.queued.contains(data, Qt::CaseInsensitive) && exists && exists(data))
                out.queued << data;
        } else {
            out.unsupported = true;
        }
    }
    return out;
}
