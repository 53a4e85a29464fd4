#pragma once
// Files the program writes for the user (backups, exports, stills, settings): created under
// the mode the user's umask gives, and put in place under their final names only when whole.

#include <QString>
#include <functional>
#include <sys/types.h>

namespace platform {

// 0666 less the process's umask: the mode an ordinary open(O_CREAT, 0666) would give. A file
// made private first (a temporary file) gets this mode before it takes its final name.
mode_t OutputFileMode();

// Renames `from` to `to` unless `to` exists (a symbolic link included); never replaces.
// False with errno set (EEXIST when `to` is taken).
bool RenameNoReplace(const QString& from, const QString& to);

// A new hidden file beside `path` (".<name>.XXXXXX"), opened for writing and locked for as long
// as the descriptor stays open, so that RemoveUnlockedFiles passes it by while it is written.
// The descriptor (close-on-exec) with the file's name in `temporary`, or -1 with errno set.
int CreateLockedTemporary(const QString& path, QString* temporary);

// `bytes` written into a new locked temporary beside `path` (as CreateLockedTemporary), with
// the mode of the file it is to replace (OutputFileMode() for a new one), synced to disk. The
// descriptor, still open and locked, with the name in `temporary`; -1 with errno set, and no
// temporary left, when it could not be written.
int WriteLockedTemporary(const QString& path, const QByteArray& bytes, QString* temporary);

// Replaces `path` whole with `bytes`: a locked temporary renamed over it. On failure the old
// file is left as it was, with errno set.
bool ReplaceFileWhole(const QString& path, const QByteArray& bytes);

// Deletes the files of `folder` whose names `isTemporary` accepts (a symbolic link under such a
// name included) unless a writer holds them locked: what killed writes left behind.
void RemoveUnlockedFiles(const QString& folder, const std::function<bool(const QString& name)>& isTemporary);

} // namespace platform
