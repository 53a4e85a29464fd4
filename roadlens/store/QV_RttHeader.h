#pragma once
// The 12-byte header of an hour table, after its file header: the number of minute maps.

#include <QByteArray>
#include <QByteArrayView>
#include <array>

struct QV_RttHeader {
    static constexpr int kSize = 12;

    quint32 magic = 0;                 // 0, RTT_HEADER_MAGIC
    std::array<quint8, 4> reserved4{}; // 4, carried
    quint8 channelCount = 0;           // 8, number of 60-byte minute maps that follow
    std::array<quint8, 3> reserved9{}; // 9, carried

    static bool Read(QByteArrayView bytes, QV_RttHeader& out);
    void Write(uchar* out) const;
    QByteArray ToBytes() const;

    bool operator==(const QV_RttHeader&) const = default;
};
