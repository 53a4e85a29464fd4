#include "DriveLogList.h"

#include "common/card/RecordingNames.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QString FindChildFolder(const QString& root, const QString& name)
{
    const QDir dir(root);
    if (!dir.exists())
        return {};
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return fi.filePath();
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

std::vector<DriveLogRow> ListDriveLogs(const QString& root)
{
    std::vector<DriveLogRow> rows;
    const QString folder = FindChildFolder(root, QStringLiteral("driving"));
    if (folder.isEmpty())
        return rows;
    const QDir dir(folder);
    // A link to a pipe or a device counts as a file here; it is no log, and reading it would
    // block or never end.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name))
        if (fi.suffix().compare(QLatin1String("drv"), Qt::CaseInsensitive) == 0 && platform::IsRegularFile(fi.filePath()))
            rows.push_back(MakeDriveLogRow(fi.filePath()));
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
