#pragma once
// Where the program keeps its files.

#include <QString>

namespace platform {

// Per-user application data (settings), under the XDG data location. Created when missing.
QString AppDataFolder();

// The user's documents folder (default output root). Created when missing.
QString DocumentsFolder();

// A private per-user folder for temporary files (rebuilt indexes and the like), mode 0700,
// created when missing. Empty when it cannot be made private.
QString PrivateTempFolder();

// A private per-user runtime folder (sockets), mode 0700; falls back to the temporary one.
QString PrivateRuntimeFolder();

// The folder of the running executable: read-only assets (language files, skin, map pages).
// The program never writes here.
QString ProgramFolder();

// Joins folder and name with one separator.
QString JoinPath(const QString& folder, const QString& name);

} // namespace platform
