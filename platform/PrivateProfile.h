#pragma once
// Private-profile (INI) files with the behaviour the recorder's files and the settings rely on:
// sections and keys matched without regard to case, first match wins, values trimmed and one pair
// of enclosing quotes removed on read, structures stored as checksummed hex, comments, unknown
// lines and order kept on update, CRLF line ends, UTF-16LE / UTF-8 / Windows-1252 files kept in
// their encoding. Every write rewrites the file atomically (temporary file, then rename).
//
// All functions are safe to call from any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>

namespace platform {

// Reads a value. Missing file, section or key gives `def`. The value comes back whole.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file);

// Reads a leading decimal number ("12abc" gives 12, "abc" gives 0, "-5" gives -5).
// A missing key, an empty or a blank value gives `def`.
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

// Reads a structure written by WritePrivateProfileStruct. Returns false and leaves `data`
// untouched when the key is missing or its length or checksum does not match `size`.
bool GetPrivateProfileStruct(const QString& section, const QString& key, void* data, std::size_t size,
                             const QString& file);

// Writes `value` under section/key, creating file and section as needed. A null `value`
// (QString()) deletes the key; a null `key` deletes the section. Names or values holding a
// line break, and keys holding "=", are refused (they would change other lines of the file). Returns false when the file could not be rewritten; the old
// file is then left whole.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

// Writes bytes as upper-case hex followed by a two-digit checksum (sum of the bytes mod 256).
bool WritePrivateProfileStruct(const QString& section, const QString& key, const void* data, std::size_t size,
                               const QString& file);

// Keys of a section and the sections of a file, in file order.
QStringList GetPrivateProfileKeys(const QString& section, const QString& file);
QStringList GetPrivateProfileSectionNames(const QString& file);

// Removes one key, or a whole section with every key in it.
bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file);
bool DeletePrivateProfileSection(const QString& section, const QString& file);

// Collects many writes to one file and commits them in a single atomic rewrite. While a batch
// is open on a file, the free functions above (from the batch's thread) read and write through
// it, so code that writes key by key is batched without change. Uncommitted changes are
// committed by the destructor; call Commit() to learn whether that worked.
class CProfileBatch {
public:
    explicit CProfileBatch(const QString& file);
    ~CProfileBatch();
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;

    bool Commit();
    const QString& File() const { return m_file; }

private:
    QString m_file;
    bool m_committed = false;
    bool m_result = false;
};

} // namespace platform
