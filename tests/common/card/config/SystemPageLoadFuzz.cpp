// Loads hostile bytes as a card's setting.ini and as each companion file beside it (time.ini,
// vehicleid.ini, sdid.ini) into the System page's model: the load must finish with values,
// never crash, hang or read past what it was given.
#include "common/card/config/CSystemPageModel.h"
#include "common/card/config/CSystemTimeZoneSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const bool made = QDir(dir.path()).mkpath(QStringLiteral("config"));
    static const CSystemTimeZoneSource zones;
    if (!made)
        return 0;
    const QString folder = dir.filePath(QStringLiteral("config"));
    for (const char* name : {"setting.ini", "time.ini", "vehicleid.ini", "sdid.ini"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CSystemPageModel model(0, 0, zones, [] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)); });
    model.LoadConfig(folder + QStringLiteral("/setting.ini"));
    return 0;
}
