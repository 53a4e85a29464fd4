#pragma once
// The 36-byte header that opens every .mdt, .mdd, .mdx and .rtt file.

#include <QByteArray>
#include <QByteArrayView>
#include <array>

struct QV_FileHeader {
    static constexpr int kSize = 36;

    quint32 magic = 0;                   // 0
    std::array<quint8, 4> reserved4{};   // 4, carried
    quint32 startSeconds = 0;            // 8, UTC seconds since 1970
    qint16 utcOffsetMinutes = 0;         // 12, local time = UTC + offset
    std::array<quint8, 6> reserved14{};  // 14, carried
    quint16 startMilliseconds = 0;       // 20
    std::array<quint8, 3> extension{};   // 22, "mdx" in an index made from a data file
    std::array<quint8, 11> reserved25{}; // 25, carried

    // False when fewer than kSize bytes are given. The magic is the caller's to judge.
    static bool Read(QByteArrayView bytes, QV_FileHeader& out);
    void Write(uchar* out) const; // kSize bytes
    QByteArray ToBytes() const;

    qint64 StartUtcMs() const { return qint64(startSeconds) * 1000 + startMilliseconds; }
    // The header of an index made from this data file's header: every byte copied, the magic
    // replaced and the extension letters set to "mdx".
    QV_FileHeader MakeIndexHeader() const;
    void SetExtension(const char (&letters)[4]);

    bool operator==(const QV_FileHeader&) const = default;
};
