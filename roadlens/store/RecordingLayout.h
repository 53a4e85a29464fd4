#pragma once
// Magic numbers, record types and limits of the recorder's files (.mdt/.mdd data files,
// .mdx frame indexes, .rtt hour tables). All integers in these files are little-endian.

#include <QtGlobal>

constexpr quint32 DATA_FILE_MAGIC = 0xF2EF00AA;   // QV_FileHeader of a .mdt/.mdd
constexpr quint32 INDEX_FILE_MAGIC = 0xF1EF00AA;  // QV_FileHeader of a .mdx
constexpr quint32 HOUR_TABLE_MAGIC = 0xF3EF00AA;  // QV_FileHeader of a .rtt
constexpr quint32 DATA_HEADER_MAGIC = 0xE2EF00AA; // QV_DataHeader
constexpr quint32 FRAME_HEADER_MAGIC = 0xE1EF00AA; // QV_FrameHeader
constexpr quint32 RTT_HEADER_MAGIC = 0xE3EF00AA;  // QV_RttHeader

enum QV_FrameType : quint8 {
    FRAME_VIDEO = 1,
    FRAME_AUDIO = 2,
    FRAME_EXTERNAL = 3,
    FRAME_GPS = 4,
};

// Channels a record may name (0..CHANNEL_SLOTS-1); per-channel settings and cursors hold this many.
constexpr int CHANNEL_SLOTS = 8;

// Picture kind of a video record.
constexpr quint8 FRAME_KIND_P = 1;
constexpr quint8 FRAME_KIND_I = 2;

// Event phase of a record.
constexpr quint16 EVENT_PHASE_NORMAL = 0;
constexpr quint16 EVENT_PHASE_PRE = 1;
constexpr quint16 EVENT_PHASE_POST = 2;

// Event flag bits.
constexpr quint16 EVENT_TURN = 0x0008; // turn, or left turn for recorder types 3 and up
constexpr quint16 EVENT_ACCEL = 0x0010;
constexpr quint16 EVENT_BRAKE = 0x0020;
constexpr quint16 EVENT_SHOCK = 0x0040;
constexpr quint16 EVENT_SPEEDOVER = 0x0100;
constexpr quint16 EVENT_PANIC = 0x0400;
constexpr quint16 EVENT_PARKING = 0x0800;
constexpr quint16 EVENT_SPEEDOVER2 = 0x1000;
constexpr quint16 EVENT_CONTDRV = 0x2000;
constexpr quint16 EVENT_TURNRIGHT = 0x4000;

// Recording-kind bits of the hour table's minute maps and of the calendar.
constexpr quint8 REC_KIND_NORMAL = 0x01;
constexpr quint8 REC_KIND_MOTION = 0x02;
constexpr quint8 REC_KIND_ALARM = 0x04;
constexpr quint8 REC_KIND_SIGNAL = 0x08;
constexpr quint8 REC_KIND_GSENSOR = 0x10;
constexpr quint8 REC_KIND_SPEED = 0x20;
constexpr quint8 REC_KIND_VIDEOLOSS = 0x40;
constexpr quint8 REC_KIND_EVENT = 0x80;

// External device type of an external record: 4 = 40-byte record, anything else 32 bytes.
constexpr quint8 EXTERNAL_TYPE_A = 3;
constexpr quint8 EXTERNAL_TYPE_B = 4;

// A frame index holds at least one and at most this many records.
constexpr qint64 MAX_INDEX_RECORDS = 500000;
