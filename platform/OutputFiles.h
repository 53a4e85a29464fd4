#pragma once
// Files the program writes for the user (backups, exports, stills, settings): created under
// the mode the user's umask gives, and put in place under their final names only when whole.

#include <QString>
#include <sys/types.h>

namespace platform {

// 0666 less the process's umask: the mode an ordinary open(O_CREAT, 0666) would give. A file
// made private first (a temporary file) gets this mode before it takes its final name.
mode_t OutputFileMode();

// Renames `from` to `to` unless `to` exists (a symbolic link included); never replaces.
// False with errno set (EEXIST when `to` is taken).
bool RenameNoReplace(const QString& from, const QString& to);

} // namespace platform
