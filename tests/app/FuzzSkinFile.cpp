// Fuzz target: a skin index and bitmap file pair, every image read back.
// Input: the index (its count, then as many 48-byte records as it says, at most 4096), then
// the bitmap file; a built package is a valid input as its two files stand.
#include "roadlens/app/CSkinFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (size < 4 || !dir.isValid())
        return 0;
    const size_t count = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    const size_t indexLength = std::min(size, 4 + 48 * std::min<size_t>(count, 4096));
    const auto* bytes = reinterpret_cast<const char*>(data);
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {{"Roadlens.dsc", QByteArray(bytes, qsizetype(indexLength))},
                 {"Roadlens.chk", QByteArray(bytes + indexLength, qsizetype(size - indexLength))}};
    for (const auto& f : files) {
        QFile out(dir.filePath(QString::fromLatin1(f.name)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(f.content) != f.content.size())
            return 0;
    }

    CSkinFile skin;
    skin.Open(dir.filePath(QStringLiteral("Roadlens.dsc")));
    int reads = 0;
    for (int id : skin.Ids()) {
        CBmpCtrl holder;
        if (skin.LoadBitmap(id, holder) && (holder.bitmap.width() != holder.width || holder.bitmap.height() != holder.height))
            __builtin_trap();
        if (++reads == 64)
            break;
    }
    return 0;
}
