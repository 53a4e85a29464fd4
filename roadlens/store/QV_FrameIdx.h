#pragma once
// One 122-byte entry of a loaded frame index: the record header, one spare byte and the
// record's 1-based position among the video records of its channel (0 where not set).

#include "QV_FrameHeader.h"

struct QV_FrameIdx {
    static constexpr int kSize = 122;

    QV_FrameHeader header;  // 0..116
    quint8 spare = 0;       // 117
    qint32 videoOrdinal = 0; // 118

    static bool Read(QByteArrayView bytes, QV_FrameIdx& out);
    void Write(uchar* out) const; // kSize bytes
    QByteArray ToBytes() const;

    bool operator==(const QV_FrameIdx&) const = default;
};
