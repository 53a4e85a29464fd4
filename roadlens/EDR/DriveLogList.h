#pragma once
// The driving logs of a recording root as the analysis window lists them: one row per `.drv`
// file of its `driving` folder (folder and extension found without regard to case), the days
// of a month that have logs, the logs of a day, and the check of a selection before a load.
// Names that do not follow sequence_YYYYMMDD_HHMMSS.drv read as 0 where digits are missing.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

struct DriveLogRow {
    double sequence = 0; // shown "%.0f"
    QString text;        // "2013.11.05 08:30"
    QString key;         // "1311050830": yy mm dd hh mm, the sort key
    QString path;        // full path of the file
};

// The rows of `root`, sorted ascending by key (stable); empty without a `driving` folder. Only
// regular files (or links to them) are rows, and logs that could not be looked at (their load
// names why). A folder that could not be listed to its end (the root or `driving`) is never
// taken for an empty one: `unread` (may be null) gets it and the system's words, as a failure
// box's line, and the rows are those read before the error. `going`, when given, is called
// before each look at the card with the rows found so far; false stops the listing there.
std::vector<DriveLogRow> ListDriveLogs(const QString& root, QStringList* unread = nullptr,
                                       const std::function<bool(int rows)>& going = {});
DriveLogRow MakeDriveLogRow(const QString& path);

// 255 for each day of the month that has a row (index day - 1), else 0.
std::array<unsigned char, 31> DriveLogMonthMarks(const std::vector<DriveLogRow>& rows, int year, int month);
// Whether each row starts on that day.
std::vector<bool> DriveLogDayTicks(const std::vector<DriveLogRow>& rows, int year, int month, int day);

// Whether the ticked rows may be loaded together: none ticked, or the first and the last
// ticked rows (in list order) start more than a day apart.
enum class DriveLogSelection { Ok, NoData, TooLong };
DriveLogSelection CheckDriveLogSelection(const std::vector<DriveLogRow>& rows, const std::vector<bool>& ticked);
