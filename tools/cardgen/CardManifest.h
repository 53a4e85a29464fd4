#pragma once
// What the generator wrote, for tests that read a generated card back.

#include "CDriveDay.h"
#include "roadlens/store/QV_DataHeader.h"
#include "roadlens/store/QV_FileHeader.h"
#include "roadlens/store/QV_FrameHeader.h"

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

// One drive's log: the seconds the car was on, local seconds since the day's midnight.
struct ManifestDrive {
    QString file;
    int start = 0;
    int end = 0; // exclusive
};

struct DriveLogManifest {
    std::vector<QString> files;       // every log written, in name order, the variants' ones included
    std::vector<ManifestDrive> drives; // the day's drives in order, one log each
    int secondsOn = 0;                // seconds the car was switched on
    QString eventList;                // driving/injected.txt: what the day holds
    std::vector<InjectedEvent> events;
    DriveDayCounts counts;
    int records = 0;                  // whole records in the logs
    qint64 pulseSpeedSum = 0;         // km/h of every record added up, for the distance
    std::vector<QString> vehicleIds;  // in the order the logs carry them
    QString driverId;
    int utcOffsetMinutes = 0;
};

struct CardManifest {
    std::vector<ManifestRecording> recordings; // normal recordings first, then event recordings
    DriveLogManifest driveLogs;                 // empty when no driving logs were written
    std::vector<QString> hourTables;
    QString settingsPath;
    QString versionPath;
};

// FNV-1a, 64 bits.
quint64 PayloadHash(QByteArrayView bytes);

} // namespace cardgen
