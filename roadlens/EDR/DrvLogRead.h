#pragma once
// One driving log as read from its file apart from any load (CEDAData::ReadDrvLog): its bytes,
// or, decoded, its header bytes and its records. CEDAData::AppendDrvLog takes it into a load.

#include "DB_DRV_FrameInfo.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct DrvLogRead {
    enum class State {
        Read,
        CannotOpen,  // missing, not a regular file, no access: `why` names it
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
    // Decoded: the records with local times and the check group `group`.
    std::vector<DB_DRV_FrameInfo> records;
    quint8 group = 0;
};
