/*
 * Builds and caches the generated recording runs that the export tests share, and answers
 * questions about them. GeneratedExportRun generates a card once per key, then lists the non-event
 * recordings' data paths in manifest order. FirstSecond and LastSecond scan that recording's
 * manifest records for channel 0's first or last video picture.
 */
#include "ExportFixture.h"

#include "roadlens/store/RecordingLayout.h"

extern "C" {
#include <libavutil/log.h>
}

#include <map>

namespace {

qint64 LocalSecond(const QV_FrameHeader& h)
{
    // UTC seconds plus the offset in minutes, so an offset of 120 adds 7200.
    return qint64(h.seconds) + h.utcOffsetMinutes * 60;
}

} // namespace

qint64 ExportRun::FirstSecond(int i) const
{
    for (const auto& r : manifest.recordings)
        if (r.dataPath == recordings.value(i))
            for (const QV_FrameHeader& h : r.records)
                if (h.type == FRAME_VIDEO && h.channel == 0)
                    return LocalSecond(h);
    // 0 when no recording matches or it has no channel-0 video picture.
    return 0;
}

qint64 ExportRun::LastSecond(int i) const
{
    for (const auto& r : manifest.recordings)
        if (r.dataPath == recordings.value(i))
            for (auto it = r.records.rbegin(); it != r.records.rend(); ++it)
                if (it->type == FRAME_VIDEO && it->channel == 0)
                    return LocalSecond(*it);
    return 0;
}

QStringList ExportRun::Following(const QString& path) const
{
    const qsizetype i = recordings.indexOf(path);
    // An unknown path, or the last one, gives an empty list.
    return i >= 0 ? recordings.mid(i + 1) : QStringList();
}

const ExportRun& GeneratedExportRun(const std::string& key, const std::function<void(cardgen::Scenario&)>& adjust)
{
    static std::map<std::string, std::unique_ptr<ExportRun>> runs;
    // A new key inserts a null pointer, so generation runs once per key. Later calls return the
    // cached run even if it failed.
    auto& run = runs[key];
    if (!run) {
        run = std::make_unique<ExportRun>();
        cardgen::Scenario& s = run->scenario;
        s.seed = 31;
        s.durationSeconds = 150;
        s.width = 352;
        s.height = 240;
        s.fps = 10;
        s.gop = 10;
        s.gpsRate = 1;
        s.picture = cardgen::PictureSource::Plain;
        s.eventCount = 0;
        s.layout = cardgen::Layout::Flat;
        if (adjust)
            adjust(s);
        av_log_set_level(AV_LOG_ERROR);
        if (!cardgen::GenerateCard(s, run->dir.Path(), &run->error, &run->manifest))
            return *run;
        for (const auto& r : run->manifest.recordings)
            if (!r.event)
                run->recordings << r.dataPath;
    }
    return *run;
}
