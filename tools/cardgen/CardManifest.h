#pragma once
// What the generator wrote, for tests that read a generated card back.

#include "QV_DataHeader.h"
#include "QV_FileHeader.h"
#include "QV_FrameHeader.h"

#include <QString>
#include <vector>

namespace cardgen {

struct ManifestRecording {
    QString dataPath;
    QString indexPath;     // empty when no index was written
    bool event = false;    // an event recording (pre- and post-event records)
    qint64 sequence = 0;
    qint64 runStartMs = 0; // span of the recording, in milliseconds since the start of the run
    qint64 runEndMs = 0;   // exclusive
    qint64 eventRunMs = -1; // the moment of the event, for event recordings
    QV_FileHeader fileHeader;
    QV_DataHeader dataHeader;
    std::vector<QV_FrameHeader> records;   // in file order, as written
    std::vector<quint64> payloadHashes;    // PayloadHash() of each record's payload
};

struct CardManifest {
    std::vector<ManifestRecording> recordings; // normal recordings first, then event recordings
    std::vector<QString> hourTables;
    QString settingsPath;
    QString versionPath;
};

// FNV-1a, 64 bits.
quint64 PayloadHash(QByteArrayView bytes);

} // namespace cardgen
