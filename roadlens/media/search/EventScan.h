#pragma once
// The event search without its windows: the scan of light indexes for the moments a chosen
// event, alarm input or signal switched on, the texts of a result line, and which recordings a
// search covers. Pure functions; any thread.

#include "roadlens/store/QV_FrameIdxLite.h"
#include "common/core/WinTypes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>
#include <vector>

// What to look for: bits of the event word (two groups), alarm inputs 1..4 and signals 1..4.
struct EventConditions {
    quint16 eventMask = 0;   // 0x4008 turn, 0x10 accel, 0x20 brake, 0x40 shock, 0x100 and 0x1000 overspeed
    quint16 eventMask2 = 0;  // 0x400 panic, 0x800 parking mode, 0x2000 continuous driving
    quint16 alarmMask = 0;   // bits 0..3
    quint8 signalMask = 0;   // bits 0..3
};

// One result line: the record where a condition switched on.
struct EventHit {
    qint64 ms = 0;       // local milliseconds since 1970
    int recording = 0;   // position in the searched recordings
    quint16 eventWord = 0;
    quint16 alarmWord = 0;
    quint8 signalByte = 0;
    quint32 payloadOffset = 0; // the record's place in its data file (QV_FrameIdxLite::payloadOffset)
    bool operator==(const EventHit&) const = default;
};

// A signal that switched on is reported again only when it switches on more than this long
// after its last reported line.
constexpr qint64 kSignalHoldOffMs = 30000;

// Equal to the second: year, month, day, hour, minute and second (weekday and milliseconds
// are not compared).
bool IsSameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b);

// Walks each recording's consecutive record pairs in order and reports the later record of
// every pair on which a selected bit switched on, inside from .. to + 999 ms. Event bits come
// first, then the second group, alarms and signals; a pair gives at most one line. A signal's
// hold-off runs across recordings and moves only when the signal decided the line. The first
// record of a recording is never a hit. `progress` (may be empty) hears each recording's
// position before it is scanned.
void ScanEventHits(std::span<const std::span<const QV_FrameIdxLite>> recordings, const SYSTEMTIME& from,
                   const SYSTEMTIME& to, const EventConditions& conditions, const std::function<void(int)>& progress,
                   const std::function<void(const EventHit&)>& hit);

// Every event kind set in the word, joined by ",", in the order turn (TURN, or TURNLEFT for a
// recorder of type 3 and up), right turn, accel, brake, shock, panic, overspeed 1, overspeed 2
// (SPEEDOVER followed by "2"), parking mode, continuous driving.
QString EventKindListText(quint16 word, int deviceType);
// The titles of bits 0..3 set in `bits`, joined by ",".
QString TitleListText(quint16 bits, const std::array<QString, 4>& titles);

// The list a recording belongs to by its folders: IRecordingLists::LIST_EVENT when the folder
// three levels above it is "event" inside "media" (media/event/<day>/<hour>/<file>),
// LIST_NORMAL for "normal" there, else LIST_FILES.
int RecordingListOf(const QString& path);

// The recordings a search covers: in source mode 2 the non-empty paths of the normal, event and
// file lists, in that order, sorted by the time key of their names (equal keys keep that order);
// none in any other mode.
QStringList CollectSearchPaths(int sourceMode, const QStringList& normal, const QStringList& event,
                               const QStringList& files);
