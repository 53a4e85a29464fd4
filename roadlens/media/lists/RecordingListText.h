#pragma once
// What the recording lists show for a recording file: the lists keep their paths in the order
// of the time in the file names, and each line reads " <number>,  <date> <time>" from the
// name, or from the file's header where the name holds no valid time.

#include "common/core/WinTypes.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

// [GUI] DISPLAYTIME and DATEFORMAT as they stand when a list is filled.
struct ListTextOptions {
    int displayTime = 0; // 1: the header's UTC start shown in the PC's local time
    int dateFormat = 0;  // 1 month first, 2 day first, else year first
};

// Ascending by the time key of each path's file name (equal keys keep their order); a folder
// named with "_20" cannot reorder the list. `order`, when given, receives the old index of
// each element in its new place.
void SortRecordingPaths(QStringList& paths, QList<int>* order = nullptr);

// The year 1501..2100, month 1..12, day 1..31, hour, minute, second and milliseconds in range.
bool IsValidNameTime(const SYSTEMTIME& t);

// A line's number and start time as ReadRecordingListEntry gives them, read ahead of the fill
// (the card's walk reads them on its worker: a slow card then never holds the window), with the
// DISPLAYTIME they were read under.
struct RecordingListEntry {
    double number = 0;
    SYSTEMTIME time{};
    bool unread = false; // the time had to come from the header, and it could not be read
};

// The number and start time of a line: the number in front of the name's first "_" (0 when
// none), the time from the name, from the header (recorder's local time) when the name holds
// none, or with DISPLAYTIME 1 the header's UTC start in the PC's local time. A header that
// cannot be read (or is not a recording's) gives an all-zero time, and `unread` when asked.
void ReadRecordingListEntry(const QString& path, const ListTextOptions& options, double* number, SYSTEMTIME* time,
                            bool* unread = nullptr);
struct RecordingListEntries {
    int displayTime = 0;
    std::vector<RecordingListEntry> entries; // one per path, in the paths' order
    // Set by OrderRecordingListLines: the paths and these lines are in the lists' order already,
    // and `texts` holds each line's text under `textDateFormat` (empty where the fill makes it).
    bool inListOrder = false;
    int textDateFormat = -1;
    QStringList texts;
};

// The lines of `paths` under `options`, read on a worker: stops when `cancel` is set (the entries
// are then short) and counts each line read in `read`. `beforeEach` (may be empty) is called
// before each read with the lines read so far (a test holds the reading there).
RecordingListEntries ReadRecordingListEntries(const QStringList& paths, const ListTextOptions& options,
                                              const std::atomic<bool>& cancel, std::atomic<int>& read,
                                              const std::function<void(int read)>& beforeEach = {});

// Puts `paths` in the lists' order (SortRecordingPaths) with their `lines`, and makes each
// line's text under `dateFormat`, so that filling a list of tens of thousands of recordings only
// takes them (the card's walk does this on its worker). Lines that do not match the paths one
// for one are left as they are. A line whose header could not be read gets its text at the fill.
void OrderRecordingListLines(QStringList& paths, RecordingListEntries& lines, int dateFormat);

// " %.0f,  <date> hh:mm:ss" with the date as DATEFORMAT says.
QString FormatRecordingItem(double number, const SYSTEMTIME& time, int dateFormat);

// The line of `entry`: FormatRecordingItem's, or for a recording whose header could not be read
// its file name with the words that say so (never a number and time of zeros).
QString RecordingEntryText(const QString& path, const RecordingListEntry& entry, int dateFormat);

inline QString RecordingItemText(const QString& path, const ListTextOptions& options)
{
    RecordingListEntry e;
    ReadRecordingListEntry(path, options, &e.number, &e.time, &e.unread);
    return RecordingEntryText(path, e, options.dateFormat);
}
