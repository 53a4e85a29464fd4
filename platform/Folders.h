#pragma once
// Where the program keeps its files.

#include <QString>

namespace platform {

// Per-user application data (settings), under the XDG data location. Created when missing;
// empty when it cannot be.
QString AppDataFolder();

// The user's documents folder (default output root). Created when missing; empty when it
// cannot be.
QString DocumentsFolder();

// A private per-user folder for temporary files (rebuilt indexes and the like), mode 0700,
// created when missing. When its usual name is held by something not ours (another user's
// folder, a symbolic link), a fresh private folder serves for the rest of the run. Empty when
// no private folder can be made.
QString PrivateTempFolder();

// A private per-user runtime folder (sockets), mode 0700; falls back to the temporary one.
QString PrivateRuntimeFolder();

// The folder of the program's read-only assets (language files, skin, map pages): the
// executable's own folder when run from the build, `<exe>/../share/roadlens` when installed.
// The program never writes here.
QString ProgramFolder();

// The asset folder for an executable in `executableFolder`: the installed data folder beside
// it when that holds the English language file, else the executable's folder itself.
QString ProgramFolderFor(const QString& executableFolder);

// The folder of the running executable, also before the application object exists.
QString ExecutableFolder();

// A module of the program (a shared library it loads by path) for an executable in
// `executableFolder`: in lib/roadlens beside the installed program's bin folder when it is
// there, else beside the executable (the build).
QString ModulePathFor(const QString& executableFolder, const QString& fileName);

// Joins folder and name with one separator.
QString JoinPath(const QString& folder, const QString& name);

} // namespace platform
