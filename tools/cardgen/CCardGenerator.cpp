/*
 * Writes a synthetic recorder card into a folder. The output is recording data and index files,
 * hour tables, settings and version files, and optionally drive logs. GenerateCard checks the
 * scenario, refuses a folder that already holds card subfolders, runs CCardGenerator::Run, and on
 * failure removes those subfolders and clears the manifest. Run plans fixed-length spans plus one
 * window around each drive event, then writes them on a small thread pool, each with its own
 * RecordingJob. It then applies the index-level variants and writes hour tables, settings, version
 * and drive logs in that order. The manifest's recordings are filled only when every step
 * succeeded.
 */
#include "CCardGenerator.h"

#include "roadlens/store/CDataFileWriter.h"
#include "CDriveModel.h"
#include "CEngineSound.h"
#include "CH264Encoder.h"
#include "roadlens/store/CRttFile.h"
#include "CSceneRenderer.h"
#include "CardTime.h"
#include "DriveLogWriter.h"
#include "DeviceIdentity.h"
#include "roadlens/store/QV_RecorderBlock.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"
#include "roadlens/store/RecordingLayout.h"

#include "common/card/CardSettings.h"
#include "common/card/CardVersion.h"
#include "common/card/PasswordScramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace cardgen {

// Hashes a payload by xoring each byte into a 64-bit state and then multiplying by a fixed odd
// constant. An empty view returns the start value. One hash per record goes into the manifest, so
// payloads can be compared without keeping them.
quint64 PayloadHash(QByteArrayView bytes)
{
    quint64 h = 0xCBF29CE484222325ULL;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

namespace {

// Patched over the first four bytes of a data file, an index file or one record header when a
// wrongMagic variant asks for it.
constexpr quint32 kWrongMagic = 0xF2EF00AB;

// One recording file to write.
struct PlannedRecording {
    // Number used in the title and the manifest: consecutive from firstSequence, with normal spans
    // first and then event windows.
    qint64 sequence = 0;
    qint64 runStart = 0;
    // Exclusive end in run milliseconds; every slot loop stops at t < runEnd.
    qint64 runEnd = 0;
    bool event = false;
    // Run millisecond of the event for event recordings, -1 otherwise. Slots before it are marked
    // pre-event, and the one at exactly this time is post-event.
    qint64 eventAt = -1;
    quint8 eventKind = 0;
};

// The order matters: Slot sorts by time and then kind, so records sharing a millisecond come out
// as video0, video1, audio, GPS, external unless soundFirst moves audio ahead.
enum SlotKind { SLOT_VIDEO0, SLOT_VIDEO1, SLOT_AUDIO, SLOT_GPS, SLOT_EXTERNAL };

struct Slot {
    qint64 t; // run milliseconds
    int kind;
    bool operator<(const Slot& o) const { return t != o.t ? t < o.t : kind < o.kind; }
};

// A camera sensor's noise: every channel of every pixel moves by up to about 8 levels, new in
// each picture (seeded, so the same scenario gives the same bytes).
void AddSensorNoise(QImage& picture, quint64 seed)
{
    // The low bit is set so the state is never zero, because shift-and-xor steps keep a zero state
    // at zero forever.
    quint64 x = seed | 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int row = 0; row < picture.height(); ++row) {
        auto* p = picture.scanLine(row);
        // Assumes four bytes per pixel, as in the RGB32 pictures used here. Only the first three
        // bytes of each pixel are touched.
        const int bytes = picture.width() * 4;
        for (int i = 0; i < bytes; i += 4) {
            const quint64 r = next();
            for (int c = 0; c < 3; ++c) {
                // Sum of two small uniforms: most changes are small, as a sensor's are.
                const int delta = int((r >> (c * 16)) & 7) + int((r >> (c * 16 + 8)) & 7) - 7;
                // Each channel takes two 3-bit fields of one 64-bit draw, 16 bits apart per
                // channel. Their sum minus 7 spans -7..+7, for example 3+6-7 = +2, and the result
                // is clamped to a byte.
                p[i + c] = quint8(std::clamp(int(p[i + c]) + delta, 0, 255));
            }
        }
    }
}

// What writing one recording needs of its own, so recordings can be written side by side and
// each comes out the same whatever runs beside it.
struct RecordingJob {
    // The sound is seeded per job, so a recording's audio depends only on the scenario seed and
    // its sequence, never on which thread writes it.
    explicit RecordingJob(quint64 soundSeed) : sound(soundSeed) {}

    CSceneRenderer& Renderer(int width, int height, bool rear)
    {
        // Renderers are made lazily and kept per size and rear flag, so the size-change variant
        // switches between two renderers instead of rebuilding one.
        auto& r = renderers[{width, height, rear}];
        if (!r)
            r = std::make_unique<CSceneRenderer>(width, height, rear);
        return *r;
    }
    bool Fail(const QString& text)
    {
        // Keeps only the first message; always returns false so callers can write return
        // job.Fail(...).
        if (error.isEmpty())
            error = text;
        return false;
    }

    // A flat grey picture with a mark that moves one step a picture, so every picture differs.
    const QImage& Plain(int width, int height, int frame)
    {
        // The buffer is reused while the size stays the same and repainted on every call. The
        // reference stays valid only until the next Plain or SyncMark call.
        if (plain.width() != width || plain.height() != height)
            plain = QImage(width, height, QImage::Format_RGB32);
        plain.fill(QColor(96, 104, 112));
        const int side = 32;
        // The mark steps 4 pixels right per picture and drops one 32-row band after `steps`
        // pictures. For a width of 352, steps = 80, so picture 85 has x = 20 and y = 32 (modulo
        // height - 32). max(1, ...) keeps the modulo from dividing by zero.
        const int steps = std::max(1, (width - side) / 4);
        const int x = (frame % steps) * 4;
        const int y = (frame / steps * side) % std::max(1, height - side);
        for (int row = y; row < y + side; ++row) {
            auto* line = reinterpret_cast<QRgb*>(plain.scanLine(row));
            std::fill(line + x, line + x + side, qRgb(230, 200, 40));
        }
        return plain;
    }

    // The sync marks' picture: white for the first picture of a second, else black.
    const QImage& SyncMark(int width, int height, bool white)
    {
        // Shares the `plain` buffer with Plain.
        if (plain.width() != width || plain.height() != height)
            plain = QImage(width, height, QImage::Format_RGB32);
        plain.fill(white ? Qt::white : Qt::black);
        return plain;
    }

    // Keyed by width, height and rear flag.
    std::map<std::tuple<int, int, bool>, std::unique_ptr<CSceneRenderer>> renderers;
    QImage plain;
    CEngineSound sound;
    // First failure of this job; Run copies it into its per-plan error list.
    QString error;
};

class CCardGenerator {
public:
    // The scenario is held by reference and must outlive the generator. The drive model is built
    // from it once and then only read.
    CCardGenerator(const Scenario& s, const QString& root, CardManifest* manifest)
        : m_s(s), m_root(QDir(root).absolutePath()), m_manifest(manifest), m_drive(s)
    {
        // Local start time in milliseconds; every run time is added to it.
        m_startLocalMs = ToMs(s.start);
    }

    bool Run(QString* error);

private:
    bool WriteRecording(const PlannedRecording& plan, ManifestRecording& out, RecordingJob& job) const;
    bool WriteHourTables(const std::vector<ManifestRecording>& recordings);
    // Swaps the index files of the recordings in pairs, as a user copying files can.
    bool SwapIndexes(const std::vector<ManifestRecording>& recordings);
    // Puts part of each index's next one (the last's: the first's) in its place, at the same
    // bytes, as the variant says.
    bool CrossLinkIndexes(const std::vector<ManifestRecording>& recordings);
    bool WriteSettings();
    bool WriteVersion();
    // First message wins. Always false, so it works both in return Fail(...) and as the tail of
    // `ok || Fail(err)` in Run.
    bool Fail(const QString& text)
    {
        if (m_error.isEmpty())
            m_error = text;
        return false;
    }

    void FillTime(QV_FrameHeader& h, qint64 runMs) const;
    void FillSensors(QV_FrameHeader& h, qint64 runMs) const;
    QByteArray ExternalPayload(qint64 runMs) const;
    QString DataExtension() const;
    QString IndexExtension() const;

    const Scenario& m_s;
    QString m_root;
    // May be null; every write through it checks first.
    CardManifest* m_manifest;
    CDriveModel m_drive;
    qint64 m_startLocalMs = 0;
    QString m_error;
};

QString CCardGenerator::DataExtension() const
{
    // For example, mddOnly together with upperCaseExtensions gives "MDD".
    const QString e = m_s.variants.mddOnly ? QStringLiteral("mdd") : QStringLiteral("mdt");
    return m_s.variants.upperCaseExtensions ? e.toUpper() : e;
}

QString CCardGenerator::IndexExtension() const
{
    return m_s.variants.upperCaseExtensions ? QStringLiteral("MDX") : QStringLiteral("mdx");
}

// Stamps UTC: local start + run time + the clock-step offset at that time - the UTC offset. With
// an offset of +540 minutes, local 12:00:00.250 becomes 03:00:00.250 UTC with milliseconds = 250.
void CCardGenerator::FillTime(QV_FrameHeader& h, qint64 runMs) const
{
    const qint64 utcMs =
        m_startLocalMs + runMs + ClockOffsetMs(m_s.clockSteps, runMs) - qint64(m_s.utcOffsetMinutes) * 60000;
    h.seconds = quint32(utcMs / 1000);
    h.milliseconds = quint16(utcMs % 1000);
    h.utcOffsetMinutes = qint16(m_s.utcOffsetMinutes);
}

// Sensor fields are always filled. The GPS fields are set only when invalidGps is off, and are
// otherwise left at the header's defaults.
void CCardGenerator::FillSensors(QV_FrameHeader& h, qint64 runMs) const
{
    const DriveSample& d = m_drive.At(runMs);
    if (!m_s.variants.invalidGps) {
        h.gpsState = 1;
        h.latitude = ToNmea(d.latitude);
        h.longitude = ToNmea(d.longitude);
        h.gpsSpeed = quint16(std::lround(d.speedKmh));
        h.altitude = qint16(std::lround(d.altitude));
        // Rounding before % 360 turns 359.6 into 360 and then 0.
        h.heading = quint16(int(std::lround(d.heading)) % 360);
    }
    h.accelX = qint16(d.accelX);
    h.accelY = qint16(d.accelY);
    h.accelZ = qint16(d.accelZ);
    h.eventFlags = d.eventFlags;
    h.eventFlags2 = d.eventFlags2;
    h.signalBits = d.signalBits;
    h.pulseSpeed = quint16(d.pulseSpeed);
    h.alarmBits = d.alarmBits;
    h.statusFlags = d.statusFlags;
    h.rpm = quint16(d.rpm);
    h.accel2X = qint16(d.accel2X);
    h.accel2Y = qint16(d.accel2Y);
    h.accel2Z = qint16(d.accel2Z);
}

QByteArray CCardGenerator::ExternalPayload(qint64 runMs) const
{
    const DriveSample& d = m_drive.At(runMs);
    // Unlike FillTime, this time adds no clock-step offset and stays in local time.
    const SYSTEMTIME t = FromMs(m_startLocalMs + runMs);
    const double lat = ToNmea(d.latitude);
    const double lon = ToNmea(d.longitude);
    const int tripKm = int(d.distance / 1000);
    // Only type B gets its own layout; any other nonzero external type is written as record A.
    if (m_s.externalType == EXTERNAL_TYPE_B) {
        QV_TachoRecordB r;
        r.year = quint8(t.wYear - 2000);
        r.month = quint8(t.wMonth);
        r.day = quint8(t.wDay);
        r.hour = quint8(t.wHour);
        r.minute = quint8(t.wMinute);
        r.second = quint8(t.wSecond);
        r.speed = quint16(std::lround(d.speedKmh));
        r.rpm = quint16(d.rpm);
        // This record's position carries no sign.
        const double alat = std::abs(lat), alon = std::abs(lon);
        r.latitudeWhole = quint16(std::floor(alat));
        r.latitudeFraction = quint16(std::lround((alat - std::floor(alat)) * 10000) % 10000);
        r.longitudeWhole = quint16(std::floor(alon));
        r.longitudeFraction = quint16(std::lround((alon - std::floor(alon)) * 10000) % 10000);
        r.heading = quint16(int(std::lround(d.heading)) % 360);
        r.tripKm = quint16(tripKm);
        // The brake is taken from bit 0x04 of the drive's signal bits, as in record A.
        r.brake = (d.signalBits & 0x04) ? 1 : 0;
        return r.ToBytes();
    }
    QV_TachoRecordA r;
    r.year = quint8(t.wYear - 2000);
    r.month = quint8(t.wMonth);
    r.day = quint8(t.wDay);
    r.hour = quint8(t.wHour);
    r.minute = quint8(t.wMinute);
    r.second = quint8(t.wSecond);
    // Clamped because this record's speed field is 8 bits wide.
    r.speed = quint8(std::min(255L, std::lround(d.speedKmh)));
    r.rpm = quint16(d.rpm);
    r.tripKm = quint16(tripKm);
    r.odometerKm = 48213 + tripKm;
    // Signed and scaled by 10000, so 3540.1234 becomes 35401234 and a southern or western value
    // stays negative.
    r.latitude = qint32(std::lround(lat * 10000));
    r.longitude = qint32(std::lround(lon * 10000));
    r.heading = quint16(int(std::lround(d.heading)) % 360);
    r.brake = (d.signalBits & 0x04) ? 1 : 0;
    return r.ToBytes();
}

// Uses only `job`, `out` and read-only members, so several recordings can be written at once. It
// writes both headers, builds a time-sorted list of slots, encodes and writes each record through
// CDataFileWriter, and closes the files. After that it patches the closed files for the damage
// variants.
bool CCardGenerator::WriteRecording(const PlannedRecording& plan, ManifestRecording& out, RecordingJob& job) const
{
    const Variants& var = m_s.variants;
    const SYSTEMTIME start = FromMs(m_startLocalMs + plan.runStart);
    QString folder = m_root + QStringLiteral("/media/");
    // The split layout keeps event and normal recordings under separate folders.
    if (m_s.layout == Layout::Split)
        folder += plan.event ? QStringLiteral("event/") : QStringLiteral("normal/");
    folder += RecordingDayFolder(start) + QLatin1Char('/') + RecordingHourFolder(start);
    // mkpath also succeeds when the folder already exists, so recordings sharing an hour folder do
    // not fail here.
    if (!QDir().mkpath(folder))
        return job.Fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    // With looseNames, sequence 42 gives "0000000042_clip".
    const QString title = var.looseNames ? QStringLiteral("%1_clip").arg(plan.sequence, 10, 10, QLatin1Char('0'))
                                         : MakeRecordingTitle(plan.sequence, start, 1);
    const QString dataPath = folder + QLatin1Char('/') + title + QLatin1Char('.') + DataExtension();
    const QString indexPath = folder + QLatin1Char('/') + title + QLatin1Char('.') + IndexExtension();

    QV_FileHeader fh;
    fh.magic = DATA_FILE_MAGIC;
    {
        // A scratch frame header supplies the start time, so the file header uses exactly the same
        // UTC conversion as the records.
        QV_FrameHeader t;
        FillTime(t, plan.runStart);
        fh.startSeconds = t.seconds;
        fh.startMilliseconds = t.milliseconds;
        fh.utcOffsetMinutes = t.utcOffsetMinutes;
    }
    // The extension stored inside the header is lower case even when file names use upper case.
    if (var.mddOnly)
        fh.SetExtension("mdd");
    else
        fh.SetExtension("mdt");
    QV_DataHeader dh;
    dh.magic = DATA_HEADER_MAGIC;
    dh.passwordWord = EncodeRecordingPassword(m_s.password);
    dh.SetVehicleId(m_s.vehicleId);
    dh.SetUserId(m_s.driverId);
    dh.channelCount = quint8(m_s.channels);
    // With channel1Only, channel 0's frame rate stays at the header's default.
    for (int c = 0; c < m_s.channels; ++c)
        if (!(var.channel1Only && c == 0))
            dh.SetChannelFrameRate(c, quint8(m_s.fps));

    out.dataPath = dataPath;
    // With missingIndex the writer gets an empty index path, and every index damage step below
    // skips on isEmpty().
    out.indexPath = var.missingIndex ? QString() : indexPath;
    out.event = plan.event;
    out.sequence = plan.sequence;
    out.runStartMs = plan.runStart;
    out.runEndMs = plan.runEnd;
    out.eventRunMs = plan.eventAt;
    out.fileHeader = fh;
    out.dataHeader = dh;

    CDataFileWriter writer;
    if (!writer.Create(dataPath, out.indexPath, fh, dh))
        return job.Fail(writer.Error());

    if (!var.headersOnly) {
        // Every record of the span in time order.
        std::vector<Slot> timeline;
        // Index of the first picture at or after runStart, rounded up. At 30 fps, runStart 60000
        // gives 1800, and runStart 1 gives picture 1 at t = 33.
        const qint64 frameStart = (plan.runStart * m_s.fps + 999) / 1000;
        // With noPictures the loop condition is false from the start, so no video slots are added.
        for (qint64 n = frameStart; !var.noPictures; ++n) {
            // Integer milliseconds: at 30 fps the pictures fall at 0, 33, 66, 100, ...
            const qint64 t = n * 1000 / m_s.fps;
            if (t >= plan.runEnd)
                break;
            if (!var.channel1Only)
                timeline.push_back({t, SLOT_VIDEO0});
            if (m_s.channels > 1)
                timeline.push_back({t, SLOT_VIDEO1});
        }
        // Adds a slot at every multiple of `period` inside the span. For a period of 100 and
        // runStart 60050, the first slot is at 60100.
        auto every = [&](qint64 period, int kind) {
            for (qint64 t = (plan.runStart + period - 1) / period * period; t < plan.runEnd; t += period)
                timeline.push_back({t, kind});
        };
        if (m_s.audio)
            every(100, SLOT_AUDIO);
        // For example, a GPS rate of 5 gives a record every 200 ms.
        every(1000 / m_s.gpsRate, SLOT_GPS);
        if (m_s.externalType != 0)
            every(1000, SLOT_EXTERNAL);
        std::sort(timeline.begin(), timeline.end());
        // The stable sort keeps the earlier order among equal times and only lifts audio ahead of
        // the other kinds.
        if (m_s.soundFirst)
            std::stable_sort(timeline.begin(), timeline.end(), [](const Slot& a, const Slot& b) {
                return a.t != b.t ? a.t < b.t : a.kind == SLOT_AUDIO && b.kind != SLOT_AUDIO;
            });

        // Pictures per stream: all video slots divided by the number of streams actually written
        // (channels, minus one with channel1Only), never by less than 1.
        const int videoFrames = int(std::count_if(timeline.begin(), timeline.end(), [](const Slot& s) {
            return s.kind == SLOT_VIDEO0 || s.kind == SLOT_VIDEO1;
        })) / std::max(1, m_s.channels - (var.channel1Only ? 1 : 0));
        // The other picture size of the size-change variant.
        const bool small = m_s.width == 352 && m_s.height == 240;
        // 352x240 switches to 704x480; any other size switches to 352x240.
        const int altWidth = small ? 704 : 352, altHeight = small ? 480 : 240;

        // One encoder per channel. A width of 0 forces the encoder to open on its first picture.
        struct Stream {
            CH264Encoder encoder;
            int width = 0, height = 0;
            int frames = 0;
        } streams[2];

        struct Pending {
            QV_FrameHeader header;
            QByteArray payload;
        };
        std::vector<Pending> held; // pre-event records of an out-of-order event recording
        // Pre-event records of such a recording are held back and written after all post-event
        // ones, so that file's order is not time order.
        const bool holdPre = plan.event && var.eventsOutOfOrder;
        // Starts out true when the variant is off, so the resume header block is written at most
        // once.
        bool embeddedWritten = !var.embeddedHeaders;
        const qint64 midpoint = (plan.runStart + plan.runEnd) / 2;
        // With oversizedAudio, only the first audio block is 1200 bytes instead of 800.
        bool oversizedWritten = !var.oversizedAudio;

        // The manifest keeps each header after WriteRecord has had it. The damage steps below read
        // payloadOffset and payloadSize from these copies.
        auto put = [&](QV_FrameHeader& h, const QByteArray& payload) -> bool {
            if (!writer.WriteRecord(h, payload))
                return job.Fail(writer.Error());
            out.records.push_back(h);
            out.payloadHashes.push_back(PayloadHash(payload));
            return true;
        };

        for (const Slot& slot : timeline) {
            // Slots in a gap get no record at all, and the encoder's picture count does not
            // advance for them.
            if (InRecordGap(m_s.gaps, slot.t))
                continue;
            // The resume block goes in front of the first kept slot at or after the midpoint and
            // carries that slot's time. A gap over the midpoint therefore moves it later.
            if (!embeddedWritten && slot.t >= midpoint) {
                // The recorder resumed here: a fresh header block, then the records go on.
                QV_FileHeader again = fh;
                QV_FrameHeader t;
                FillTime(t, slot.t);
                again.startSeconds = t.seconds;
                again.startMilliseconds = t.milliseconds;
                if (!writer.WriteHeaderBlock(again, dh))
                    return job.Fail(writer.Error());
                embeddedWritten = true;
            }
            QV_FrameHeader h;
            h.magic = FRAME_HEADER_MAGIC;
            h.deviceType = quint8(m_s.deviceType);
            FillTime(h, slot.t);
            // Non-video records get channel 1 under channel1Only; video records overwrite this
            // with their own channel below.
            h.channel = var.channel1Only ? 1 : 0;
            if (plan.event)
                h.eventPhase = slot.t < plan.eventAt ? EVENT_PHASE_PRE : EVENT_PHASE_POST;
            QByteArray payload;
            switch (slot.kind) {
            case SLOT_VIDEO0:
            case SLOT_VIDEO1: {
                const int c = slot.kind == SLOT_VIDEO1 ? 1 : 0;
                Stream& st = streams[c];
                int w = m_s.width, hgt = m_s.height;
                // Switches size once half the stream's pictures are written, but only at a GOP
                // boundary, then stays switched because st.width no longer matches. With 100
                // pictures and a GOP of 30, the switch comes at picture 60.
                if (var.sizeChange && st.frames >= videoFrames / 2 &&
                    (st.width != m_s.width || st.frames % m_s.gop == 0) && videoFrames > 1) {
                    w = altWidth;
                    hgt = altHeight;
                }
                if (w != st.width || hgt != st.height) {
                    QString err;
                    // Slices are capped at one per 16-row band, so 240 rows allow at most 15.
                    if (!st.encoder.Open(w, hgt, m_s.fps, m_s.gop, std::min(m_s.slices, hgt / 16), m_s.crf, &err,
                                         m_s.bitrateKbps))
                        return job.Fail(err);
                    st.width = w;
                    st.height = hgt;
                }
                const DriveSample& d = m_drive.At(slot.t);
                const SYSTEMTIME local = FromMs(m_startLocalMs + slot.t + ClockOffsetMs(m_s.clockSteps, slot.t));
                // For the sync source, white marks the first picture of each second: at 30 fps,
                // the slots where t % 1000 < 33.
                QImage picture = m_s.picture == PictureSource::Plain ? job.Plain(w, hgt, st.frames)
                    : m_s.picture == PictureSource::Sync
                    ? job.SyncMark(w, hgt, slot.t % 1000 < 1000 / std::max(1, m_s.fps))
                    : job.Renderer(w, hgt, c == 1).Render(d, TimeText(local), CSceneRenderer::Caption(c, d.speedKmh));
                if (m_s.picture == PictureSource::Camera)
                    AddSensorNoise(picture, m_s.seed * 1000003u + quint64(slot.t) * 2 + quint64(c));
                bool key = false;
                QString err;
                if (!st.encoder.Encode(picture, payload, key, &err))
                    return job.Fail(err);
                ++st.frames;
                h.type = FRAME_VIDEO;
                h.channel = quint8(c);
                h.pictureKind = key ? FRAME_KIND_I : FRAME_KIND_P;
                h.width = quint16(w);
                h.height = quint16(hgt);
                FillSensors(h, slot.t);
                if (var.recorderBlock != RecorderBlock::None) {
                    // The block's size counts both the block and the payload. The Invalid variant
                    // replaces sizeWord with a value built from total + 1.
                    const quint32 total = quint32(payload.size() + QV_RecorderBlock::kSize);
                    QV_RecorderBlock b = QV_RecorderBlock::Make(total);
                    if (var.recorderBlock == RecorderBlock::Invalid)
                        b.sizeWord = (total + 1) << 12;
                    payload.prepend(b.ToBytes());
                }
                break;
            }
            case SLOT_AUDIO: {
                const int bytes = oversizedWritten ? 800 : 1200;
                oversizedWritten = true;
                // The sync source's audio depends only on time. Otherwise the job's engine sound
                // produces the next block of its own stream.
                payload = m_s.picture == PictureSource::Sync ? CEngineSound::SyncBlock(slot.t, bytes)
                                                             : job.sound.NextBlock(m_drive, slot.t, bytes);
                h.type = FRAME_AUDIO;
                break;
            }
            case SLOT_GPS:
                // A GPS record has an empty payload; its data travels in the header's sensor
                // fields.
                h.type = FRAME_GPS;
                FillSensors(h, slot.t);
                break;
            case SLOT_EXTERNAL:
                h.type = FRAME_EXTERNAL;
                h.externalType = quint8(m_s.externalType);
                payload = ExternalPayload(slot.t);
                break;
            }
            if (holdPre && h.eventPhase == EVENT_PHASE_PRE) {
                held.push_back({h, payload});
                continue;
            }
            if (!put(h, payload))
                return false;
        }
        // Held pre-event records go to the end, in their time order.
        for (Pending& p : held)
            if (!put(p.header, p.payload))
                return false;
    }
    // Closed before patching, so the damage lands on the finished files.
    if (!writer.Close())
        return job.Fail(writer.Error());

    // Damage done after writing, as a card would show it.
    auto patch = [&](const QString& path, qint64 offset, quint32 value) {
        QFile f(path);
        // Little-endian: 0x11223344 is written as 44 33 22 11. Returns false if the file cannot be
        // opened, seeked or written.
        const uchar b[4] = {uchar(value), uchar(value >> 8), uchar(value >> 16), uchar(value >> 24)};
        return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(reinterpret_cast<const char*>(b), 4) == 4;
    };
    bool ok = true;
    if (var.wrongMagic == WrongMagic::DataFile)
        ok = ok && patch(dataPath, 0, kWrongMagic);
    if (var.wrongMagic == WrongMagic::IndexFile && !out.indexPath.isEmpty())
        ok = ok && patch(indexPath, 0, kWrongMagic);
    if (var.wrongMagic == WrongMagic::Record && !out.records.empty()) {
        const QV_FrameHeader& mid = out.records[out.records.size() / 2];
        // A record's header sits directly before its payload, so the middle record's header starts
        // kSize bytes before payloadOffset.
        ok = ok && patch(dataPath, qint64(mid.payloadOffset) - QV_FrameHeader::kSize, kWrongMagic);
    }
    if (var.truncated && !out.records.empty()) {
        // Cut inside the payload of a picture about two thirds in.
        size_t i = out.records.size() * 2 / 3;
        // Starts two thirds in (record 60 of 90) and skips records with payloads under 2 bytes,
        // such as GPS ones, so the cut falls inside a payload.
        while (i < out.records.size() && out.records[i].payloadSize < 2)
            ++i;
        if (i < out.records.size()) {
            QFile f(dataPath);
            ok = ok && f.resize(qint64(out.records[i].payloadOffset) + out.records[i].payloadSize / 2);
        }
    }
    if (var.partialIndexRecord && !out.indexPath.isEmpty()) {
        QFile f(indexPath);
        QV_FrameHeader extra = out.records.empty() ? QV_FrameHeader{} : out.records.back();
        // Appends the first 50 bytes of a copy of the last header, or of a default header when
        // there are no records.
        ok = ok && f.open(QIODevice::Append) && f.write(extra.ToBytes().left(50)) == 50;
    }
    if (var.cutIndex && !out.indexPath.isEmpty()) {
        // Half of the records and 58 bytes of the next one.
        QFile f(indexPath);
        // For 101 records this keeps the header, 50 whole records and 58 bytes of the 51st.
        ok = ok && f.resize(QV_FileHeader::kSize + qint64(out.records.size() / 2) * QV_FrameHeader::kSize + 58);
    }
    if (var.unwrittenIndex && !out.indexPath.isEmpty()) {
        // Full length, its records from the point on as the card held them before.
        const qint64 from =
            QV_FileHeader::kSize + qint64(out.records.size()) * var.unwrittenFromPercent / 100 * QV_FrameHeader::kSize;
        // `from` is computed with records x percent / 100 first: 200 records at 75% keeps 150
        // records untouched. The rest up to the file's existing size is overwritten with 0xFF,
        // zero or seeded bytes.
        QFile f(indexPath);
        ok = ok && f.open(QIODevice::ReadWrite) && f.seek(from);
        if (ok) {
            QByteArray fill(f.size() - from, var.unwrittenFill == IndexFill::Ones ? '\xff' : '\0');
            if (var.unwrittenFill == IndexFill::Random) {
                // Seeded per recording, so each index gets different bytes that still repeat on a
                // rerun.
                CSeededRandom random(m_s.seed ^ quint64(plan.sequence));
                for (char& c : fill)
                    c = char(random.Next());
            }
            // Plain assignment is enough because `ok` was true to get here.
            ok = f.write(fill) == fill.size();
        }
    }
    if (!ok)
        return job.Fail(QStringLiteral("Cannot apply the damage variants to %1").arg(dataPath));
    return true;
}

// Pairs indexes in manifest order, skipping recordings with no index: with five, pairs (0,1) and
// (2,3) swap and the fifth stays. Each swap is three renames through a temporary name. The
// manifest keeps the original paths, so each entry then names the other's contents.
bool CCardGenerator::SwapIndexes(const std::vector<ManifestRecording>& recordings)
{
    std::vector<QString> indexes;
    for (const ManifestRecording& r : recordings)
        if (!r.indexPath.isEmpty())
            indexes.push_back(r.indexPath);
    for (size_t i = 0; i + 1 < indexes.size(); i += 2) {
        const QString& a = indexes[i];
        const QString& b = indexes[i + 1];
        const QString aside = a + QStringLiteral(".swap");
        if (!QFile::rename(a, aside) || !QFile::rename(b, a) || !QFile::rename(aside, b))
            return Fail(QStringLiteral("Cannot swap the indexes %1 and %2").arg(a, b));
    }
    return true;
}

// All indexes are read before any is changed, so each one takes the next one's original bytes.
// Nothing changes with fewer than two indexes.
bool CCardGenerator::CrossLinkIndexes(const std::vector<ManifestRecording>& recordings)
{
    std::vector<QString> paths;
    std::vector<QByteArray> indexes; // as written, before any of them takes another's part
    for (const ManifestRecording& r : recordings) {
        if (r.indexPath.isEmpty())
            continue;
        QFile f(r.indexPath);
        if (!f.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("Cannot read the index %1: %2").arg(r.indexPath, f.errorString()));
        paths.push_back(r.indexPath);
        indexes.push_back(f.readAll());
    }
    constexpr qint64 kHead = QV_FileHeader::kSize, kRecord = QV_FrameHeader::kSize, kBlock = 4096;
    for (size_t i = 0; paths.size() >= 2 && i < paths.size(); ++i) {
        const QByteArray& own = indexes[i];
        const QByteArray& other = indexes[(i + 1) % paths.size()];
        // Records both indexes hold, so that a short last recording takes part too.
        const qint64 n = (std::min(own.size(), other.size()) - kHead) / kRecord;
        // By default this is the middle fifth of the shared records: for n = 100, records 40 to
        // 59.
        qint64 from = kHead + n * 4 / 10 * kRecord, to = kHead + n * 6 / 10 * kRecord;
        if (m_s.variants.foreignIndex == ForeignIndex::Block) {
            // The Block variant instead takes the 4096-byte block that holds the middle record's
            // byte offset, rounded down.
            from = (kHead + n / 2 * kRecord) / kBlock * kBlock;
            to = from + kBlock;
        }
        // The range is clamped to both files and skipped when empty.
        to = std::min({to, qint64(own.size()), qint64(other.size())});
        if (from >= to)
            continue;
        QFile f(paths[i]);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(from) || f.write(other.constData() + from, to - from) != to - from)
            return Fail(QStringLiteral("Cannot write the index %1: %2").arg(paths[i], f.errorString()));
    }
    return true;
}

