#pragma once
// Files the program writes for the user (backups, exports, stills, settings): created under
// the mode the user's umask gives, and put in place under their final names only when whole.
//
// A file being written carries a hidden temporary name in its final folder and is locked
// (flock) for as long as its writer keeps the descriptor open; it takes its final name when
// whole. A run killed on the way leaves only such temporaries, unlocked, and the next run into
// the folder removes them (RemoveUnlockedTemporaries), passing over those a live writer holds.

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

// ".<file name>.part" in the folder of `finalPath`: the name a file has while it is written.
QString PartPath(const QString& finalPath);

// Creates `path` as a new file for writing (never an existing file, nor through a link) with the
// mode the umask gives, and locks it. The descriptor (close-on-exec), or -1 with errno set.
int CreateLockedFile(const QString& path);

// The same under a free name made from `pattern`, whose "XXXXXX" ends `suffixLength` characters
// before its end; the name goes to `path`. The file is private (0600) until given its mode.
int CreateLockedTemporary(const QString& pattern, int suffixLength, QString* path);

// Removes from `folder` the files whose names `isTemporary` accepts and that no writer holds
// locked; a link under such a name goes without its target being touched. Returns how many
// went. Never blocks on what took such a name (a pipe, a device).
int RemoveUnlockedTemporaries(const QString& folder, const std::function<bool(const QString& name)>& isTemporary);

// `bytes` written into a new locked temporary beside `path` (".<name>.XXXXXX"), with the mode of
// the file it is to replace (OutputFileMode() for a new one), synced to disk. The descriptor,
// still open and locked, with the name in `temporary`; -1 with errno set, and no temporary
// left, when it could not be written.
int WriteLockedTemporary(const QString& path, const QByteArray& bytes, QString* temporary);

// True when `path` is a regular file holding exactly `bytes`.
bool FileHolds(const QString& path, const QByteArray& bytes);

// Replaces `path` whole with `bytes`: a locked temporary renamed over it. A file that holds
// these bytes already is left as it is (no rewrite, no sync). On failure the old file is left
// as it was, with errno set.
bool ReplaceFileWhole(const QString& path, const QByteArray& bytes);

} // namespace platform
