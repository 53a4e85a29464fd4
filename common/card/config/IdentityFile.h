#pragma once
// The identity files beside setting.ini (vehicleid.ini, sdid.ini): not INI files but the
// identifier as UTF-16LE code units after the byte-order mark FF FE, with no terminator.

#include "platform/PathPresence.h"

#include <QString>
#include <optional>

// The identifier in the file, or nothing when the file is not there or could not be read (no
// permission, an I/O error, not a regular file, a symbolic link, which is not followed); `look`
// (may be null) tells which. At most 255
// units are read (the byte-order mark counts when present); a file without the mark is text
// from its first byte, an odd trailing byte is a unit of its own, and the text ends at the
// first zero unit.
std::optional<QString> ReadIdentityFile(const QString& path, platform::PathLook* look = nullptr);

// Writes the mark and `text`, replacing the file whole; an empty text deletes the file (a
// missing one is no error). Held by a save set open on its folder (CConfigSaveSet). False when
// the file could not be written or deleted.
bool WriteIdentityFile(const QString& path, const QString& text);

// The recorder's own copy of the vehicle id, in device_info beside the config folder
// `configFolder`: what a card without a vehicleid.ini of its own shows.
QString VehicleIdCopyFile(const QString& configFolder);
