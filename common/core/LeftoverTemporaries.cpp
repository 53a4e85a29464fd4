/*
 * Removes leftover temporary files from a folder through the platform layer, then writes one trace
 * line per removed path and returns how many were removed.
 */
#include "LeftoverTemporaries.h"

#include "TraceLog.h"
#include "platform/OutputFiles.h"

#include <QStringList>

int RemoveLeftoverTemporaries(const QString& folder, const std::function<bool(const QString& finalName)>& of)
{
    const QStringList removed = platform::RemoveUnlockedTemporaries(folder, of);
    for (const QString& path : removed)
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "Removed %s, a temporary file an unfinished write left",
                 qUtf8Printable(path));
    return int(removed.size());
}
