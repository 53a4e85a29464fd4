/*
 * Converts between QString and the 8-bit and fixed-width UTF-16 texts of files and the recorder;
 * AnsiToString tries strict UTF-8 first and falls back to mapping each byte as Windows-1252.
 */
#include "TextConvert.h"

#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned bytes map to themselves.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QByteArray WideToUtf8(const QString& text)
{
    return text.toUtf8();
}

QString AnsiToString(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray used = zero < 0 ? bytes : bytes.left(zero);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(used);
    // On any decoding error the whole text is redone byte by byte, not just the bad bytes; e.g.
    // 0xE9 followed by a space is invalid UTF-8 and becomes U+00E9 and a space.
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(used.size());
    for (const char c : used) {
        const auto b = static_cast<unsigned char>(c);
        text += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

QString FixedTextToString(const void* field)
{
    const auto* bytes = static_cast<const unsigned char*>(field);
    QString text;
    for (int i = 0; i < 12; ++i) {
        // Each unit is built low byte first, so the field needs no alignment; at most 12 units are
        // read even when no zero comes.
        const char16_t u = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (u == 0)
            break;
        text += QChar(u);
    }
    return text;
}
