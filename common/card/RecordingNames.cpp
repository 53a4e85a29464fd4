/*
 * Builds recording titles and folder names, and parses titles back into a sequence number and a
 * start time. Parsing reads fixed offsets from the first underscore or from the title's end, and
 * missing digits read as 0. Extension helpers match .mdt, .mdd and .mdx in any case and write
 * replacements in the case of the extension they replace. They also search the disk for candidate
 * spellings in a fixed order.
 */
#include "RecordingNames.h"

#include "common/core/TimeBase.h"

#include <QDir>
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <charconv>
#include <ctime>

namespace {

// CString::Mid semantics: a negative start counts from 0, the count is kept.
QString Slice(const QString& s, int pos, int n)
{
    // A start of -1 with n 4 still yields four characters, the first four, so a title with no
    // underscore is read from its beginning.
    if (pos < 0)
        pos = 0;
    return pos >= s.size() ? QString() : s.mid(pos, n);
}

// Leading decimal digits of the text as a number; 0 when it starts with none.
int LeadingNumber(const QString& s)
{
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Callers pass slices of at most four characters, so the value stays small; a slice such
        // as "1a" reads as 1.
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// Calendar fields to seconds with UTC rules, fields out of range normalised as the C library
// does; -1 outside 1970-01-01 .. 3000-12-31.
qint64 CalendarToSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // Zero-initialised so unset fields start from 0; timegm folds out-of-range fields over, so
    // month 13 becomes January of the next year.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    const qint64 s = qint64(timegm(&tm));
    constexpr qint64 kLast = 32535215999; // 3000-12-31 23:59:59
    return (s < 0 || s > kLast) ? -1 : s;
}

} // namespace

QString GetRecordingTitle(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists()) {
        // Only a path ending in .mdt has a twin; any other missing path gives an empty title.
        const QString twin = ReplaceRecordingExtension(path, QStringLiteral("mdt"), QStringLiteral("mdd"));
        if (twin.isEmpty())
            return {};
        info.setFile(twin);
        if (!info.exists())
            return {};
    }
    return info.completeBaseName();
}

SYSTEMTIME FileNameToSystemTime(const QString& path)
{
    const QString title = GetRecordingTitle(path);
    const int p = int(title.indexOf(QLatin1Char('_')));
    SYSTEMTIME t;
    // With the first underscore at index 10, the year is read from indexes 11 to 14 and the hour
    // from 20, after the underscore at 19.
    t.wYear = quint16(LeadingNumber(Slice(title, p + 1, 4)));
    t.wMonth = quint16(LeadingNumber(Slice(title, p + 5, 2)));
    t.wDay = quint16(LeadingNumber(Slice(title, p + 7, 2)));
    t.wHour = quint16(LeadingNumber(Slice(title, p + 10, 2)));
    t.wMinute = quint16(LeadingNumber(Slice(title, p + 12, 2)));
    t.wSecond = quint16(LeadingNumber(Slice(title, p + 14, 2)));
    t.wDayOfWeek = quint16(DayOfWeekFromDate(t.wMonth, t.wYear, t.wDay));
    t.wMilliseconds = 999;
    return t;
}

qint64 FileNameToTime(const QString& title)
{
    // Offsets count from the end, so in a 30-character title the year starts at 11 and the seconds
    // at 24.
    const int l = int(title.size());
    const qint64 seconds = CalendarToSeconds(LeadingNumber(Slice(title, l - 19, 4)), LeadingNumber(Slice(title, l - 15, 2)),
                             LeadingNumber(Slice(title, l - 13, 2)), LeadingNumber(Slice(title, l - 10, 2)),
                             LeadingNumber(Slice(title, l - 8, 2)), LeadingNumber(Slice(title, l - 6, 2)));
    // Through milliseconds with 999 added, as the time base does: -1 s becomes 0.
    return (seconds * 1000 + 999) / 1000;
}

double GetFileSequence(const QString& path)
{
    const QString title = GetRecordingTitle(path);
    const int p = int(title.indexOf(QLatin1Char('_')));
    // A title without an underscore, or one starting with it, has no sequence.
    if (p <= 0)
        return 0;
    QByteArray text = title.left(p).trimmed().toLatin1();
    // std::from_chars rejects a leading plus sign, so it is dropped; characters after the number
    // are ignored.
    if (text.startsWith('+'))
        text.remove(0, 1);
    double v = 0;
    const auto r = std::from_chars(text.constData(), text.constData() + text.size(), v);
    return r.ec == std::errc() ? v : 0;
}

QString MakeRecordingTitle(qint64 sequence, const SYSTEMTIME& t, int nnn)
{
    // %010lld pads to ten digits; a longer sequence widens the title rather than being cut.
    return QString::asprintf("%010lld_%04d%02d%02d_%02d%02d%02d_%03d", static_cast<long long>(sequence), t.wYear,
                             t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, nnn);
}

