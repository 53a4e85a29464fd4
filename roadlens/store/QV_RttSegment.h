#pragma once
// One recorded segment of an hour table (24 bytes). The recorder puts the recording's
// sequence number in the first word; start and end are the recorder's local seconds.

#include <QByteArray>
#include <QByteArrayView>

struct QV_RttSegment {
    static constexpr int kSize = 24;

    qint32 sequence = 0;  // 0
    qint32 word4 = 0;     // 4, not interpreted by the viewer
    qint64 startSeconds = 0; // 8
    qint64 endSeconds = 0;   // 16

    static bool Read(QByteArrayView bytes, QV_RttSegment& out);
    void Write(uchar* out) const;
    QByteArray ToBytes() const;

    bool IsEmpty() const { return startSeconds == endSeconds; }
    bool operator==(const QV_RttSegment&) const = default;
};
