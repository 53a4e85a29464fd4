/*
 * Holds the scenario helpers the command line uses: the demo scenario, the range checks a scenario
 * must pass, and the tables that map command-line spellings to variant flags, index fills and
 * picture sources. Each name lookup is a linear scan that compares the QString with Latin-1
 * literals. On no match it returns false and leaves its output untouched. Variant names live in
 * two tables, one for recordings and one for driving logs. ApplyVariant searches both, while the
 * listing functions return each table separately.
 */
#include "Scenario.h"

#include "CardTime.h"

#include <span>

namespace cardgen {

Scenario DemoScenario()
{
    Scenario s;
    s.seed = 2024;
    // The fields are year, month, day of week (left 0), day, hour, minute, second and
    // milliseconds. With 240 seconds, the run goes from 08:57:30 to 09:01:30 and so crosses the
    // hour.
    s.start = SYSTEMTIME{2024, 5, 0, 14, 8, 57, 30, 0};
    s.durationSeconds = 240;
    s.eventCount = 2;
    s.driveLogs = true;
    return s;
}

QString ValidateScenario(const Scenario& s)
{
    const SYSTEMTIME& t = s.start;
    // The day is checked against DaysInMonth for that year and month, so the month must pass its
    // own check first; the || chain ensures that.
    if (t.wYear < 2000 || t.wYear > 2099 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return QStringLiteral("The start must be a valid date and time between 2000 and 2099");
    if (s.utcOffsetMinutes < -720 || s.utcOffsetMinutes > 840)
        return QStringLiteral("The UTC offset must lie between -720 and 840 minutes");
    if (s.durationSeconds < 1 || s.durationSeconds > 24 * 3600)
        return QStringLiteral("The duration must lie between 1 second and 24 hours");
    if (s.splitMinutes < 1 || s.splitMinutes > 60)
        return QStringLiteral("Files are split every 1 to 60 minutes");
    if (s.firstSequence < 0 || s.firstSequence > 9999900000LL)
        return QStringLiteral("The first sequence number must have at most 10 digits");
    // Width and height must both be even. For example, 1281x720 is refused.
    if (s.width < 352 || s.width > 1920 || s.height < 240 || s.height > 1080 || s.width % 2 || s.height % 2)
        return QStringLiteral("The picture size must be even and lie between 352x240 and 1920x1080");
    if (s.fps < 1 || s.fps > 60)
        return QStringLiteral("The frame rate must lie between 1 and 60");
    if (s.gop < 1 || s.gop > 36000)
        return QStringLiteral("The I-frame interval must lie between 1 and 36000 pictures");
    // The slice limit follows the height at one slice per 16 rows. For example, a height of 720
    // allows up to 45 slices.
    if (s.slices < 1 || s.slices > s.height / 16)
        return QStringLiteral("A picture holds 1 to %1 slices at this height").arg(s.height / 16);
    if (s.crf < 0 || s.crf > 51)
        return QStringLiteral("The quality setting must lie between 0 and 51");
    if (s.bitrateKbps < 0 || s.bitrateKbps > 100000)
        return QStringLiteral("The bitrate must lie between 0 (constant quality) and 100000 kbit/s");
    if (s.channels < 1 || s.channels > 2)
        return QStringLiteral("One or two channels can be written");
    if (s.variants.channel1Only && s.channels != 2)
        return QStringLiteral("Channel 1 alone needs two channels");
    if (s.gpsRate < 1 || s.gpsRate > 10)
        return QStringLiteral("GPS records are written 1 to 10 times a second");
    if (s.externalType != 0 && s.externalType != 3 && s.externalType != 4)
        return QStringLiteral("The external record type is 0 (none), 3 or 4");
    if (s.deviceType < 0 || s.deviceType > 255)
        return QStringLiteral("The recorder type code is one byte");
    // Zero means no password. Any other value must have four digits starting at 1000.
    if (s.password != 0 && (s.password < 1000 || s.password > 9999))
        return QStringLiteral("The recording password is 0 or a four-digit number from 1000");
    // Clock steps and gaps are checked against the run's length, and their message is passed on
    // unchanged.
    if (const QString clock = ValidateClockChanges(s.clockSteps, s.gaps, s.durationSeconds); !clock.isEmpty())
        return clock;
    if (s.eventCount < 0 || s.eventCount > 100)
        return QStringLiteral("At most 100 event recordings are written");
    if (s.eventPreSeconds < 0 || s.eventPreSeconds > 60 || s.eventPostSeconds < 1 || s.eventPostSeconds > 60)
        return QStringLiteral("Event recordings reach 0 to 60 seconds back and 1 to 60 seconds on");
    if (s.variants.unwrittenFromPercent < 0 || s.variants.unwrittenFromPercent > 100)
        return QStringLiteral("The index's unwritten records start between 0 and 100 percent of its records");
    if (s.startLatitude < -85 || s.startLatitude > 85 || s.startLongitude < -180 || s.startLongitude > 180)
        return QStringLiteral("The start position must be a latitude within 85 degrees and a longitude within 180");
    return {};
}

namespace {
// Pairs a command-line name with a function that sets the matching flag or enum in Variants. The
// capture-less lambdas in the tables convert to this plain function pointer.
struct VariantEntry {
    const char* name;
    void (*apply)(Variants&);
};
// Several names set the same enum field, and the last one applied wins. For example,
// wrong-magic-data followed by wrong-magic-index leaves IndexFile.
const VariantEntry kVariants[] = {
    {"mdd-only", [](Variants& v) { v.mddOnly = true; }},
    {"missing-index", [](Variants& v) { v.missingIndex = true; }},
    {"partial-index-record", [](Variants& v) { v.partialIndexRecord = true; }},
    {"cut-index", [](Variants& v) { v.cutIndex = true; }},
    {"unwritten-index-records", [](Variants& v) { v.unwrittenIndex = true; }},
    {"swapped-index", [](Variants& v) { v.swappedIndex = true; }},
    {"foreign-index-stretch", [](Variants& v) { v.foreignIndex = ForeignIndex::Stretch; }},
    {"foreign-index-block", [](Variants& v) { v.foreignIndex = ForeignIndex::Block; }},
    {"wrong-magic-data", [](Variants& v) { v.wrongMagic = WrongMagic::DataFile; }},
    {"wrong-magic-index", [](Variants& v) { v.wrongMagic = WrongMagic::IndexFile; }},
    {"wrong-magic-record", [](Variants& v) { v.wrongMagic = WrongMagic::Record; }},
    {"embedded-headers", [](Variants& v) { v.embeddedHeaders = true; }},
    {"headers-only", [](Variants& v) { v.headersOnly = true; }},
    {"no-pictures", [](Variants& v) { v.noPictures = true; }},
    {"loose-names", [](Variants& v) { v.looseNames = true; }},
    {"channel1-only", [](Variants& v) { v.channel1Only = true; }},
    {"events-out-of-order", [](Variants& v) { v.eventsOutOfOrder = true; }},
    {"invalid-gps", [](Variants& v) { v.invalidGps = true; }},
    {"recorder-block", [](Variants& v) { v.recorderBlock = RecorderBlock::Valid; }},
    {"bad-recorder-block", [](Variants& v) { v.recorderBlock = RecorderBlock::Invalid; }},
    {"size-change", [](Variants& v) { v.sizeChange = true; }},
    {"oversized-audio", [](Variants& v) { v.oversizedAudio = true; }},
    {"truncated", [](Variants& v) { v.truncated = true; }},
    {"upper-case-extensions", [](Variants& v) { v.upperCaseExtensions = true; }},
    {"record-marks", [](Variants& v) { v.recordMarks = true; }},
};
// The driving-log variants, kept apart so they can be listed separately from the recording
// variants.
const VariantEntry kDriveLogVariants[] = {
    {"drv-short-file", [](Variants& v) { v.drvShortFile = true; }},
    {"drv-header-only", [](Variants& v) { v.drvHeaderOnly = true; }},
    {"drv-partial-record", [](Variants& v) { v.drvPartialRecord = true; }},
    {"drv-long-id", [](Variants& v) { v.drvLongId = true; }},
    {"drv-implausible-speeds", [](Variants& v) { v.drvImplausibleSpeeds = true; }},
    {"drv-around-the-clock", [](Variants& v) { v.drvAroundTheClock = true; }},
};
} // namespace

bool ApplyVariant(Variants& v, const QString& name)
{
    // Searches the recording table first, then the driving-log table, and applies only the first
    // match.
    const std::span<const VariantEntry> tables[] = {kVariants, kDriveLogVariants};
    for (std::span<const VariantEntry> table : tables)
        for (const VariantEntry& e : table)
            if (name == QLatin1String(e.name)) {
                e.apply(v);
                return true;
            }
    return false;
}

bool ParseIndexFill(const QString& name, IndexFill& out)
{
    const std::pair<const char*, IndexFill> names[] = {
        {"zeros", IndexFill::Zeros}, {"ff", IndexFill::Ones}, {"random", IndexFill::Random}};
    for (const auto& [n, fill] : names)
        if (name == QLatin1String(n)) {
            out = fill;
            return true;
        }
    return false;
}

bool ParsePictureSource(const QString& name, PictureSource& out)
{
    const std::pair<const char*, PictureSource> names[] = {
        {"drive", PictureSource::Drive}, {"plain", PictureSource::Plain}, {"camera", PictureSource::Camera},
        {"sync", PictureSource::Sync}};
    for (const auto& [n, source] : names)
        if (name == QLatin1String(n)) {
            out = source;
            return true;
        }
    return false;
}

QStringList VariantNames()
{
    QStringList names;
    // Listed in table order. main joins this list with the driving-log list for the --variant help
    // and for the unknown-variant error.
    for (const VariantEntry& e : kVariants)
        names << QLatin1String(e.name);
    return names;
}

QStringList DriveLogVariantNames()
{
    QStringList names;
    // Listed in table order, like VariantNames.
    for (const VariantEntry& e : kDriveLogVariants)
        names << QLatin1String(e.name);
    return names;
}

} // namespace cardgen
