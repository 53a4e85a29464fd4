/*
 * Searches the light indexes of recordings for the moments chosen bits switched on, builds the
 * texts of a result line, and decides which list a recording belongs to and which recordings a
 * search covers. ScanEventHits takes one span of records per recording and keeps one hold-off time
 * per signal for the whole call, so the recordings' order matters. Nothing is kept between calls.
 */
#include "EventScan.h"

#include "common/core/Language.h"
#include "common/core/PathUtils.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/IRecordingLists.h"

namespace {

// localSeconds is read as unsigned 32-bit, so a value with its top bit set counts forward instead
// of going negative; localSeconds 10 with milliseconds 250 gives 10250.
qint64 RecordMs(const QV_FrameIdxLite& r)
{
    return qint64(quint32(r.localSeconds)) * 1000 + r.milliseconds;
}

// Bits of `mask` clear in `before` and set in `after`.
constexpr unsigned Rising(unsigned mask, unsigned before, unsigned after)
{
    // For example, mask 0x3, before 0x1 and after 0x3 give 0x2: bit 0 was already on, and only bit
    // 1 switched on.
    return mask & ~before & after;
}

constexpr quint16 kEventBits = 0x4000 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x1000;
constexpr quint16 kEventBits2 = 0x400 | 0x800 | 0x2000;

} // namespace

bool IsSameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

void ScanEventHits(std::span<const std::span<const QV_FrameIdxLite>> recordings, const SYSTEMTIME& from,
                   const SYSTEMTIME& to, const EventConditions& c, const std::function<void(int)>& progress,
                   const std::function<void(const EventHit&)>& hit)
{
    const std::optional<qint64> fromMs = SystemTimeToMs(from);
    const std::optional<qint64> toSecond = SystemTimeToMs(to);
    // Kept for the whole call, so a signal's hold-off runs across recordings. It starts at 0, so a
    // signal's first rise counts once it is more than the hold-off after 1970.
    std::array<qint64, 4> lastSignalHit{};
    // Rules 1 and 2 both test the event word: one mask serves them.
    const unsigned eventBits = (c.eventMask & kEventBits) | (c.eventMask2 & kEventBits2);
    for (size_t i = 0; i < recordings.size(); ++i) {
        if (progress)
            progress(int(i));
        const std::span<const QV_FrameIdxLite> records = recordings[i];
        // When either end cannot be converted, no recording is scanned, but progress still hears
        // each one.
        if (!fromMs || !toSecond)
            continue;
        // The end is a whole second, and this takes in all of its milliseconds: to 12:00:05 admits
        // records up to 12:00:05.999.
        const qint64 toMs = *toSecond + 999;
        // A recording with no records or one record has no pair and gives nothing; j + 1 keeps
        // size() - 1 from wrapping on an empty span.
        for (size_t j = 0; j + 1 < records.size(); ++j) {
            const QV_FrameIdxLite& prev = records[j];
            const QV_FrameIdxLite& cur = records[j + 1];
            // Most pairs switch nothing on: that is settled before the time is looked at.
            const unsigned events = Rising(eventBits, prev.eventFlags, cur.eventFlags);
            // Only the low four bits of the alarm and signal masks take part.
            const unsigned alarms = Rising(c.alarmMask & 0xF, prev.alarmBits, cur.alarmBits);
            const unsigned signalsOn = Rising(c.signalMask & 0xF, prev.signalBits, cur.signalBits);
            if (!(events | alarms | signalsOn))
                continue;
            const qint64 t = RecordMs(cur);
            if (t < *fromMs || t > toMs)
                continue;
            // An event or alarm makes the line whatever the hold-off, and then no signal's
            // hold-off time moves.
            bool isHit = events != 0 || alarms != 0;
            for (int k = 0; !isHit && k < 4; ++k) {
                // The loop stops at the first signal that qualifies, so later signals of the same
                // pair keep their times. With a hit at 100000 ms, a rise at 120000 is skipped and
                // one at 131000 is reported.
                if ((signalsOn & (1u << k)) && t > lastSignalHit[size_t(k)] + kSignalHoldOffMs) {
                    lastSignalHit[size_t(k)] = t;
                    isHit = true;
                }
            }
            if (isHit && hit)
                hit(EventHit{t, int(i), cur.eventFlags, cur.alarmBits, cur.signalBits, cur.payloadOffset});
        }
    }
}

QString EventKindListText(quint16 word, int deviceType)
{
    static constexpr struct {
        quint16 bit;
        LangKey key;
    } kKinds[] = {
        {0x8, LangKey{"GUI", "TURN"}},        {0x4000, LangKey{"GUI", "TURNRIGHT"}}, {0x10, LangKey{"GUI", "ACCEL"}},
        {0x20, LangKey{"GUI", "BRAKE"}},      {0x40, LangKey{"GUI", "SHOCK"}},       {0x400, LangKey{"GUI", "PANIC"}},
        {0x100, LangKey{"GUI", "SPEEDOVER"}}, {0x1000, LangKey{"GUI", "SPEEDOVER"}}, {0x800, LangKey{"GUI", "PARKMODE"}},
        {0x2000, LangKey{"GUI", "CONTDRV"}},
    };
    QStringList parts;
    for (const auto& kind : kKinds) {
        if (!(word & kind.bit))
            continue;
        // For a device type of 3 and up, the text of this bit is replaced instead of being added
        // beside another.
        if (kind.bit == 0x8 && deviceType >= 3)
            parts << GetLangString(LangKey{"GUI", "TURNLEFT"});
        else if (kind.bit == 0x1000)
            parts << GetLangString(kind.key) + QLatin1Char('2');
        else
            parts << GetLangString(kind.key);
    }
    // The order follows the table and not the bits' values; no matching bit gives an empty string.
    return parts.join(QLatin1Char(','));
}

QString TitleListText(quint16 bits, const std::array<QString, 4>& titles)
{
    QStringList parts;
    for (size_t k = 0; k < titles.size(); ++k)
        if (bits & (1u << k))
            parts << titles[k];
    return parts.join(QLatin1Char(','));
}

int RecordingListOf(const QString& path)
{
    // <root>/media/<event|normal>/<day>/<hour>/<file>: the folders counted up from the file.
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    const qsizetype n = parts.size();
    if (n >= 5 && parts[n - 5] == QLatin1String("media")) {
        if (parts[n - 4] == QLatin1String("event"))
            return IRecordingLists::LIST_EVENT;
        if (parts[n - 4] == QLatin1String("normal"))
            return IRecordingLists::LIST_NORMAL;
    }
    return IRecordingLists::LIST_FILES;
}

QStringList CollectSearchPaths(int sourceMode, const QStringList& normal, const QStringList& event,
                               const QStringList& files)
{
    QStringList paths;
    // Any other mode gives an empty list, and the search then has no recordings.
    if (sourceMode != 2)
        return paths;
    for (const QStringList* list : {&normal, &event, &files})
        for (const QString& p : *list)
            if (!p.isEmpty())
                paths << p;
    SortByTimeKey(paths);
    return paths;
}
