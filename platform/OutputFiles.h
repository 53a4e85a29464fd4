#pragma once
// Files the program writes for the user (backups, exports, stills, settings): created under
// the mode the user's umask gives, and put in place under their final names only when whole.
//
// A file being written carries a hidden temporary name in its final folder and is locked
// (flock) for as long as its writer keeps the descriptor open; it takes its final name when
// whole. A run killed on the way leaves only such temporaries, unlocked, and the next run into
// the folder removes them (RemoveUnlockedTemporaries), passing over those a live writer holds.
//
// Every such temporary has the one form below, a fixed marker no user gives a file between
// the final name and a fixed end. A clean-up takes that form only, never a name a user might
// choose for a copy of their own ("setting.ini.backup", ".holiday-summer.mp4").

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace platform {

// The temporary of `finalPath` as a pattern for mkstemps: ".<file name>.~rltmp-XXXXXX.tmp" in
// the same folder, the six X to be replaced by letters and digits. A file name too long for
// that within the 255 bytes a name may take is shortened before its extension (the extension,
// the marker and the end stay), so any name that fits has a temporary that fits.
QString TemporaryPattern(const QString& finalPath);

// The file name whose temporary `name` (a name without folder) is (for a long one, its
// shortened form); empty unless `name` has exactly the form TemporaryPattern makes, six
// letters or digits in place of the X.
QString TemporaryFinalName(const QString& name);

// 0666 less the process's umask: the mode an ordinary open(O_CREAT, 0666) would give. A file
// made private first (a temporary file) gets this mode before it takes its final name.
mode_t OutputFileMode();

// Renames `from` to `to` unless `to` exists (a symbolic link included); never replaces.
// False with errno set (EEXIST when `to` is taken).
bool RenameNoReplace(const QString& from, const QString& to);

// Creates a new temporary of `finalPath` under a free name of TemporaryPattern's form (never an
// existing file, nor through a link), with `mode`, and locks it. The descriptor (close-on-exec)
// with the name in `temporary`, or -1 with errno set (ENAMETOOLONG for a final name above 255
// bytes, which no file could take).
int CreateLockedTemporary(const QString& finalPath, mode_t mode, QString* temporary);

// Removes from `folder` the temporaries (TemporaryFinalName) of the final names `of` accepts,
// those no writer holds locked; a link under such a name goes without its target being touched.
// Any other name stays, whatever it looks like. Returns the paths removed. Never blocks on what
// took such a name (a pipe, a device). The programs call it through RemoveLeftoverTemporaries
// (common/core), which traces each removal.
QStringList RemoveUnlockedTemporaries(const QString& folder, const std::function<bool(const QString& finalName)>& of);

// `bytes` written into a new locked temporary of `path` (TemporaryPattern), with the mode of
// the file it is to replace (OutputFileMode() for a new one), synced to disk. The descriptor,
// still open and locked, with the name in `temporary`; -1 with errno set, and no temporary
// left, when it could not be written.
int WriteLockedTemporary(const QString& path, const QByteArray& bytes, QString* temporary);

// A copy of the existing file `path` kept beside it under a new temporary name of
// TemporaryPattern's form, for a set of writes that may have to put `path` back as it was
// (renaming the copy over it): a second name of the same file where the file system gives
// files more than one name, else its bytes and mode in a new file, synced. `fd` holds the
// copy's lock while open (-1 where the second name cannot be opened). False with errno set, and no copy left; EINVAL for a file that is not a regular one
// on a file system without second names.
bool KeepLockedCopy(const QString& path, QString* kept, int* fd);

// The file a write of `path` replaces: where `path` is a symbolic link (or a chain of them),
// the file the last link names, whether it exists yet or not, so its temporary goes beside it
// and the link stays; else `path`, made absolute. A chain that loops or cannot be read gives
// `path` itself, with the errno value (ELOOP) in `error`, which is 0 otherwise.
QString FileBehindLink(const QString& path, int* error = nullptr);

// Where `path`, a name inside the folder `root` the user chose, is a symbolic link (or a chain of
// them) that leads out of `root`, or to nothing that exists: what it names (as far as it
// resolves). Empty when `path` is no link, or one that stays inside `root`. A writer refuses
// such a name rather than write out of the folder chosen.
QString LinkLeadingOut(const QString& path, const QString& root);

// True when `path` is a regular file holding exactly `bytes`.
bool FileHolds(const QString& path, const QByteArray& bytes);

// Replaces `path` whole with `bytes`: a locked temporary renamed over it. A file that holds
// these bytes already is left as it is (no rewrite, no sync). On failure the old file is left
// as it was, with errno set.
bool ReplaceFileWhole(const QString& path, const QByteArray& bytes);

} // namespace platform
