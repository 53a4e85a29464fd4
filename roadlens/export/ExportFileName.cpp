/*
 * Checks a typed export name and builds a still's path from it.
 */
#include "ExportFileName.h"

#include "platform/Folders.h"

ExportNameFault RefuseExportName(const QString& name)
{
    if (name.isEmpty())
        return ExportNameFault::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return ExportNameFault::Invalid;
    // Both path separators and the control characters, DEL included, are refused; other characters
    // such as ':' pass.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return ExportNameFault::Invalid;
    return ExportNameFault::None;
}

QString SaveJpgPath(const QString& folder, const QString& name, int camera)
{
    return platform::JoinPath(folder, QStringLiteral("%1_%2.jpg").arg(name).arg(camera));
}
