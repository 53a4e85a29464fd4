// Loads hostile bytes as the per-user settings file: the load must finish with values, never
// crash, hang or read outside what it was given.
#include "roadlens/app/CInfoSetting.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const CInfoSetting::Locations where{QString(), dir.filePath(QStringLiteral("docs")),
                                               dir.filePath(QStringLiteral("appdata"))};
    CInfoSetting settings(where);
    QFile file(settings.userFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    settings.Load();
    settings.LoadDefaultLayout();
    return 0;
}
