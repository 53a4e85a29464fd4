// Reads hostile grid texts as an opener may hand them in: nothing past the text is read, and
// what the rows write reads back as the same rows.
#include "common/MotionGrid.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MotionGridRows rows = DecodeMotionGrid(text);
    for (uint16_t row : rows)
        if (row & 0x8000)
            std::abort();
    const QString written = EncodeMotionGrid(rows);
    if (written.size() != kMotionGridTextLength || DecodeMotionGrid(written) != rows)
        std::abort();
    return 0;
}