// Builds one table per local hour that any recording touches. Each minute a recording covers gets
// its kind ORed into every written channel's minute map, and each recording adds a segment to
// every hour it spans. Tables are saved under the day folder, sorted by segment start.
bool CCardGenerator::WriteHourTables(const std::vector<ManifestRecording>& recordings)
{
    struct Table {
        CRttFile file;
        SYSTEMTIME hour;
    };
    std::map<qint64, Table> tables; // by local hour start
    constexpr qint64 kHour = 3600000;
    const int channels = m_s.channels;
    for (const ManifestRecording& r : recordings) {
        const qint64 l0 = m_startLocalMs + r.runStartMs;
        const qint64 l1 = m_startLocalMs + r.runEndMs; // exclusive
        quint8 kind = REC_KIND_NORMAL;
        if (r.event) {
            size_t i = 0;
            // Looks up the event's kind by its run time. When nothing matches, the kind is the
            // bare event flag.
            while (i < m_drive.EventTimes().size() && m_drive.EventTimes()[i] != r.eventRunMs)
                ++i;
            kind = REC_KIND_EVENT | (i < m_drive.EventTimes().size() ? m_drive.EventKind(i) : 0);
        }
        // A recording from 10:59:30 to 11:00:30 lands in both the 10:00 and the 11:00 table.
        for (qint64 hour = l0 / kHour * kHour; hour < l1; hour += kHour) {
            Table& t = tables[hour];
            // An empty map list marks a table that was just created.
            if (t.file.minuteMaps.empty()) {
                t.hour = FromMs(hour);
                t.file.fileHeader.magic = HOUR_TABLE_MAGIC;
                // The file header holds the hour in UTC, while the segments below hold local
                // seconds.
                t.file.fileHeader.startSeconds = quint32((hour - qint64(m_s.utcOffsetMinutes) * 60000) / 1000);
                t.file.fileHeader.utcOffsetMinutes = qint16(m_s.utcOffsetMinutes);
                t.file.fileHeader.SetExtension("rtt");
                t.file.header.magic = RTT_HEADER_MAGIC;
                t.file.header.channelCount = quint8(channels);
                t.file.minuteMaps.assign(size_t(channels), CRttFile::MinuteMap{});
            }
            const qint64 from = std::max(l0, hour);
            const qint64 to = std::min(l1, hour + kHour);
            // Runs from the first minute to the minute holding the last millisecond (to - 1):
            // 10:59:30 to 11:00:00 marks only minute 59 of hour 10.
            for (qint64 m = (from - hour) / 60000; m <= (to - 1 - hour) / 60000; ++m)
                for (int c = 0; c < channels; ++c)
                    if (!(m_s.variants.channel1Only && c == 0))
                        t.file.minuteMaps[size_t(c)][size_t(m)] |= kind;
            QV_RttSegment seg;
            seg.sequence = qint32(r.sequence);
            seg.startSeconds = l0 / 1000;
            // The end is the second holding the last millisecond.
            seg.endSeconds = (l1 - 1) / 1000;
            t.file.segments.push_back(seg);
        }
    }
    for (auto& [hour, t] : tables) {
        // A stable sort keeps recordings with equal starts in their written order.
        std::stable_sort(t.file.segments.begin(), t.file.segments.end(),
                         [](const QV_RttSegment& a, const QV_RttSegment& b) { return a.startSeconds < b.startSeconds; });
        const QString folder = m_root + QStringLiteral("/media/") + RecordingDayFolder(t.hour);
        if (!QDir().mkpath(folder))
            return Fail(QStringLiteral("Cannot create the folder %1").arg(folder));
        const QString path = folder + QLatin1Char('/') + HourTableFileName(t.hour);
        QString err;
        if (!t.file.Save(path, &err))
            return Fail(err);
        if (m_manifest)
            m_manifest->hourTables.push_back(path);
    }
    return true;
}

