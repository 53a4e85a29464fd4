#pragma once
// Whether something on a card or in a folder is there, not there, or could not be read. A card
// that fails answers with errors: a worn card's EIO, a damaged folder's "Bad message" or
// "Structure needs cleaning", EACCES for what the user may not read. What gave such an error is
// there, only unread: taken for absent, the programs would write over, delete or leave out what
// they merely could not read, and tell the user something untrue. Only ENOENT and ENOTDIR mean
// "not there". Every reader of a card's files goes by this rule.

#include <QString>
#include <QStringList>

namespace platform {

enum class Presence { There, NotThere, Unreadable };

// What an errno from looking at or reading a path stands for: There for 0, NotThere for
// ENOENT and ENOTDIR, Unreadable for every other error.
Presence PresenceOfError(int error);

struct PathLook {
    Presence presence = Presence::NotThere;
    int error = 0; // the errno behind NotThere or Unreadable
    bool folder = false; // There: a folder
    bool regularFile = false; // There: a regular file
    qint64 size = 0; // There: the size the file system gives
    bool otherKind = false; // Unreadable: neither a regular file nor a folder where a file was read
    bool link = false; // Unreadable: a symbolic link where links are not followed
    bool operator==(const PathLook&) const = default;
};

// Whether a look follows a symbolic link at the path itself. A card's configuration is read
// and written only as the card holds it: a link there may lead off the card, and is named
// rather than followed.
enum class Links { Follow, Refuse };

// Looks at `path` (symbolic links followed) without opening it. A file the user may not read
// is There here: its open or read gives the error.
PathLook LookAtPath(const QString& path);

// The names in a folder, but "." and "..", in the order the file system lists them; or why it
// could not be listed to its end (a failing open or read of the folder, EIO or a damaged
// folder part-way). `names` then holds what was read before the error, for a caller that shows
// what it has and names the folder as not wholly read.
// `kinds` says beside each name what the listing itself called it, without a look at each:
// Unknown for a link or where the file system does not say.
enum class EntryKind : unsigned char { Unknown, Folder, File, Other };
struct FolderListing {
    Presence presence = Presence::NotThere;
    int error = 0;
    QStringList names;
    QList<EntryKind> kinds;
};
FolderListing ListFolder(const QString& folder);

// Whether the regular file `path` can be opened and its first bytes read: There with its size,
// NotThere, or Unreadable with the errno (EACCES, EIO; EISDIR for a folder; `otherKind` for a
// pipe, device or socket, which is never opened; with Links::Refuse, `link` for a symbolic link,
// which is not followed).
PathLook LookAtFileContent(const QString& path, Links links = Links::Follow);

// Whether `path` itself is a symbolic link (lstat): Unreadable with `link` set, else what
// LookAtPath gives. For a folder that a card's files are read from or written into.
PathLook LookAtPathUnfollowed(const QString& path);

// The system's words for why a look gave Unreadable or NotThere ("Input/output error",
// NotRegularFileWords(), LinkWords()); empty for There.
QString LookWords(const PathLook& look);
// The words for a pipe, device or socket where a file was to be read: the one wording every box
// of both programs uses.
QString NotRegularFileWords();
// The words for a symbolic link that is not followed.
QString LinkWords();

} // namespace platform
