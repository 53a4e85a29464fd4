#pragma once
// The recorder's firmware text on its card, device_info/version.ini.

#include <QByteArray>
#include <QString>

#include <functional>

// root/device_info/version.ini
QString CardVersionPath(const QString& root);

// Writes "[INFO]\r\nVERSION=<firmware>" (Latin-1), readable both as plain text after the first
// "=" and as [INFO] VERSION; creates the folder when missing. Never replaces an existing file:
// false with `error` set then, and when the folder or the file cannot be written.
bool WriteCardVersion(const QString& root, const QString& firmware, QString* error = nullptr);

// The firmware text: the first 256 bytes of version.ini after its first "=" among them (all of
// them when there is none), turned into text by `decode` (none: UTF-8, else Latin-1); when the
// file cannot be opened, [INFO] VERSION of the same path. Every "RQ5500_" is removed. Empty
// when neither gives a text. A version.ini that is a symbolic link leading off the card is not
// read: empty, and `notRead` as CardFileRead sets it.
QString ReadCardFirmware(const QString& root, const std::function<QString(const QByteArray&)>& decode = {},
                         QString* notRead = nullptr);

// Whether the card's file `path` (under the card's `root`) may be read as the card's: false for a
// symbolic link that leads off the card, which `notRead` (when given) then names with the words
// the configuration tool names a link with; else true, and `notRead` emptied.
bool CardFileRead(const QString& path, const QString& root, QString* notRead);
