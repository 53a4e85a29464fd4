/*
 * Builds the recording lists' lines. Paths are sorted by the time key of their file names. Each
 * line's number and start time come from the name or, failing that, the file header, and a line
 * whose header cannot be read shows its name's number with a fixed word instead. Reading can run
 * ahead on a worker (ReadRecordingListEntries). OrderRecordingListLines then sorts those entries
 * with their paths and prepares their texts, so a fill need not read or format them.
 */
#include "RecordingListText.h"

#include "common/card/RecordingNames.h"
#include "common/core/Language.h"
#include "common/core/PathUtils.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/RecordStartTime.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>

void SortRecordingPaths(QStringList& paths, QList<int>* order)
{
    // Keys are made once per path, so the sort compares strings rather than parsing names again.
    QStringList keys;
    keys.reserve(paths.size());
    for (const QString& path : paths)
        keys << MakeTimeKeyFromName(QFileInfo(path).fileName());
    QList<int> index(paths.size());
    std::iota(index.begin(), index.end(), 0);
    // Sorting indices rather than paths lets `order` report where each element came from. The sort
    // is stable, so equal keys keep their input order.
    std::stable_sort(index.begin(), index.end(),
                     [&](int a, int b) { return keys[a].compare(keys[b], Qt::CaseInsensitive) < 0; });
    QStringList sorted;
    sorted.reserve(paths.size());
    for (int i : index)
        sorted << paths[i];
    paths = std::move(sorted);
    if (order)
        *order = std::move(index);
}

bool IsValidNameTime(const SYSTEMTIME& t)
{
    return t.wYear >= 1501 && t.wYear <= 2100 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31
        && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

void ReadRecordingListEntry(const QString& path, const ListTextOptions& options, double* number, SYSTEMTIME* time,
                            bool* unread)
{
    *number = GetFileSequence(path);
    if (unread)
        *unread = false;
    // With DISPLAYTIME 1 the header's time replaces whatever the name holds.
    if (options.displayTime == 1) {
        // A header year of 0 marks a failed read. It is kept as is, without time conversion, so
        // that `unread` below can see it.
        const SYSTEMTIME utc = ReadRecordStartTime(path);
        *time = utc.wYear == 0 ? utc : UtcToLocalSystemTime(utc);
    } else {
        *time = FileNameToSystemTime(path);
        // A valid name time ends the read here with `unread` false; the header is read only for
        // names that lack one.
        if (IsValidNameTime(*time))
            return;
        // The number stays the name's: the header field that comes with the local start time
        // holds its milliseconds, not a number of the recording.
        *time = ReadRecordStartTimeLocal(path);
    }
    // A header read gives year 0 only when it failed.
    if (unread)
        *unread = time->wYear == 0;
}

QString RecordingEntryText(const QString& path, const RecordingListEntry& entry, int dateFormat)
{
    if (!entry.unread)
        return FormatRecordingItem(entry.number, entry.time, dateFormat);
    // The name's leading digits are the recording's number (the number read may be 0 for a file
    // that could not be looked at); the words take the time's column, so the line fits as others do.
    const QString name = QFileInfo(path).fileName();
    qsizetype digits = 0;
    while (digits < name.size() && name.at(digits).isDigit())
        ++digits;
    qsizetype zeros = 0;
    // Leading zeros are dropped, but one digit always stays: "00123_x" gives "123" and "000_x"
    // gives "0". A name with no leading digits is shown whole.
    while (zeros + 1 < digits && name.at(zeros) == QLatin1Char('0'))
        ++zeros;
    const QString number = digits > 0 ? name.mid(zeros, digits - zeros) : name;
    return QStringLiteral(" %1,  %2").arg(number, GetLangString("GUI", "LISTLINEUNREAD", "LISTLINEUNREAD"));
}

RecordingListEntries ReadRecordingListEntries(const QStringList& paths, const ListTextOptions& options,
                                              const std::atomic<bool>& cancel, std::atomic<int>& read,
                                              const std::function<void(int read)>& beforeEach)
{
    RecordingListEntries entries;
    entries.displayTime = options.displayTime;
    entries.entries.reserve(size_t(paths.size()));
    for (const QString& path : paths) {
        // This is called before the cancel check, so a callback that sets `cancel` stops the very
        // next read.
        if (beforeEach)
            beforeEach(int(entries.entries.size()));
        if (cancel.load())
            break;
        RecordingListEntry e;
        ReadRecordingListEntry(path, options, &e.number, &e.time, &e.unread);
        entries.entries.push_back(e);
        ++read;
    }
    return entries;
}

void OrderRecordingListLines(QStringList& paths, RecordingListEntries& lines, int dateFormat)
{
    // A cancelled, short read does not match the paths, so both are left unsorted and inListOrder
    // stays false.
    if (lines.entries.size() != size_t(paths.size()))
        return;
    QList<int> order;
    SortRecordingPaths(paths, &order);
    std::vector<RecordingListEntry> sorted;
    sorted.reserve(lines.entries.size());
    QStringList texts;
    texts.reserve(paths.size());
    // The lines are permuted by the same old-index order as the paths, so each line stays with its
    // path.
    for (int i : order) {
        const RecordingListEntry& e = lines.entries[size_t(i)];
        sorted.push_back(e);
        texts << (e.unread ? QString() : FormatRecordingItem(e.number, e.time, dateFormat));
    }
    lines.entries = std::move(sorted);
    lines.texts = std::move(texts);
    lines.textDateFormat = dateFormat;
    lines.inListOrder = true;
}

// The number is printed rounded with no decimals and the time to the second; milliseconds are not
// shown.
QString FormatRecordingItem(double number, const SYSTEMTIME& t, int dateFormat)
{
    switch (dateFormat) {
    case 1:
        return QString::asprintf(" %.0f,  %.2d.%.2d.%d %.2d:%.2d:%.2d", number, t.wMonth, t.wDay, t.wYear, t.wHour,
                                 t.wMinute, t.wSecond);
    case 2:
        return QString::asprintf(" %.0f,  %.2d.%.2d.%d %.2d:%.2d:%.2d", number, t.wDay, t.wMonth, t.wYear, t.wHour,
                                 t.wMinute, t.wSecond);
    default:
        return QString::asprintf(" %.0f,  %d.%.2d.%.2d %.2d:%.2d:%.2d", number, t.wYear, t.wMonth, t.wDay, t.wHour,
                                 t.wMinute, t.wSecond);
    }
}
