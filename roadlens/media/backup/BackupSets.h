#pragma once
// The backups of a category folder as the backup browser lists them, and the copy and removal
// of their four files. A backup is found by its memo file:
//   <title>@<vehicle>@<driver>.txt  beside  <title>.mdt, <title>.mdx, <title>@<vehicle>@<driver>.ini
// A memo whose data file is missing is no backup. Names and memo come from the card or the
// user's folders and are read without trust: the memo is bounded (kMaxMemoBytes).

#include "common/core/WinTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The fields of a memo file's name. The title is the part before the first "@", the whole name
// (extension included) when it has none; vehicle and driver are the second and third
// "@"-separated fields of the name without its ".txt" extension, empty when missing.
struct BackupNameFields {
    QString title;
    QString vehicle;
    QString driver;

    bool operator==(const BackupNameFields&) const = default;
};
BackupNameFields ParseBackupMemoName(const QString& fileName);

struct BackupSet {
    SYSTEMTIME start{}; // start time (see ListBackupSets); wYear 0 when the data file holds none
    QString vehicle;
    QString driver;
    QString memoTitle; // the memo's first line
    QString memoText;  // the whole memo, lines joined by "\n"
    QString memoPath;
    QString dataPath;
};

// The sub-folders of the backup folder (the categories), in name order ignoring case. A folder
// that could not be listed to its end is never taken for an empty one: `unread` (may be null)
// gets it with the system's words, as a failure box's line, and the names read before the error
// are listed; so is an entry that could not be looked at.
QStringList ListBackupCategories(const QString& backupFolder, QStringList* unread = nullptr);

// The backups in a category folder in the order of their memo files' names. `displayTime` 0:
// the time in the data file's name (the recorder's clock); 1: the header's UTC start in the
// PC's local time. As above, `unread` gets the category folder when it could not be listed to
// its end, or is gone (it was listed as a category: it is not empty), and each memo that could
// not be read (its backup is listed without it). Data and memo files that could not be looked
// at are listed: opening them names why. `going` (may be empty) is asked before each memo with
// the backups listed so far: false stops the listing there.
QList<BackupSet> ListBackupSets(const QString& categoryFolder, int displayTime, QStringList* unread = nullptr,
                                const std::function<bool(qint64 listed)>& going = {});

// The four files of a backup: data, index, memo and mask file. The extension swaps touch only
// the extension and keep its case.
QStringList BackupSetFiles(const BackupSet& set);

// The sets ordered by the time key of their data files; sets of one second keep their order.
void SortBackupSetsByTime(QList<BackupSet>& sets);

struct BackupExportResult {
    QString folder;     // the export folder; empty when it could not be made (gone again when nothing was copied)
    QString folderFailure; // why it could not be made: the folder and the system's words
    QStringList failed; // the files that were not copied
    QStringList reasons; // beside each: the system's words, empty where its set's copy broke at another file
};

// Copies the four files of each set into "<target>/EXPORT_<yyyyMMdd_hhmmss of now>/<category>/",
// the category being the name of the folder that holds the data file. The export folder is new:
// " (2)", " (3)", ... follow the name when it is taken. Nothing is replaced. `percent` gets
// 100 * k / count after the k-th set's copy has begun (k from 1). A set is copied whole or not
// at all: a copy that breaks off removes the set's copies made so far and names all four files;
// a file the set lacks is named and the others copied. Only regular files are read; the copies
// get the user's usual mode. Each file is copied under a hidden temporary name, locked while it
// is written, and the set's files take their names (the memo last) only when all are whole; an
// export killed on the way leaves only temporaries, which the next export into `target` removes
// from the "EXPORT_*" folders there, with the folders that leaves empty. The folders an export
// made and copied nothing into are removed again at its end. Why a copy failed goes to the
// trace. Any thread.
BackupExportResult ExportBackupSets(const QList<BackupSet>& sets, const QString& target, const QDateTime& now,
                                    const std::function<void(int percent)>& percent = {});

// Removes the four files of each set. Returns the files that exist and could not be removed;
// `reasons` (may be null) gets the system's words beside each.
QStringList DeleteBackupSets(const QList<BackupSet>& sets, QStringList* reasons = nullptr);
