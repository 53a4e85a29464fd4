#include "CIniDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined bytes map to the C1 control of the same
// value, as the system's own conversion does, so every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// Empty optional when a character has no Windows-1252 byte.
std::optional<QByteArray> EncodeCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return std::nullopt;
        out.append(static_cast<char>(0x80 + found));
    }
    return out;
}

// A header's name runs to the last "]" on the line, so a name may hold "]"; "[" without any
// "]" after it is no header.
bool SectionHeader(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.lastIndexOf(u']');
    if (close <= 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Only ";" starts a comment; "#" is an ordinary key character. Every other line that is no
// header is a key line of its section, "[b" without a "]" included: the text before the first
// "=" is its key, and a line without "=" is a key without a value (`value` is then empty and
// the key reads as missing). A line starting with "=" has no key.
bool KeyLine(const QString& line, QString* key, std::optional<QString>* value)
{
    const QString t = line.trimmed();
    QString header;
    if (t.isEmpty() || t.startsWith(u';') || SectionHeader(t, &header))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq == 0)
        return false;
    *key = (eq < 0 ? t : t.left(eq)).trimmed();
    if (value)
        *value = eq < 0 ? std::nullopt : std::optional<QString>(t.mid(eq + 1).trimmed());
    return !key->isEmpty();
}

// The encoding of UTF-16 text without a byte-order mark, when the bytes can be read no other
// way: an 8-bit text holds no zero byte, and an INI file's names are ASCII, so most units are
// an ASCII character beside a zero byte, in one byte order only. A text that would hold a
// zero character or a broken surrogate pair is not taken.
std::optional<CIniDocument::Encoding> BomlessUtf16(const QByteArray& bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || !bytes.contains('\0'))
        return std::nullopt;
    const qsizetype units = bytes.size() / 2;
    qsizetype asciiLE = 0, asciiBE = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        asciiLE += b == 0 && a != 0 && a < 0x80;
        asciiBE += a == 0 && b != 0 && b < 0x80;
    }
    const bool le = asciiLE * 2 >= units && asciiBE * 2 < units;
    const bool be = asciiBE * 2 >= units && asciiLE * 2 < units;
    if (!le && !be)
        return std::nullopt;
    QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar(u'\0')))
        return std::nullopt;
    return le ? CIniDocument::Encoding::Utf16LENoMark : CIniDocument::Encoding::Utf16BENoMark;
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

CIniDocument CIniDocument::FromBytes(const QByteArray& bytes)
{
    CIniDocument doc;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        doc.m_encoding = Encoding::Utf16LE;
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        doc.m_encoding = Encoding::Utf16BE;
        text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.m_encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (const std::optional<Encoding> utf16 = BomlessUtf16(bytes)) {
        doc.m_encoding = *utf16;
        text = QStringDecoder(*utf16 == Encoding::Utf16LENoMark ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (utf8.hasError()) {
            doc.m_encoding = Encoding::Windows1252;
            text = DecodeCp1252(bytes);
        }
    }
    // LF, CRLF and a lone CR each end a line.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        doc.m_lines.append(text.mid(start, i - start));
        const qsizetype endStart = i;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        doc.m_ends.append(text.mid(endStart, i + 1 - endStart));
        start = i + 1;
    }
    if (start < text.size()) { // no final line end
        doc.m_lines.append(text.mid(start));
        doc.m_ends.append(QString());
    }
    return doc;
}

int CIniDocument::FindSection(const QString& section) const
{
    // A section with an empty name cannot be reached.
    const QString wanted = section.trimmed();
    if (wanted.isEmpty())
        return -1;
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (SectionHeader(m_lines[i], &name) && Same(name, wanted))
            return i;
    }
    return -1;
}

int CIniDocument::SectionEnd(int header) const
{
    QString name;
    int i = header + 1;
    while (i < m_lines.size() && !SectionHeader(m_lines[i], &name))
        ++i;
    return i;
}

