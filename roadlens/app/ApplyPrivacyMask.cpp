#include "ApplyPrivacyMask.h"

#include "Mosaic.h"

void ApplyPrivacyMask(uint8_t* picture, int width, int height, const QV_PrivacyMask& mask, bool mirrored)
{
    if (!picture || width <= 0 || height <= 0)
        return;
    const int cw = width / 32, ch = height / 32;
    for (int r = 0; r < 32; ++r) {
        const uint32_t word = mask.RowWord(r);
        if (!word)
            continue;
        for (int i = 0; i < 32; ++i) {
            if (!(word & (1u << i)))
                continue;
            int left = i * width / 32;
            if (mirrored)
                left = width - left - cw;
            MosaicBlockBuffer(cw, ch, r * height / 32, left, picture, width, height);
        }
    }
}
