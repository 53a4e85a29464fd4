// Feeds arbitrary bytes as a card's device_info/version.ini to the firmware text reader, with
// its own text decoding and with a caller's, and to the [INFO] VERSION reading of the same file.
#include "common/card/CardVersion.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    static const bool made = QDir(root.path()).mkpath(QStringLiteral("device_info"));
    if (!made)
        return 0;
    const QString path = CardVersionPath(root.path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    f.close();

    ReadCardFirmware(root.path());
    ReadCardFirmware(root.path(), [](const QByteArray& bytes) { return QString::fromLatin1(bytes); });
    platform::GetPrivateProfileString(QStringLiteral("INFO"), QStringLiteral("VERSION"), QString(), path);
    return 0;
}