bool CCardGenerator::WriteSettings()
{
    const CardTitles& t = m_s.titles;
    CardSettings settings;
    settings.cameraTitle = t.camera;
    settings.powerType = t.powerType;
    settings.alarmInTitles = t.alarmIn;
    settings.alarmIn10Title = t.alarmIn10;
    settings.alarmOutTitles = t.alarmOut;
    settings.signalTitles = t.signal;
    settings.eventPreSeconds = m_s.eventPreSeconds;
    settings.eventPostSeconds = m_s.eventPostSeconds;
    QString err;
    if (!WriteCardSettings(m_root, settings, &err))
        return Fail(err);
    if (m_s.masterMarker) {
        // Only its presence counts.
        QFile marker(m_root + QStringLiteral("/config/master.ini"));
        // NewOnly makes this fail when the file already exists.
        const QByteArray text = "[MASTER]\r\n";
        if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly) || marker.write(text) != text.size()
            || !marker.flush())
            return Fail(QStringLiteral("Cannot write the master marker %1").arg(marker.fileName()));
    }
    if (m_manifest)
        m_manifest->settingsPath = CardSettingsPath(m_root);
    return true;
}

bool CCardGenerator::WriteVersion()
{
    QString err;
    if (!WriteCardVersion(m_root, m_s.firmware, &err) || !WriteDeviceIdentity(m_root, m_s.recorderId, m_s.modemImei, &err))
        return Fail(err);
    if (m_manifest)
        m_manifest->versionPath = CardVersionPath(m_root);
    return true;
}

