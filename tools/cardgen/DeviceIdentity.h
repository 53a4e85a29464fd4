#pragma once
// The recorder's identity files on its card: device_info/drid.ini holds the recorder's
// identifier as plain 8-bit text (not an INI file), device_info/dmi.ini the modem's identity
// as [DMI] IMEI.

#include <QByteArray>
#include <QString>

namespace cardgen {

// Writes drid.ini when `recorderId` is not empty and dmi.ini when `imei` is not empty, creating
// the folder when missing. Never replaces an existing file: false with `error` set then, and
// when the folder or a file cannot be written.
bool WriteDeviceIdentity(const QString& root, const QByteArray& recorderId, const QString& imei,
                         QString* error = nullptr);

} // namespace cardgen
