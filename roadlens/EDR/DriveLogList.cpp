#include "DriveLogList.h"

#include "common/card/RecordingNames.h"
#include "common/core/FailureText.h"
#include "platform/PathPresence.h"
#include "platform/Folders.h"

#include <algorithm>

namespace {

// Names read from `folder` in name order; what stopped the listing goes to `unread` as a failure
// box's line.
QStringList ListedNames(const QString& folder, QStringList* unread)
{
    platform::FolderListing listing = platform::ListFolder(folder);
    if (listing.presence == platform::Presence::Unreadable && unread)
        *unread << FailureLine(folder, SystemWords(listing.error));
    std::sort(listing.names.begin(), listing.names.end());
    return listing.names;
}

// The first child folder of that name in any case; one that cannot be looked at is taken too,
// so that its listing names it.
QString FindChildFolder(const QString& root, const QString& name, QStringList* unread)
{
    for (const QString& child : ListedNames(root, unread)) {
        if (child.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = platform::JoinPath(root, child);
        const platform::PathLook look = platform::LookAtPath(path);
        if (look.folder || look.presence == platform::Presence::Unreadable)
            return path;
    }
    return {};
}

int KeyDay(const DriveLogRow& row) { return row.key.left(6).toInt(); }

} // namespace

DriveLogRow MakeDriveLogRow(const QString& path)
{
    DriveLogRow row;
    row.path = path;
    row.sequence = GetFileSequence(path);
    const SYSTEMTIME t = FileNameToSystemTime(path);
    row.text = QString::asprintf("%d.%02d.%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    row.key = QString::asprintf("%02d%02d%02d%02d%02d", t.wYear % 100, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return row;
}

std::vector<DriveLogRow> ListDriveLogs(const QString& root, QStringList* unread, const std::function<bool(int rows)>& going)
{
    std::vector<DriveLogRow> rows;
    const auto goOn = [&] { return !going || going(int(rows.size())); };
    if (!goOn())
        return rows;
    const QString folder = FindChildFolder(root, QStringLiteral("driving"), unread);
    if (folder.isEmpty() || !goOn())
        return rows;
    for (const QString& name : ListedNames(folder, unread)) {
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".drv"), Qt::CaseInsensitive))
            continue;
        if (!goOn())
            break;
        const QString path = platform::JoinPath(folder, name);
        // A pipe or a device (or a link to one) is no log, and reading it would block or never
        // end. One that cannot be looked at stays: the load names it and why.
        const platform::PathLook look = platform::LookAtPath(path);
        if (look.regularFile || look.presence == platform::Presence::Unreadable)
            rows.push_back(MakeDriveLogRow(path));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const DriveLogRow& a, const DriveLogRow& b) { return a.key < b.key; });
    return rows;
}

std::array<unsigned char, 31> DriveLogMonthMarks(const std::vector<DriveLogRow>& rows, int year, int month)
{
    std::array<unsigned char, 31> marks{};
    const int target = (year % 100) * 100 + month;
    for (const DriveLogRow& row : rows) {
        const int d = KeyDay(row);
        const int day = d % 100;
        if (d / 100 == target && day >= 1 && day <= 31)
            marks[size_t(day - 1)] = 255;
    }
    return marks;
}

std::vector<bool> DriveLogDayTicks(const std::vector<DriveLogRow>& rows, int year, int month, int day)
{
    const int target = (year % 100) * 10000 + month * 100 + day;
    std::vector<bool> ticks;
    ticks.reserve(rows.size());
    for (const DriveLogRow& row : rows)
        ticks.push_back(KeyDay(row) == target);
    return ticks;
}

DriveLogSelection CheckDriveLogSelection(const std::vector<DriveLogRow>& rows, const std::vector<bool>& ticked)
{
    qint64 first = 0, last = 0;
    bool any = false;
    for (size_t i = 0; i < rows.size() && i < ticked.size(); ++i) {
        if (!ticked[i])
            continue;
        const qint64 t = FileNameToTime(rows[i].path);
        if (!any)
            first = t;
        last = t;
        any = true;
    }
    if (!any)
        return DriveLogSelection::NoData;
    return last - first <= 86400 ? DriveLogSelection::Ok : DriveLogSelection::TooLong;
}
