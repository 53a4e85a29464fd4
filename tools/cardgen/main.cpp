// cardgen: writes a recorder's card (recordings, hour tables, configuration, driving logs) for the demo and
// for tests.
#include "CCardGenerator.h"
#include "CardTime.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

using namespace cardgen;

namespace {

bool ParseInt(const QCommandLineParser& p, const QString& name, int& out, QString& error)
{
    // When the option was not given, `out` is left untouched and the call succeeds, so the
    // scenario's value survives.
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    // A value that is not a whole number sets `error` and leaves `out` as it was.
    if (!ok)
        error = QStringLiteral("--%1 takes a whole number").arg(name);
    else
        out = v;
    return ok;
}

bool ParseStart(const QString& text, SYSTEMTIME& t)
{
    // Accepts a space or a T between date and time, and surrounding whitespace is trimmed. Only
    // the shape is checked here, so a month of 13 still matches.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The day of week and milliseconds are set to 0, the same as in the demo start.
    t = SYSTEMTIME{quint16(m.captured(1).toInt()), quint16(m.captured(2).toInt()), 0,
                      quint16(m.captured(3).toInt()), quint16(m.captured(4).toInt()),
                      quint16(m.captured(5).toInt()), quint16(m.captured(6).toInt()), 0};
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cardgen"));
    // Lowers FFmpeg's logging to errors only, so the tool's stdout summary is not buried in
    // encoder chatter.
    av_log_set_level(AV_LOG_ERROR);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Writes a vehicle recorder's card: recordings (H.264, G.711 sound, GPS, G-sensor, events, tachograph "
        "records), hour tables, config/setting.ini, device_info/version.ini (drid.ini and dmi.ini on request) "
        "and, when asked, a day of driving logs. The same options give the same bytes."));
    p.addHelpOption();
    // Adds an option that takes a value when `value` is given, else a plain flag.
    const auto opt = [&](const char* name, const char* help, const char* value = nullptr) {
        p.addOption(value ? QCommandLineOption(QLatin1String(name), QLatin1String(help), QLatin1String(value))
                          : QCommandLineOption(QLatin1String(name), QLatin1String(help)));
    };
    opt("out", "Folder to write the card into (created; must not hold a card yet).", "dir");
    opt("demo", "Start from the demo card: a few minutes of 1280x720 driving across an hour change.");
    opt("seed", "Seed of the drive and the sound.", "n");
    opt("start", "Start on the recorder's clock, \"YYYY-MM-DD HH:MM:SS\".", "time");
    opt("utc-offset", "The recorder's offset from UTC in minutes.", "minutes");
    opt("duration", "Length of the recording run in seconds.", "seconds");
    opt("split", "A new file every this many minutes.", "minutes");
    opt("first-sequence", "Running number of the first file.", "n");
    opt("size", "Picture size, from 352x240 to 1920x1080.", "WxH");
    opt("fps", "Frame rate.", "n");
    opt("gop", "Pictures from one I-frame to the next.", "n");
    opt("slices", "Slices per picture.", "n");
    opt("crf", "x264 quality (0..51, lower is better).", "n");
    opt("bitrate", "Hold this bitrate in kbit/s instead of a quality (0: use --crf).", "kbps");
    opt("picture", "What the pictures show: drive (default), plain (flat, quick to make), camera "
                   "(the drive with sensor noise; give --bitrate for a recorder's stream) or sync (black, "
                   "the first picture of every second white, with a 50 ms beep at every second's start).", "kind");
    opt("channels", "Cameras: 1 or 2.", "n");
    opt("gps-rate", "GPS and G-sensor records a second (1..10).", "n");
    opt("no-audio", "Write no sound records.");
    opt("external", "Tachograph records: 0 none, 3 (32-byte) or 4 (40-byte).", "type");
    opt("device-type", "Recorder type code (below 3: one turn signal).", "n");
    opt("password", "Recording password, 1000..9999 (0: none).", "n");
    opt("vehicle-id", "Vehicle id in the data header.", "text");
    opt("driver-id", "Driver id in the data header.", "text");
    opt("events", "Number of event recordings.", "n");
    opt("event-pre", "Seconds an event recording reaches back.", "seconds");
    opt("event-post", "Seconds an event recording goes on.", "seconds");
    opt("layout", "split (media/normal, media/event) or flat (media/YYYYMMDD/HH).", "kind");
    opt("firmware", "Firmware text of device_info/version.ini.", "text");
    opt("drid", "Recorder identifier written as device_info/drid.ini (none by default).", "text");
    opt("imei", "Modem identity written as [DMI] IMEI of device_info/dmi.ini (none by default).", "text");
    opt("camera-title", "Camera title in config/setting.ini.", "text");
    opt("power-type", "[DEVICE] POWERTYPE in config/setting.ini.", "n");
    opt("master", "Mark the card as a master card (config/master.ini).");
    opt("drive-logs", "Write a day of driving logs into driving/ (the recording run's seconds among them).");
    opt("logs-only", "Write the day of driving logs alone: no recordings, hour tables or configuration.");
    opt("vehicle-id2", "Vehicle id of the driving logs from noon on.", "text");
    opt("clock-step", "The recorder's clock steps DELTA seconds at SECOND of the run, DELTA negative for a step "
                      "back (repeatable); the records keep their file order.", "SECOND:DELTA");
    opt("sound-first", "Write the sound record of a moment before its pictures, not after them.");
    opt("gap", "The records of LENGTH seconds from SECOND of the run on are missing (repeatable).", "SECOND:LENGTH");
    // The help text lists every name from both variant tables. The Latin-1 temporary lives until
    // the end of this full expression, which covers the opt call that copies it.
    opt("variant", QStringLiteral("Damaged or unusual files (repeatable): %1.")
                       .arg((VariantNames() + DriveLogVariantNames()).join(QStringLiteral(", ")))
                       .toLatin1()
                       .constData(),
        "name");
    opt("unwritten-fill", "With the variant unwritten-index-records: what the unwritten records hold, zeros "
                          "(default), ff or random.", "kind");
    opt("unwritten-from", "With the variant unwritten-index-records: the percentage of the index's records "
                          "written before the rest was not (default 50).", "percent");
    // QCommandLineParser::process handles --help and unknown options by printing and exiting.
    p.process(app);

    // Prints the message with the tool's prefix to stderr and yields 1 for main to return.
    auto fail = [](const QString& text) {
        std::fprintf(stderr, "cardgen: %s\n", qPrintable(text));
        return 1;
    };
    // --out is the only required option. Every other field has a default in Scenario or the demo.
    if (!p.isSet(QStringLiteral("out")))
        return fail(QStringLiteral("--out is required"));

    // --demo picks the base scenario, and each option given then overrides one field of it.
    Scenario s = p.isSet(QStringLiteral("demo")) ? DemoScenario() : Scenario{};
    QString error;
    // -1 marks the seed as unset. Only a --seed of 0 or more replaces the scenario's seed, so a
    // negative value leaves it unchanged.
    int seed = -1;
    if (!ParseInt(p, QStringLiteral("seed"), seed, error))
        return fail(error);
    if (seed >= 0)
        s.seed = quint64(seed);
    // When --start is malformed, the tool stops without touching the rest of the scenario.
    if (p.isSet(QStringLiteral("start")) && !ParseStart(p.value(QStringLiteral("start")), s.start))
        return fail(QStringLiteral("--start takes \"YYYY-MM-DD HH:MM:SS\""));
    // The first sequence passes through the int table by way of this local and is copied back
    // afterwards, because the field is 64-bit.
    int firstSequence = int(s.firstSequence);
    // Each entry ties an option name to the int field it overwrites. Parsing stops at the first
    // value that is not a whole number.
    const struct {
        const char* name;
        int* value;
    } ints[] = {
        {"utc-offset", &s.utcOffsetMinutes}, {"duration", &s.durationSeconds}, {"split", &s.splitMinutes},
        {"first-sequence", &firstSequence},  {"fps", &s.fps},                  {"gop", &s.gop},
        {"slices", &s.slices},               {"crf", &s.crf},                  {"channels", &s.channels},
        {"bitrate", &s.bitrateKbps},
        {"gps-rate", &s.gpsRate},            {"external", &s.externalType},    {"device-type", &s.deviceType},
        {"password", &s.password},           {"events", &s.eventCount},        {"event-pre", &s.eventPreSeconds},
        {"event-post", &s.eventPostSeconds}, {"power-type", &s.titles.powerType},
        {"unwritten-from", &s.variants.unwrittenFromPercent},
    };
    for (const auto& i : ints)
        if (!ParseInt(p, QLatin1String(i.name), *i.value, error))
            return fail(error);
    s.firstSequence = firstSequence;
    if (p.isSet(QStringLiteral("size"))) {
        // Splits on a lower-case x. Anything other than two whole numbers is refused, such as
        // 1280X720 or 1280x720x2. Ranges and evenness are not checked here.
        const QStringList wh = p.value(QStringLiteral("size")).split(QLatin1Char('x'));
        bool okW = false, okH = false;
        if (wh.size() == 2) {
            s.width = wh[0].toInt(&okW);
            s.height = wh[1].toInt(&okH);
        }
        if (!okW || !okH)
            return fail(QStringLiteral("--size takes WxH, for example 1280x720"));
    }
    // --picture and --unwritten-fill use the name tables of Scenario.cpp and fail on an unknown
    // name.
    if (p.isSet(QStringLiteral("picture")) && !ParsePictureSource(p.value(QStringLiteral("picture")), s.picture))
        return fail(QStringLiteral("--picture is drive, plain, camera or sync"));
    if (p.isSet(QStringLiteral("unwritten-fill")) && !ParseIndexFill(p.value(QStringLiteral("unwritten-fill")), s.variants.unwrittenFill))
        return fail(QStringLiteral("--unwritten-fill is zeros, ff or random"));
    if (p.isSet(QStringLiteral("no-audio")))
        s.audio = false;
    if (p.isSet(QStringLiteral("sound-first")))
        s.soundFirst = true;
    if (p.isSet(QStringLiteral("master")))
        s.masterMarker = true;
    if (p.isSet(QStringLiteral("drive-logs")))
        s.driveLogs = true;
    // --logs-only also turns driving logs on, whether or not --drive-logs was given.
    if (p.isSet(QStringLiteral("logs-only")))
        s.logsOnly = s.driveLogs = true;
    if (p.isSet(QStringLiteral("vehicle-id2")))
        s.vehicleId2 = p.value(QStringLiteral("vehicle-id2"));
    if (p.isSet(QStringLiteral("vehicle-id")))
        s.vehicleId = p.value(QStringLiteral("vehicle-id"));
    if (p.isSet(QStringLiteral("driver-id")))
        s.driverId = p.value(QStringLiteral("driver-id"));
    if (p.isSet(QStringLiteral("firmware")))
        s.firmware = p.value(QStringLiteral("firmware"));
    // The identifier is stored in the local 8-bit encoding.
    if (p.isSet(QStringLiteral("drid")))
        s.recorderId = p.value(QStringLiteral("drid")).toLocal8Bit();
    if (p.isSet(QStringLiteral("imei")))
        s.modemImei = p.value(QStringLiteral("imei"));
    if (p.isSet(QStringLiteral("camera-title")))
        s.titles.camera = p.value(QStringLiteral("camera-title"));
    // Only the exact lower-case spellings "split" and "flat" are accepted.
    if (p.isSet(QStringLiteral("layout"))) {
        const QString l = p.value(QStringLiteral("layout"));
        if (l == QLatin1String("split"))
            s.layout = Layout::Split;
        else if (l == QLatin1String("flat"))
            s.layout = Layout::Flat;
        else
            return fail(QStringLiteral("--layout is split or flat"));
    }
    // Repeated --clock-step options are kept in command-line order, and a malformed one stops the
    // tool.
    for (const QString& v : p.values(QStringLiteral("clock-step"))) {
        ClockStep step;
        if (!ParseClockStep(v, step))
            return fail(QStringLiteral("--clock-step takes SECOND:DELTA, for example 30:-10"));
        s.clockSteps.push_back(step);
    }
    // Gaps are collected the same way. Whether they fit the run is not checked here.
    for (const QString& v : p.values(QStringLiteral("gap"))) {
        RecordGap gap;
        if (!ParseRecordGap(v, gap))
            return fail(QStringLiteral("--gap takes SECOND:LENGTH, for example 30:12"));
        s.gaps.push_back(gap);
    }
    // Variants apply in command-line order, so when two variants set the same field, the later one
    // wins.
    for (const QString& v : p.values(QStringLiteral("variant")))
        if (!ApplyVariant(s.variants, v))
            return fail(QStringLiteral("Unknown variant %1; known: %2")
                            .arg(v, (VariantNames() + DriveLogVariantNames()).join(QStringLiteral(", "))));

    // The timer covers card generation alone, not option parsing.
    QElapsedTimer timer;
    timer.start();
    CardManifest manifest;
    // GenerateCard's error text is printed as it is, and the manifest fills the summary below.
    if (!GenerateCard(s, p.value(QStringLiteral("out")), &error, &manifest))
        return fail(error);
    qint64 bytes = 0;
    // Only the recordings' data files count toward the size; indexes, tables and logs are left
    // out.
    for (const ManifestRecording& r : manifest.recordings)
        bytes += QFileInfo(r.dataPath).size();
    // The log count includes any damaged logs, while the record count covers only the frames
    // written into drives.
    if (s.driveLogs)
        std::printf("cardgen: %d driving logs (%d records)\n", int(manifest.driveLogs.files.size()),
                    manifest.driveLogs.records);
    // Sizes are in decimal megabytes (bytes / 1e6), and the time is the wall-clock time since the
    // timer started.
    std::printf("cardgen: %d recordings (%.1f MB), %d hour tables in %s; %d s of %dx%d video at %d fps written in "
                "%.1f s\n",
                int(manifest.recordings.size()), bytes / 1e6, int(manifest.hourTables.size()),
                qPrintable(QDir(p.value(QStringLiteral("out"))).absolutePath()), s.durationSeconds, s.width,
                s.height, s.fps, timer.elapsed() / 1000.0);
    return 0;
}