QString RecordingDayFolder(const SYSTEMTIME& t)
{
    return QString::asprintf("%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
}

QString RecordingHourFolder(const SYSTEMTIME& t) { return QString::asprintf("%02d", t.wHour); }

QString HourTableFileName(const SYSTEMTIME& t)
{
    return QString::asprintf("%04d%02d%02d_%02d.rtt", t.wYear, t.wMonth, t.wDay, t.wHour);
}

QString ReplaceRecordingExtension(const QString& path, const QString& from, const QString& to)
{
    const QString suffix = QLatin1Char('.') + from;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        return {};
    const QString ext = path.right(from.size());
    // An extension counts as upper case only when it holds a letter and no lower-case one: "MDT"
    // gives "MDX", "Mdt" gives "mdx".
    const bool upper = ext == ext.toUpper() && ext != ext.toLower();
    return path.left(path.size() - from.size()) + (upper ? to.toUpper() : to.toLower());
}

QString IndexPathForDataFile(const QString& dataPath)
{
    QString p = ReplaceRecordingExtension(dataPath, QStringLiteral("mdt"), QStringLiteral("mdx"));
    if (p.isEmpty())
        p = ReplaceRecordingExtension(dataPath, QStringLiteral("mdd"), QStringLiteral("mdx"));
    return p;
}

namespace {

// The path without its recording extension (".mdt", ".mdd" or ".mdx", any case), or empty.
QString RecordingStem(const QString& path)
{
    for (const char* e : {".mdt", ".mdd", ".mdx"})
        if (path.endsWith(QLatin1String(e), Qt::CaseInsensitive))
            return path.left(path.size() - 4);
    return {};
}

// Only a regular file is a recording's file: a pipe or device of that name is not.
bool IsFile(const QString& path)
{
    return platform::IsRegularFile(path);
}

// The extension of `path` is written in upper case.
bool UpperCaseExtension(const QString& path)
{
    const QString oldExt = path.right(3);
    // Reached only after RecordingStem accepted the path, so these are the extension's letters; a
    // mixed "Mdx" counts as lower case.
    return oldExt == oldExt.toUpper();
}

} // namespace

QString UsualRecordingFileName(const QString& path, const QString& ext)
{
    const QString stem = RecordingStem(path);
    if (stem.isEmpty())
        return {};
    return stem + QLatin1Char('.') + (UpperCaseExtension(path) ? ext.toUpper() : ext.toLower());
}

QString FindRecordingFile(const QString& path, const QString& ext)
{
    const QString stem = RecordingStem(path);
    if (stem.isEmpty())
        return {};
    const bool upper = UpperCaseExtension(path);
    // The preferred spelling repeats one of the other two, so at most two distinct names are tried
    // before the folder is listed.
    for (const QString& e : {upper ? ext.toUpper() : ext.toLower(), ext.toLower(), ext.toUpper()}) {
        const QString candidate = stem + QLatin1Char('.') + e;
        if (IsFile(candidate))
            return candidate;
    }
    // Mixed-case spellings such as ".Mdx".
    const QFileInfo stemInfo(stem);
    const QString wanted = stemInfo.fileName() + QLatin1Char('.') + ext;
    const QDir dir = stemInfo.dir();
    const QStringList names = dir.entryList({stemInfo.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && name.startsWith(stemInfo.fileName()))
            return dir.filePath(name);
    return {};
}

QString FindDataFile(const QString& path)
{
    // A path without a recording extension is returned only when it is a regular file itself.
    if (RecordingStem(path).isEmpty())
        return IsFile(path) ? path : QString();
    if (IsFile(path))
        return path;
    QString found = FindRecordingFile(path, QStringLiteral("mdt"));
    if (found.isEmpty())
        found = FindRecordingFile(path, QStringLiteral("mdd"));
    return found;
}

qint64 RangeEndOnRecorderClock(qint64 shownSecond, int displayTime, int recorderZoneMinutes)
{
    if (displayTime != 1)
        return shownSecond;
    // The offset in force at the shown second is used: shown at +540 minutes with a recorder at 0,
    // the end moves back 32400 seconds.
    const int shownZone = GetUtcOffsetMinutes(MsToSystemTime(shownSecond * 1000));
    return shownSecond - 60 * qint64(shownZone) + 60 * qint64(recorderZoneMinutes);
}

bool RecordingBeginsAfter(const QString& path, qint64 lastSecond)
{
    const qint64 begins = FileNameToTime(QFileInfo(path).completeBaseName());
    // Only the name is parsed, not the disk; 0 from FileNameToTime means no usable time and never
    // counts as later.
    return begins != 0 && begins > lastSecond;
}