int CIniDocument::FindKey(int header, const QString& key) const
{
    const QString wanted = key.trimmed();
    const int end = SectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i) {
        if (KeyLine(m_lines[i], &k, nullptr) && Same(k, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> CIniDocument::Value(const QString& section, const QString& key) const
{
    const int header = FindSection(section);
    if (header < 0)
        return std::nullopt;
    const int line = FindKey(header, key);
    if (line < 0)
        return std::nullopt;
    QString k;
    std::optional<QString> v;
    KeyLine(m_lines[line], &k, &v);
    return v; // none for a key without "="
}

void CIniDocument::InsertLine(int at, const QString& line)
{
    // The line end of the line before, which gets one itself when it was the last without;
    // CRLF in a file that has none yet.
    QString end = QStringLiteral("\r\n");
    for (int i = at - 1; i >= 0; --i) {
        if (!m_ends[i].isEmpty()) {
            end = m_ends[i];
            break;
        }
    }
    if (at > 0 && m_ends[at - 1].isEmpty())
        m_ends[at - 1] = end;
    m_lines.insert(at, line);
    m_ends.insert(at, end);
}

void CIniDocument::RemoveLines(int at, int count)
{
    m_lines.remove(at, count);
    m_ends.remove(at, count);
}

CIniDocument::Change CIniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    if (s.isEmpty() || k.isEmpty() || s.startsWith(u'[') || HasLineBreak(s) || HasLineBreak(k) ||
        HasLineBreak(value) || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';'))
        return Change::Refused;

    const int header = FindSection(s);
    if (header < 0) {
        InsertLine(m_lines.size(), QLatin1Char('[') + s + QLatin1Char(']'));
        InsertLine(m_lines.size(), k + QLatin1Char('=') + value);
        return Change::Changed;
    }
    const int line = FindKey(header, k);
    if (line >= 0) {
        QString existing;
        std::optional<QString> held;
        KeyLine(m_lines[line], &existing, &held);
        // As the profile functions do: the value the line holds already leaves it as written.
        if (held && *held == value)
            return Change::Unchanged;
        // Keep the spelling of the key already in the file.
        m_lines[line] = existing + QLatin1Char('=') + value;
        return Change::Changed;
    }
    // After the section's last non-blank line, so blank separators stay before the next one.
    int at = SectionEnd(header);
    while (at > header + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    InsertLine(at, k + QLatin1Char('=') + value);
    return Change::Changed;
}

bool CIniDocument::RemoveKey(const QString& section, const QString& key)
{
    const int header = FindSection(section);
    if (header < 0)
        return false;
    const int line = FindKey(header, key);
    if (line < 0)
        return false;
    RemoveLines(line, 1);
    return true;
}

bool CIniDocument::RemoveSection(const QString& section)
{
    const int header = FindSection(section);
    if (header < 0)
        return false;
    RemoveLines(header, SectionEnd(header) - header);
    return true;
}

QStringList CIniDocument::Keys(const QString& section) const
{
    QStringList keys;
    const int header = FindSection(section);
    if (header < 0)
        return keys;
    const int end = SectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i) {
        if (KeyLine(m_lines[i], &k, nullptr) && !keys.contains(k, Qt::CaseInsensitive))
            keys.append(k);
    }
    return keys;
}

QStringList CIniDocument::Sections() const
{
    QStringList sections;
    QString name;
    for (const QString& line : m_lines) {
        if (SectionHeader(line, &name) && !name.isEmpty() && !sections.contains(name, Qt::CaseInsensitive))
            sections.append(name);
    }
    return sections;
}

QByteArray CIniDocument::ToBytes() const
{
    QString text;
    for (int i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i];
        text += m_ends[i];
    }
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(text);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE)(text);
    case Encoding::Utf16LENoMark:
        return QStringEncoder(QStringEncoder::Utf16LE)(text);
    case Encoding::Utf16BENoMark:
        return QStringEncoder(QStringEncoder::Utf16BE)(text);
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Windows1252:
        if (auto bytes = EncodeCp1252(text))
            return *bytes;
        return text.toUtf8(); // no character is ever lost
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

} // namespace platform
