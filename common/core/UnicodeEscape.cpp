/*
 * Converts titles to and from the escaped form. EscapeUnicode writes each UTF-16 unit as six
 * characters, and DecodeUnicodeEscapes reads them back six at a time. Both keep at most 256 units:
 * through CutToUnits for plain text, and through the loop limit when decoding. HexDigitValue turns
 * each of the four digits back into its value and reads any non-digit as 0, so a malformed group
 * still decodes to some unit instead of failing.
 */
#include "UnicodeEscape.h"

namespace {

constexpr int kMaxUnits = 256;

QString CutToUnits(const QString& text)
{
    if (text.size() <= kMaxUnits)
        return text;
    QString cut = text.left(kMaxUnits);
    // A high surrogate left last would lose its low half, so it is dropped too; for example, 300
    // units whose 256th unit is a high surrogate come back as 255.
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

} // namespace

QString EscapeUnicode(const QString& text)
{
    const QString used = CutToUnits(text);
    QString out;
    // Each unit becomes exactly six characters, so this reservation is the final size unless a
    // zero unit stops the loop early.
    out.reserve(used.size() * 6);
    static const char kHex[] = "0123456789ABCDEF";
    for (const QChar c : used) {
        const char16_t u = c.unicode();
        if (u == 0)
            break;
        out += QLatin1String("\\u");
        out += QLatin1Char(kHex[(u >> 12) & 0xF]);
        out += QLatin1Char(kHex[(u >> 8) & 0xF]);
        out += QLatin1Char(kHex[(u >> 4) & 0xF]);
        out += QLatin1Char(kHex[u & 0xF]);
    }
    return out;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}

QString DecodeUnicodeEscapes(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (text.front() != QLatin1Char('\\'))
        return CutToUnits(text);
    QString out;
    // Stops once 256 units are decoded or when fewer than six characters remain; for example, a
    // 15-character text decodes two groups and ignores the last three characters.
    for (qsizetype pos = 0; out.size() < kMaxUnits && pos + 6 <= text.size(); pos += 6) {
        if (text[pos] != QLatin1Char('\\'))
            break;
        const char16_t u = static_cast<char16_t>(4096 * HexDigitValue(text[pos + 2]) + 256 * HexDigitValue(text[pos + 3])
                                                 + 16 * HexDigitValue(text[pos + 4]) + HexDigitValue(text[pos + 5]));
        if (u == 0)
            break;
        out += QChar(u);
    }
    return out;
}
