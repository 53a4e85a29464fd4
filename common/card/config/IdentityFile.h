#pragma once
// The identity files beside setting.ini (vehicleid.ini, sdid.ini): not INI files but the
// identifier as UTF-16LE code units after the byte-order mark FF FE, with no terminator.

#include <QString>
#include <optional>

// The identifier in the file, or nothing when the file cannot be opened or is not a regular file. At most 255 units are
// read (the byte-order mark counts when present); a file without the mark is text from its first
// byte, an odd trailing byte is a unit of its own, and the text ends at the first zero unit.
std::optional<QString> ReadIdentityFile(const QString& path);

// Writes the mark and `text`, replacing the file whole; an empty text deletes the file (a
// missing one is no error). Held by a save set open on its folder (CConfigSaveSet). False when
// the file could not be written or deleted.
bool WriteIdentityFile(const QString& path, const QString& text);
