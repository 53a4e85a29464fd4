/*
 * Generates a one-recording card with the card generator in a temporary folder and reads back its
 * video records' payloads from the data file; audio and events are turned off so only pictures and
 * GPS go in. Everything needed is copied into the returned stream before the folder is removed at
 * return.
 */
#include "StreamFixture.h"

#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/RecordingLayout.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

TestStream MakeStream(const StreamOptions& o)
{
    // The encoder's statistics are of no interest here (the decoder raises the level again).
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    cardgen::Scenario s;
    s.width = o.width;
    s.height = o.height;
    // With fps 0 all frames fall in one second: 8 frames give 8 fps.
    s.fps = o.fps > 0 ? o.fps : o.frames;
    // E.g. 8 frames at 4 fps with skipSeconds 2 give 2 + 2 = 4 seconds; fewer frames than fps
    // still give one second.
    s.durationSeconds = o.skipSeconds + std::max(1, o.frames / s.fps);
    s.gop = o.gop > 0 ? o.gop : o.frames;
    s.slices = o.slices;
    s.audio = false;
    s.externalType = 0;
    s.gpsRate = 1;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    s.variants.sizeChange = o.sizeChange;
    s.variants.recorderBlock = o.block;
    s.picture = o.picture;
    s.bitrateKbps = o.bitrateKbps;

    TestStream stream;
    QTemporaryDir dir;
    cardgen::CardManifest manifest;
    QString error;
    // Any generator failure yields an empty stream: no records, size 0.
    if (!dir.isValid() || !cardgen::GenerateCard(s, dir.path(), &error, &manifest) || manifest.recordings.empty())
        return stream;
    const cardgen::ManifestRecording& recording = manifest.recordings.front();
    QFile data(recording.dataPath);
    if (!data.open(QIODevice::ReadOnly))
        return stream;
    int skip = o.skipSeconds * s.fps;
    for (const QV_FrameHeader& h : recording.records) {
        // Records that are not video never reach skip--, so only pictures count toward the skipped
        // seconds.
        if (h.type != FRAME_VIDEO || skip-- > 0)
            continue;
        // A failed seek or short read drops what was gathered.
        if (!data.seek(h.payloadOffset))
            return {};
        const QByteArray bytes = data.read(h.payloadSize);
        if (bytes.size() != qsizetype(h.payloadSize))
            return {};
        VideoRecord r;
        r.width = h.width;
        r.height = h.height;
        r.key = h.pictureKind == FRAME_KIND_I;
        r.payload.assign(bytes.begin(), bytes.end());
        stream.packets.push_back(r.payload);
        stream.records.push_back(std::move(r));
    }
    if (!stream.records.empty()) {
        stream.width = stream.records.front().width;
        stream.height = stream.records.front().height;
    }
    return stream;
}

TestStream MakeStream(int width, int height, int frames, int slices)
{
    StreamOptions o;
    o.width = width;
    o.height = height;
    o.frames = frames;
    o.slices = slices;
    return MakeStream(o);
}
