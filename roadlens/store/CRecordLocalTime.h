#pragma once
// A record's local time. The loaders, the backup writer and the exporters all move a record's
// UTC seconds by the same offset: the recorder's own (the header's offset field) or, with the
// viewer setting DISPLAYTIME 1, the PC zone's offset at the record's UTC instant, so records on
// either side of a daylight-saving change each get the offset that held at their moment.

#include "QV_FrameHeader.h"

#include <QtGlobal>
#include <limits>

class CRecordLocalTime {
public:
    explicit CRecordLocalTime(int displayTime) : m_usePc(displayTime == 1) {}

    // Minutes to add to the record's UTC time (signed).
    int OffsetMinutes(const QV_FrameHeader& header) { return OffsetMinutes(header.seconds, header.utcOffsetMinutes); }
    // The same from the two fields alone (UTC seconds, the header's offset), for loaders that
    // read them straight from a record's bytes.
    int OffsetMinutes(quint32 seconds, qint16 headerOffset) { return m_usePc ? PcOffsetMinutes(seconds) : headerOffset; }
    // The header's seconds made local; 32-bit wrap-around, as the field is stored.
    void MakeLocal(QV_FrameHeader& header) { header.seconds += quint32(OffsetMinutes(header) * 60); }

    // The PC zone's offset east of UTC, in minutes, at a UTC instant.
    static int PcOffsetMinutesAt(qint64 utcSeconds);

private:
    int PcOffsetMinutes(quint32 seconds);

    bool m_usePc;
    // Records come in time order, and zones change offset on whole minutes: one zone lookup
    // serves a whole minute when its first and last second agree.
    qint64 m_cachedMinute = std::numeric_limits<qint64>::min();
    int m_cachedOffset = 0;
};
