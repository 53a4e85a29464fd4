// Stand-ins for the platform folder functions until they are on the main branch; weak, so
// the real ones win as soon as they are linked.
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

__attribute__((weak)) QString PrivateRuntimeFolder()
{
    const QString path = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/roadlens");
    QDir().mkpath(path);
    return path;
}

__attribute__((weak)) QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

__attribute__((weak)) QString JoinPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace platform
