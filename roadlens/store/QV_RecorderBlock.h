#pragma once
// The 40-byte block some recorders put in front of the H.264 data of a video payload.

#include <QByteArray>
#include <QByteArrayView>
#include <array>

struct QV_RecorderBlock {
    static constexpr int kSize = 40;
    static constexpr quint32 kMarker = 0x000001FF;
    static constexpr quint32 kKindMask = 0x600000;
    static constexpr quint32 kKindValue = 0x200000;

    quint32 marker = 0;                  // 0
    quint32 word4 = 0;                   // 4, carried
    quint32 sizeWord = 0;                // 8, payload size << 12
    quint32 word12 = 0;                  // 12, carried
    quint32 kindWord = 0;                // 16, (kindWord & kKindMask) == kKindValue
    std::array<quint8, 20> reserved20{}; // 20, carried

    static bool Read(QByteArrayView bytes, QV_RecorderBlock& out);
    void Write(uchar* out) const;
    QByteArray ToBytes() const;

    // A valid block for a payload of payloadSize bytes (block included). The size field holds
    // 20 bits, so a payload of 1 MiB or more cannot carry a valid block.
    static QV_RecorderBlock Make(quint32 payloadSize);

    // Where the picture data of a video payload starts: 0 when the payload carries no block,
    // kSize behind a valid block, -1 when it starts with the marker but the block fails its
    // checks (such a payload is not shown).
    static int PictureOffset(QByteArrayView payload);

    bool operator==(const QV_RecorderBlock&) const = default;
};
