#pragma once
// Private-profile (INI) files with the behaviour the recorder's files and the settings rely on,
// as the Windows profile functions read them:
// - section and key names given by the caller are trimmed on every call and matched without
//   regard to case; the first matching section, and in it the first matching key, wins;
// - values are trimmed and lose one pair of enclosing quotes on read;
// - LF, CRLF and a lone CR each end a line; only a line whose first non-blank character is ";"
//   is a comment ("#" is an ordinary key character);
// - a header's name runs to the last "]" on its line ("[c]]" is section "c]"); "[" without a
//   "]" after it is no header but a key line of the current section ("[b=2" is key "[b"); a line
//   without "=" is a key without a value: listed among the section's keys, read as missing; a
//   section with an empty name ("[ ]") cannot be read and is not listed;
// - structures are stored as checksummed hex; comments, unknown lines and order are kept on
//   update; UTF-16 (with a byte-order mark, or LE or BE without one where the bytes can be
//   nothing else) / UTF-8 / Windows-1252 files are kept in their encoding, a mark neither
//   added nor dropped.
// Left as they are, since nothing in the recorder's files relies on them: keys before the first
// header cannot be read; a "=value" line has no key; the key and section lists give each name
// once, in the spelling of its first appearance, and the key list covers only the first
// matching section.
// Deliberately unlike the Windows functions: names and values that would inject lines are
// refused; a character the file's code page cannot hold turns the file into UTF-8; structures
// are checked whole.
// Line ends: a rewritten line keeps its own (LF, CRLF or a lone CR), an added line takes the
// end of the line before it, and a new file's lines end with CRLF. Writing the value a key
// holds already changes nothing, as with the Windows functions.
// A file larger than kMaxProfileFileSize reads as missing and is never rewritten. Every write
// rewrites the file atomically (temporary file, sync, then rename); a write whose result equals
// the file's present bytes leaves the file untouched and succeeds.
//
// All functions are safe to call from any thread.

#include "PathPresence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

namespace platform {

constexpr qint64 kMaxProfileFileSize = 1024 * 1024;

// Reads a value. Missing file, section or key gives `def`, less its trailing spaces (not tabs)
// and one pair of enclosing quotes.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file);

// Reads a leading number after the value's quotes are removed: an optional sign, then decimal
// digits, or hexadecimal after "0x", binary after "0b", octal after "0o" ("010" is ten), up to
// the first character that is no digit ("12abc" gives 12, "abc" gives 0, "-0x10" gives -16).
// The result wraps modulo 2^32 as the system's UINT does ("4294967295" gives -1), never clamps.
// A missing key, an empty or a blank value gives `def`.
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

// Reads a structure written by WritePrivateProfileStruct. Returns false and leaves `data`
// untouched when the key is missing or its length or checksum does not match `size`.
bool GetPrivateProfileStruct(const QString& section, const QString& key, void* data, std::size_t size,
                             const QString& file);

// Writes `value` under section/key, creating file and section as needed. A null `value`
// (QString()) deletes the key; a null `key` deletes the section. Names or values holding a
// line break, keys holding "=" or starting with "[" or ";", and section names starting with
// "[" are refused (they would change other lines of the file). Returns false when the file
// could not be rewritten (or is too large, or not a regular file); the old file is then left
// whole.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

// Writes bytes as upper-case hex followed by a two-digit checksum (sum of the bytes mod 256).
bool WritePrivateProfileStruct(const QString& section, const QString& key, const void* data, std::size_t size,
                               const QString& file);

// The bytes WritePrivateProfileStruct gives a file that did not exist: for a writer that makes
// such a file under its own temporary name (and flushes it with its other files) instead.
QByteArray NewProfileStructFile(const QString& section, const QString& key, const void* data, std::size_t size);

// Keys of a section and the sections of a file, in file order.
QStringList GetPrivateProfileKeys(const QString& section, const QString& file);
QStringList GetPrivateProfileSectionNames(const QString& file);

// Removes one key, or a whole section with every key in it. Removing what is not there writes
// nothing (a missing file stays missing) and succeeds.
bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file);
bool DeletePrivateProfileSection(const QString& section, const QString& file);

// Whether the reads above read `file` itself (There), found no file (NotThere: they give the
// defaults), or could not read it (Unreadable, with the errno: no permission, an I/O error, a
// file above kMaxProfileFileSize (EFBIG), a folder (EISDIR) or something else that is no
// regular file). Reads of a file that could not be read give the defaults too, so a caller that
// shows or keeps what a file holds asks here first. A file read part-way is Unreadable, never
// half read, and is never rewritten. The file is read from the disk now, whatever was read of it
// before: a card that fails since is told. With Links::Refuse a symbolic link at `file` is
// Unreadable (`link`), not followed.
PathLook ProfileFileLook(const QString& file, Links links = Links::Follow);

class CIniDocument;
// The document of `file` read from the disk now, as ProfileFileLook reads it, and that look; an
// empty document for a file not there or unread. What CHeldProfile holds.
CIniDocument ReadProfileDocument(const QString& file, Links links, PathLook* look);

// How many times this process has read the file from the disk: reads are served from the
// document read last while the file keeps its identity (device, inode, size, modification and
// change times).
quint64 ProfileFileReads(const QString& file);

// Collects many writes to one file and commits them in a single atomic rewrite. While a batch
// is open on a file, the free functions above (from the batch's thread) read and write through
// it, so code that writes key by key is batched without change. Uncommitted changes are
// committed by the destructor; call Commit() to learn whether that worked. On a file that may
// not be rewritten (too large, not a regular file) every write through the batch fails.
class CProfileBatch {
public:
    // A collecting batch never writes the file: Collected() gives the bytes it would write,
    // for a writer that puts the file in place itself with other files. `Empty` starts from an
    // empty document (the file is to be replaced whole) instead of the file's lines.
    enum class Collect { File, Empty };

    explicit CProfileBatch(const QString& file);
    CProfileBatch(const QString& file, Collect collect);
    ~CProfileBatch();
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;

    bool Commit();
    // Ends a collecting batch: the file's bytes after its writes, or none when the file may
    // not be replaced (too large, not a regular file).
    std::optional<QByteArray> Collected();
    const QString& File() const { return m_file; }

private:
    QString m_file;
    bool m_committed = false;
    bool m_result = false;
    std::optional<QByteArray> m_collected;
};

} // namespace platform
