#pragma once
// One driving log as read from its file apart from any load (CEDAData::ReadDrvLog): its bytes,
// or, decoded, its header bytes and its records, which may have been decoded straight into the
// room a load set aside for them. CEDAData::AppendDrvLog takes it into a load.

#include "DB_DRV_FrameInfo.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct DrvLogRead {
    enum class State {
        Read,
        CannotOpen,  // missing, not a regular file, no access: `why` says why
        TooLarge,    // larger than CEDAData::kMaxFileSize; not read
        PastBound,   // more records than the room the read was given; not read
        CannotRead,  // the read failed or came short: `why` says why
    };

    QString path;
    State state = State::Read;
    QString why;
    qint64 size = 0; // the length the open found
    // Read: the whole file; once decoded, only its header.
    QByteArray bytes;
    bool decoded = false;
    // Decoded: the records with local times and the check group `group`; in `records`, or, when
    // `placed` is set, `placedCount` of them there.
    std::vector<DB_DRV_FrameInfo> records;
    const DB_DRV_FrameInfo* placed = nullptr;
    qint64 placedCount = 0;
    quint8 group = 0;
    // Where the room the load shares with the threads reading ahead ends for this log (an index
    // into its records): the loading thread writes this log's records nowhere past it. -1: the
    // log has no room there.
    qint64 roomEnd = -1;

    qint64 DecodedCount() const { return placed ? placedCount : qint64(records.size()); }
    const DB_DRV_FrameInfo* DecodedRecords() const { return placed ? placed : records.data(); }
};
