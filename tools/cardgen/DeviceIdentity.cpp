/*
 * Writes the recorder's identity files under a card root: WriteDeviceIdentity does nothing when
 * both the identifier and the IMEI are empty. Otherwise it creates device_info/ and writes each
 * non-empty value through WriteNewFile, stopping at the first failure.
 */
#include "DeviceIdentity.h"

#include <QDir>
#include <QFile>

namespace cardgen {

namespace {

bool WriteNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    // NewOnly makes the open fail when the file already exists. A short write or a failed flush
    // also counts as failure, with Qt's error text in the message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool WriteDeviceIdentity(const QString& root, const QByteArray& recorderId, const QString& imei, QString* error)
{
    if (recorderId.isEmpty() && imei.isEmpty())
        return true;
    const QDir folder(QDir(root).filePath(QStringLiteral("device_info")));
    if (!QDir().mkpath(folder.path())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder.path());
        return false;
    }
    if (!recorderId.isEmpty() && !WriteNewFile(folder.filePath(QStringLiteral("drid.ini")), recorderId, error))
        return false;
    if (!imei.isEmpty()
        && !WriteNewFile(folder.filePath(QStringLiteral("dmi.ini")), "[DMI]\r\nIMEI=" + imei.toLatin1() + "\r\n", error))
        return false;
    return true;
}

} // namespace cardgen
