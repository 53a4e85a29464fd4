// Decodes hostile titles as a card's configuration may carry them, and checks that what the
// encoder writes always decodes back.
#include "common/core/UnicodeEscape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), static_cast<qsizetype>(size / 2));
    const QString decoded = DecodeUnicodeEscapes(text);
    if (decoded.size() > 256)
        std::abort();
    // The encoder keeps the first 256 units (never half a pair) up to a zero unit.
    QString plain = text.left(256);
    if (text.size() > 256 && plain.back().isHighSurrogate())
        plain.chop(1);
    const qsizetype zero = plain.indexOf(QChar(0));
    if (zero >= 0)
        plain.truncate(zero);
    if (DecodeUnicodeEscapes(EscapeUnicode(text)) != plain)
        std::abort();
    return 0;
}
