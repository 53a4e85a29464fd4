#pragma once
// The recorder's firmware text on its card, device_info/version.ini.

#include <QString>

// root/device_info/version.ini
QString CardVersionPath(const QString& root);

// Writes "[INFO]\r\nVERSION=<firmware>" (Latin-1), readable both as plain text after the first
// "=" and as [INFO] VERSION; creates the folder when missing. Never replaces an existing file:
// false with `error` set then, and when the folder or the file cannot be written.
bool WriteCardVersion(const QString& root, const QString& firmware, QString* error = nullptr);

// The firmware text: the bytes of version.ini after its first "=" (all of them when there is
// none), read as plain text; when the file cannot be opened, [INFO] VERSION of the same path.
// Every "RQ5500_" is removed. Empty when neither gives a text.
QString ReadCardFirmware(const QString& root);