bool CCardGenerator::Run(QString* error)
{
    // Only drive logs are written, with no drive model; no recordings, tables, settings or version
    // files.
    if (m_s.logsOnly) {
        // A day of logs needs no recordings beside it.
        return WriteDriveLogs(m_s, nullptr, m_root, m_manifest ? &m_manifest->driveLogs : nullptr, error);
    }
    std::vector<PlannedRecording> plans;
    const qint64 total = qint64(m_s.durationSeconds) * 1000;
    const qint64 split = qint64(m_s.splitMinutes) * 60000;
    qint64 sequence = m_s.firstSequence;
    // Normal spans tile the duration, and the last one may be shorter: 25 minutes split at 10
    // gives spans of 10, 10 and 5.
    for (qint64 t = 0; t < total; t += split)
        plans.push_back({sequence++, t, std::min(total, t + split), false, -1, 0});
    for (size_t i = 0; i < m_drive.EventTimes().size(); ++i) {
        const qint64 at = m_drive.EventTimes()[i];
        // Event windows are clipped to the run: an event at 5 s with 10 s before it starts at 0.
        // Windows left empty are dropped.
        const qint64 from = std::max<qint64>(0, at - qint64(m_s.eventPreSeconds) * 1000);
        const qint64 to = std::min(total, at + qint64(m_s.eventPostSeconds) * 1000);
        if (to > from)
            plans.push_back({sequence++, from, to, true, at, m_drive.EventKind(i)});
    }

    // Recordings are independent of each other: a few are written at once.
    std::vector<ManifestRecording> written(plans.size());
    std::vector<QString> errors(plans.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // Each thread claims the next plan atomically and stops taking new ones once any plan has
        // failed.
        for (size_t i; !failed && (i = next++) < plans.size();) {
            // The job seed mixes the scenario seed with the sequence, so a recording's bytes do
            // not depend on which thread writes it.
            RecordingJob job(m_s.seed ^ (quint64(plans[i].sequence) * 0x9E3779B97F4A7C15ULL));
            if (!WriteRecording(plans[i], written[i], job)) {
                errors[i] = job.error;
                failed = true;
            }
        }
    };
    // At most four threads, and never more than there are plans. The calling thread is one of
    // them, and with no plans work() returns at once.
    const int threads = int(std::min<size_t>(plans.size(), size_t(std::clamp(QThread::idealThreadCount(), 1, 4))));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    // Reports the failed plan that comes first in plan order, not the one that failed first in
    // time.
    for (const QString& e : errors)
        if (!e.isEmpty()) {
            Fail(e);
            break;
        }
    // Short-circuits: each later step runs only when all earlier ones succeeded, and the first
    // failure's message stays in m_error.
    bool ok = m_error.isEmpty() && (!m_s.variants.swappedIndex || SwapIndexes(written))
              && (m_s.variants.foreignIndex == ForeignIndex::None || CrossLinkIndexes(written)) && WriteHourTables(written)
              && WriteSettings() && WriteVersion();
    if (ok && m_s.driveLogs) {
        QString err;
        // `|| Fail(err)` records the message and keeps `ok` false.
        ok = WriteDriveLogs(m_s, &m_drive, m_root, m_manifest ? &m_manifest->driveLogs : nullptr, &err) || Fail(err);
    }
    if (!ok) {
        if (error)
            *error = m_error;
        return false;
    }
    if (m_manifest)
        m_manifest->recordings = std::move(written);
    return true;
}

} // namespace

bool GenerateCard(const Scenario& scenario, const QString& outFolder, QString* error, CardManifest* manifest)
{
    const QString problem = ValidateScenario(scenario);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QDir root(outFolder);
    // Refuses any folder already holding one of the four card subfolders, so the cleanup below
    // removes only what this run created.
    for (const char* sub : {"media", "config", "device_info", "driving"}) {
        if (root.exists(QLatin1String(sub))) {
            if (error)
                *error = QStringLiteral("%1 already holds a card (%2); choose an empty folder")
                             .arg(root.absolutePath(), QLatin1String(sub));
            return false;
        }
    }
    if (!QDir().mkpath(root.absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(root.absolutePath());
        return false;
    }
    // The manifest is reset up front and again on failure, so a caller never sees a partial one.
    if (manifest)
        *manifest = CardManifest{};
    CCardGenerator generator(scenario, root.absolutePath(), manifest);
    if (generator.Run(error))
        return true;
    // Nothing of these existed before this run.
    for (const char* sub : {"media", "config", "device_info", "driving"})
        QDir(root.absoluteFilePath(QLatin1String(sub))).removeRecursively();
    if (manifest)
        *manifest = CardManifest{};
    return false;
}

} // namespace cardgen
