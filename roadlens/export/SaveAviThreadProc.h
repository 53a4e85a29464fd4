#pragma once
// The video export's worker: reads a time range of the playing recording through its own
// frame index (following the recording into the next ones while the range lasts), places
// channel 0's pictures and its sound records by their recorded times (CFramePacer) and hands
// them to a movie output. Touches no window: progress goes to a sink, the password prompt
// through the frame index host.
//
// The range runs in the recordings' order from its first picture to the last before one after
// its end (CRecordRange): from the picture the dialog opened on (SaveAviJob::from), else from
// the first picture at or after its start. A clock that steps back inside it gives some times
// twice, and each picture is in the movie once, in that order.
//
// The movie is written under a hidden temporary name in the output folder
// (platform::TemporaryPattern, locked while written) and renamed over the chosen name only when
// it is complete (with the mode the user's umask gives), so a stopped or failed export leaves any
// existing file of that name as it was and no file of its own; temporaries of movies that an
// export killed on the way left in the folder go (traced) when the next movie there begins. A
// failure goes to the trace with its reason.
//
// The movie is complete only when it holds each recording of the range, as the lists held them
// at Start (SaveAviJob::following), up to the range's end, or the recordings ended before it. A
// recording of the range that can no longer be listed, loaded or read fails the export, as a
// failed write does; a data file cut off before its index ends is no failure (endedEarlyAt).
// On a failing card a recording of the range that reads only part-way (or, after the first, not
// at all) ends the movie where its reads stop, with all of the range before that, as from a
// copy of the card cut there (readStop).
//
// Threads: runs on the export thread; `stop` is set from the interface thread; the sink is
// called on the export thread.

#include "roadlens/store/FrameIndexOptions.h"
#include "roadlens/store/PicturePlace.h"
#include "roadlens/codec/IMovieOutput.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

class IFrameIndexHost;

struct SaveAviJob {
    QString recordingPath; // the recording being played
    QString folder;
    QString name;          // without extension, already checked
    qint64 startSecond = 0; // local seconds, as the index holds them
    qint64 endSecond = 0;   // inclusive
    // The picture the range starts from (the dialog opened on it and its start is left as it
    // is); unset: the first picture at or after the start, of a time held twice its first pass.
    PicturePlace from;
    bool audio = false;
    std::uint32_t overlayMask = 0;
    FrameIndexOptions options;
    IFrameIndexHost* host = nullptr; // asks for recording passwords; null refuses protected ones
    // The recordings after the playing one in the list shown, as the lists held them at Start.
    QStringList following;
    // The recordings after a path in the list shown as the lists hold them now (any thread);
    // null: they stay listed. Lists that no longer hold what they held at Start were closed:
    // the card went.
    std::function<QStringList(const QString&)> listed;
    // Whether the recording being played was closed since Start (any thread); null: never. It
    // tells a card gone where no recording follows in the lists.
    std::function<bool()> playingClosed;
};

// The outcome as the dialog reports it. None: stopped before the movie was begun (no message).
enum class SaveAviResult { None = 0, Failed = 1, Stopped = 2, Finished = 4 };

class ISaveAviSink {
public:
    virtual ~ISaveAviSink() = default;
    // The progress bar runs 0..count (seconds of the range).
    virtual void Begin(int count) = 0;
    // Bar position and the percentage shown beside it; called when either changes.
    virtual void Progress(int position, int percent) = 0;
};

struct SaveAviOutcome {
    SaveAviResult result = SaveAviResult::None;
    QString error;      // why it failed, for the log
    QString path;       // the movie written (Finished)
    std::int64_t frames = 0; // pictures given to the output, repeats included
    // Finished, but the movie ends before the range does: this recording's data file is cut
    // off before its index ends.
    QString endedEarlyAt;
    QString reason; // why it failed, for the message: the file and the system's words
    // Failed because the recordings were closed under it: the card was removed.
    bool cardRemoved = false;
    // Finished, but the movie ends where reads of a recording of the range stopped (a failing
    // card): why (the file and the system's words), and its last picture (recording and time).
    QString readStop;
    QString lastPicturePath;
    std::int64_t lastPictureMs = 0;
};

SaveAviOutcome SaveAviThreadProc(const SaveAviJob& job, IMovieOutput& output, std::atomic<bool>& stop,
                                 ISaveAviSink& sink);

// The length in whole seconds (rounded) of the movie that SaveAviThreadProc writes for `job`,
// found by its own walk over the range without reading a picture; -1 when it cannot be told (a
// recording of the range cannot be loaded, or the range holds no picture). A data file cut
// under its index makes the movie shorter than this. Any thread; loads may ask for passwords
// through the job's host.
int SaveAviMovieSeconds(const SaveAviJob& job);

// The movie's path: folder and name joined with one separator, ".mp4" added.
QString SaveAviPath(const QString& folder, const QString& name);
