#pragma once
// One INI file held in memory as its lines, so an update keeps comments, unknown lines and
// order, and writes the file back in the encoding and the line ends it was read with.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

class CIniDocument {
public:
    // Utf16LENoMark and Utf16BENoMark: UTF-16 read without a byte-order mark, written back
    // without one.
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf16LENoMark, Utf16BENoMark, Windows1252 };

    // A missing file is an empty document (UTF-8 without a byte-order mark). UTF-16 without a
    // mark is taken only where the bytes can be nothing else: zero bytes (which no 8-bit text
    // holds), an even count, and mostly ASCII characters in one byte order.
    static CIniDocument FromBytes(const QByteArray& bytes);

    // Names given here are trimmed before they are matched (case ignored); a section whose name
    // is empty is never found.

    // Raw value of the first matching key of the first matching section, trimmed; no quote
    // removal.
    std::optional<QString> Value(const QString& section, const QString& key) const;

    enum class Change { Refused, Unchanged, Changed };

    // Replaces the first matching key, or appends the key to the section, or appends the
    // section at the end. A key that holds `value` already keeps its line as it is (Unchanged).
    // Refused for names or values that would break the file's lines.
    Change SetValue(const QString& section, const QString& key, const QString& value);
    // True when something was removed.
    bool RemoveKey(const QString& section, const QString& key);
    bool RemoveSection(const QString& section);

    // Keys of the first matching section, in file order (first spelling of each).
    QStringList Keys(const QString& section) const;
    // Section names in file order (first spelling of each; an empty name is left out).
    QStringList Sections() const;

    // Bytes to write, in the encoding read (an 8-bit Windows-1252 file that cannot hold a
    // character becomes UTF-8). Every line keeps the line end it was read with (a last line
    // without one stays without); an added line takes the end of the line before it, and the
    // lines of a new file end with CRLF.
    QByteArray ToBytes() const;

    Encoding FileEncoding() const { return m_encoding; }

private:
    int FindSection(const QString& section) const; // index of the header line, or -1
    int SectionEnd(int header) const;              // index after the section's last line
    int FindKey(int header, const QString& key) const;
    void InsertLine(int at, const QString& line);
    void RemoveLines(int at, int count);

    QStringList m_lines;
    QStringList m_ends; // the line end of each line: "\r\n", "\n", "\r", or none after the last
    Encoding m_encoding = Encoding::Utf8;
};

} // namespace platform
