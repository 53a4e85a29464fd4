#include "SaveAviThreadProc.h"

#include "CFramePacer.h"
#include "common/card/RecordingNames.h"
#include "common/core/FailureText.h"
#include "common/core/LeftoverTemporaries.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/CRecordRange.h"
#include "roadlens/store/IFrameIndexHost.h"
#include "roadlens/store/RecordingLayout.h"
#include "platform/Folders.h"
#include "platform/OutputFiles.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The worker's loads ask for passwords through the frame; the progress window stays with the
// dialog's own bar.
class PasswordHost : public IFrameIndexHost {
public:
    explicit PasswordHost(IFrameIndexHost* frame) : m_frame(frame) {}
    void ShowProgress(bool, const QString&) override {}
    void SetProgress(int) override {}
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>& check) override
    {
        return m_frame ? m_frame->AskRecordingPassword(check) : std::nullopt;
    }
    void SetRecordIDs(const QString&, const QString&) override {}
    void SetRecorderType(quint8) override {}
    void ClearExternalRecord() override {}

private:
    IFrameIndexHost* m_frame;
};

// A movie's final name, for the clean-up of the temporaries of movies.
bool IsMovieName(const QString& name)
{
    return name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive);
}

// Progress and output of a walk that only measures the movie.
struct NoSink : ISaveAviSink {
    void Begin(int) override {}
    void Progress(int, int) override {}
};

class Export {
public:
    // `output` null: the walk only measures the movie (Outcome::frames), reading no picture and
    // writing nothing.
    Export(const SaveAviJob& job, IMovieOutput* output, std::atomic<bool>& stop, ISaveAviSink& sink)
        : m_job(job), m_output(output ? *output : m_noOutput), m_measure(!output), m_stop(stop), m_sink(sink),
          m_host(job.host), m_index(&m_host), m_range(job.startSecond, job.endSecond, job.from)
    {
    }

    SaveAviOutcome Run();
    int Rate() const { return m_rate; }

private:
    enum class Step { Next, EndOfRange, Failed };
    Step Entry(int i);
    // `lead`: a picture before the range's first, decoded only (those of the range decode from it).
    Step Picture(int i, const QV_FrameHeader& h, bool lead);
    // In the loaded recording, where the range begins when it has not begun yet: its first
    // picture (m_firstPicture) and the entry the movie opens at (m_openAt: the last key picture
    // before it, else the first key picture from it on). False when the range ends before its
    // first picture.
    bool FindRangeStart();
    bool OpenOutput();
    // `given`: the record's own picture, not a repeat of the last one.
    bool Write(const std::uint8_t* data, int size, const QV_FrameHeader& record, bool given = false);
    bool PlaceSound(int i);
    // Holds channel 0's sound record i back until the next picture is placed.
    void HoldSound(int i);
    void HoldSoundBefore(int first);
    // Places the sound records held back since the last picture, now that the pictures' clock
    // around them is known.
    bool PlaceHeldSound();
    // Loaded: the next recording listed at Start is loaded. None: none follows, the recordings
    // end before the range does. AfterRange: the next can no longer be had, and begins after the
    // range. Lost: one of the range can no longer be listed or loaded (the error set).
    // Unread: the next cannot be read at all (a failing card, its card still there; the path
    // and reason set).
    enum class Following { Loaded, None, AfterRange, Lost, Unread };
    Following FollowingRecording();
    // A recording that can no longer be had: Lost with `text` for the trace and `reason` for
    // the message, `closed` telling that its card went; AfterRange when its name says that it
    // begins after the range's end.
    Following Lost(const QString& path, const QString& text, const QString& reason, bool closed);
    // Sets the error and reason of entry i's payload that lay inside the data file and could
    // not be read (errno `error`).
    void Unreadable(int i, int error);
    // Whether the recordings were closed since Start: the lists no longer hold what they held
    // then, or the player's recording was closed. In this program only the card's removal does
    // that while an export runs.
    bool Closed() const;
    SaveAviOutcome Finish(bool rangeEnded);
    // The movie ends with what it holds: `path` of the range could not be read on, for `reason`.
    SaveAviOutcome StopAtUnread(const QString& path, const QString& reason);
    SaveAviOutcome Fail(const QString& error);
    // The movie's name and `words`, the reason a message gives.
    QString MovieReason(const QString& words) const;
    // Why the movie output refused a call, for the message: a write of the movie that failed,
    // else a picture of the recording (`picture`, when one was given) that does not decode,
    // else what the writer could not do.
    QString OutputReason(const QV_FrameHeader* picture) const;
    void DropTemporary();

    // An output that is never opened, for a walk that only measures.
    struct NoOutput : IMovieOutput {
        int Open(const QString&, int, int, int, int) override { return 0; }
        void SetOverlayText(std::uint32_t, const QString&, const QString&) override {}
        int WriteVideoFrame(const std::uint8_t*, int, const QV_FrameHeader&) override { return 0; }
        int DecodeVideoFrame(const std::uint8_t*, int, const QV_FrameHeader&) override { return 0; }
        int WriteAudioFrameAt(std::int64_t, const std::uint8_t*, int) override { return 0; }
        int FlushVideo() override { return 0; }
        int Close() override { return 0; }
    };

    const SaveAviJob& m_job;
    NoOutput m_noOutput;
    IMovieOutput& m_output;
    const bool m_measure;
    std::atomic<bool>& m_stop;
    ISaveAviSink& m_sink;
    PasswordHost m_host;
    CInfoFrameIdx m_index;
    CRecordRange m_range;
    // The range's first picture in the loaded recording; -1 once the range began in an earlier one.
    int m_firstPicture = -1;

    qint64 m_count = 0;
    bool m_open = false;
    bool m_audioOn = false;
    // The entry of the current recording the movie begins at (FindRangeStart); -1 for none.
    int m_openAt = -1;
    // A key picture was decoded and no picture since was lost: the next one decodes.
    bool m_decodable = false;
    QV_FrameHeader m_lastPicture;
    qint64 m_lastSeen = 0;
    // The time of the picture past the range's end that ended it, when one did.
    qint64 m_pastRange = CFramePacer::kNoStamp;
    // The recording whose pictures of the range stopped being readable (its data file cut off
    // before its index ends), while no later picture was; empty otherwise.
    QString m_cutRecording;
    // The next of the recordings listed at Start after the playing one.
    qsizetype m_following = 0;
    // The recorder's offset from UTC (minutes) of the last picture seen, to put the range's end
    // on the clock that names recordings.
    int m_recorderZone = 0;
    bool m_cardRemoved = false;
    int m_rate = 0;
    std::unique_ptr<CFramePacer> m_pacer;
    // Channel 0's sound records of the current recording since the last picture placed.
    std::vector<int> m_heldSound;
    // The recording of the range that could not be read on, and that of the last picture written.
    QString m_unreadPath;
    QString m_lastPicturePath;
    QString m_temporary;
    int m_temporaryLock = -1; // held while the movie is written under m_temporary
    QString m_error;
    QString m_reason;
    std::int64_t m_frames = 0;
    int m_position = -1;
    int m_percent = -1;
};

SaveAviOutcome Export::Run()
{
    m_stop = false;
    m_count = m_job.endSecond - m_job.startSecond + 1;
    m_sink.Begin(int(std::clamp<qint64>(m_count, 0, INT_MAX)));
    if (m_count <= 0) {
        m_reason = QStringLiteral("The range ends before it begins.");
        return Fail(QStringLiteral("The range is empty"));
    }

    m_index.Reset();
    if (!m_index.LoadIndexForExport(m_job.recordingPath, m_job.options)) {
        m_reason = WithDetail(m_index.Error(), m_index.FailureDetail());
        // A dialog left open when its card went: the recording is gone with the card.
        m_cardRemoved = Closed();
        return Fail(m_index.Error());
    }
    m_audioOn = m_job.audio && m_index.HasAudio() && !m_measure;
    // A stop pressed while the index was loading (or its password asked) ends the export here.
    if (m_stop)
        return {};
    m_sink.Progress(0, 0);

    for (;;) {
        const int n = int(m_index.Entries().size());
        // Before the range begins, the loaded recording's entries up to the opening one have
        // no part in the movie.
        int from = 0;
        if (!m_open) {
            if (!FindRangeStart())
                return Finish(true);
            from = m_openAt < 0 ? n : m_openAt;
        }
        // No yield between entries: the scheduler shares the processors, and under load each
        // yield handed this thread's turn away while the encoder waited for its next picture.
        for (int i = from; i < n; ++i) {
            if (m_stop)
                break;
            const Step step = Entry(i);
            if (step == Step::Failed)
                return Fail(m_error);
            if (step == Step::EndOfRange)
                return PlaceHeldSound() ? Finish(true) : Fail(m_error);
        }
        // The entries of this recording go with it.
        if (!m_stop && !PlaceHeldSound())
            return Fail(m_error);
        if (m_stop || m_lastSeen >= m_job.endSecond)
            break;
        // A data file cut under its index: the recording went on inside the range where its
        // file ends, and only a later picture makes up for it.
        const qint64 cutShortAt = m_index.CutShortAt();
        // Read only up to where its reads stopped (a failing card): the movie ends there, with
        // all that could be read of the range.
        if (m_index.UnreadFrom() >= 0 && cutShortAt != 0 && cutShortAt / 1000 <= m_job.endSecond)
            return StopAtUnread(m_index.GetFilePath(), QStringLiteral("%1 could not be read from byte %2 on: %3")
                                                            .arg(m_index.GetFilePath())
                                                            .arg(m_index.UnreadFrom())
                                                            .arg(platform::ReadFailureText(m_index.UnreadError())));
        if (m_open && cutShortAt != 0 && cutShortAt / 1000 <= m_job.endSecond && m_cutRecording.isEmpty())
            m_cutRecording = m_index.GetFilePath();
        const Following following = FollowingRecording();
        if (following == Following::Lost)
            return Fail(m_error);
        if (following == Following::Unread)
            return StopAtUnread(m_unreadPath, m_reason);
        if (following == Following::AfterRange)
            return Finish(true);
        if (following == Following::None)
            break;
        m_firstPicture = -1;
    }
    return Finish(false);
}

Export::Step Export::Entry(int i)
{
    const QV_FrameHeader& h = m_index.Entries()[size_t(i)].header;
    // The pictures before the range's first only lead up to it: their sound has no part.
    const bool lead = i < m_firstPicture;
    if (h.type == FRAME_AUDIO) {
        if (m_open && !lead)
            HoldSound(i);
        return Step::Next;
    }
    if (!CRecordRange::IsRangePicture(h))
        return Step::Next;
    const qint64 t = h.seconds;
    m_recorderZone = h.utcOffsetMinutes;
    if (!m_open && i == m_openAt && !OpenOutput())
        return Step::Failed;
    if (!m_open)
        return Step::Next;
    if (!lead) {
        m_lastSeen = t;
        if (m_range.EndsAt(h)) {
            m_pastRange = h.UtcMs();
            return Step::EndOfRange;
        }
        if (i == m_firstPicture)
            HoldSoundBefore(i);
        // A step back of the clock leaves the bar where it was.
        const int position = int(std::clamp<qint64>(t - m_job.startSecond + 2, 0, INT_MAX));
        const int percent = int(std::clamp(100.0 * double(t - m_job.startSecond + 1) / double(m_count), 0.0, 100.0));
        if (position > m_position || percent > m_percent) {
            m_position = std::max(position, m_position);
            m_percent = std::max(percent, m_percent);
            m_sink.Progress(m_position, m_percent);
        }
    }
    return Picture(i, h, lead);
}

// A picture goes to the tick of its time; the pictures before the range's start, and those
// that find their tick taken, are decoded only, so that those after them decode.
Export::Step Export::Picture(int i, const QV_FrameHeader& h, bool lead)
{
    const bool key = h.pictureKind == FRAME_KIND_I;
    if (!key && !m_decodable)
        return Step::Next; // its reference is lost: the last picture stands until the next key
    if (m_measure) {
        // The ticks the movie gives this picture, as below, every picture taken as readable.
        m_decodable = true;
        if (lead)
            return Step::Next;
        const CFramePacer::Placement place = m_pacer->Place(h.UtcMs());
        if (place.write) {
            m_frames += place.repeats + 1;
            m_lastPicturePath = m_index.GetFilePath();
        }
        return Step::Next;
    }
    int readError = 0;
    const QByteArrayView payload = m_index.ReadVideoFrame(i, 0, &readError);
    if (readError != 0) {
        Unreadable(i, readError);
        return Step::Failed;
    }
    if (payload.isNull() && h.payloadSize > 0) {
        if (m_cutRecording.isEmpty())
            m_cutRecording = m_index.GetFilePath();
        m_decodable = false;
        return Step::Next;
    }
    if (payload.isNull() || payload.size() <= 0 || h.payloadSize == 0)
        return Step::Next;
    m_cutRecording.clear();
    m_decodable = true;
    const auto* data = reinterpret_cast<const std::uint8_t*>(payload.data());
    if (lead) {
        m_output.DecodeVideoFrame(data, int(payload.size()), h);
        return Step::Next;
    }
    const CFramePacer::Placement place = m_pacer->Place(h.UtcMs());
    if (!PlaceHeldSound())
        return Step::Failed;
    if (!place.write) {
        m_output.DecodeVideoFrame(data, int(payload.size()), h);
        return Step::Next;
    }
    for (int r = place.repeats; r > 0; --r)
        if (!Write(nullptr, 0, m_lastPicture))
            return Step::Failed;
    if (!Write(data, int(payload.size()), h, true))
        return Step::Failed;
    m_lastPicture = h;
    m_lastPicturePath = m_index.GetFilePath();
    return Step::Next;
}

bool Export::Write(const std::uint8_t* data, int size, const QV_FrameHeader& record, bool given)
{
    if (m_output.WriteVideoFrame(data, size, record) != 1) {
        m_reason = OutputReason(given ? &record : nullptr);
        m_error = QStringLiteral("A picture at %1 could not be written to %2: %3").arg(record.seconds).arg(m_temporary, m_reason);
        return false;
    }
    ++m_frames;
    return true;
}

void Export::HoldSound(int i)
{
    const QV_FrameHeader& h = m_index.Entries()[size_t(i)].header;
    if (m_audioOn && h.type == FRAME_AUDIO && h.channel == 0 && h.payloadSize > 0)
        m_heldSound.push_back(i);
}

bool Export::PlaceHeldSound()
{
    for (const int i : m_heldSound)
        if (!PlaceSound(i))
            return false;
    m_heldSound.clear();
    return true;
}

// A sound record at its own time against the pictures recorded around it: what lies before the
// movie's start or after the range's end is left out.
bool Export::PlaceSound(int i)
{
    const QV_FrameHeader& h = m_index.Entries()[size_t(i)].header;
    const CFramePacer::SoundPart part = m_pacer->PlaceSound(h.UtcMs(), h.payloadSize, IMovieOutput::kSoundRate);
    if (part.count <= 0)
        return true;
    int readError = 0;
    const QByteArrayView samples = m_index.ReadAudioPayload(0, i, &readError);
    if (readError != 0) {
        Unreadable(i, readError);
        return false;
    }
    if (samples.isNull())
        return true; // a record cut off: its time stays silent
    const qint64 size = std::min<qint64>(samples.size() - part.first, part.count);
    if (size <= 0)
        return true;
    const auto* data = reinterpret_cast<const std::uint8_t*>(samples.data()) + part.first;
    if (m_output.WriteAudioFrameAt(part.at + part.first, data, int(size)) != 1) {
        m_reason = OutputReason(nullptr);
        m_error = QStringLiteral("The sound could not be written to %1: %2").arg(m_temporary, m_reason);
        return false;
    }
    return true;
}

bool Export::FindRangeStart()
{
    const std::vector<QV_FrameIdx>& entries = m_index.Entries();
    const int n = int(entries.size());
    const auto at = [&](int i, QV_FrameHeader& h) {
        if (i < 0 || i >= n)
            return false;
        h = entries[size_t(i)].header;
        return true;
    };
    m_openAt = -1;
    m_firstPicture = m_range.FirstPicture(at, n, m_index.GetFilePath());
    if (m_firstPicture < 0)
        return true; // the recording ends before the range begins
    const QV_FrameHeader& first = entries[size_t(m_firstPicture)].header;
    m_recorderZone = first.utcOffsetMinutes;
    if (m_range.EndsAt(first))
        return false;
    auto key = [&](int i) {
        const QV_FrameHeader& h = entries[size_t(i)].header;
        return CRecordRange::IsRangePicture(h) && h.pictureKind == FRAME_KIND_I;
    };
    // The pictures from the key picture before it are decoded, not shown; without one the
    // movie begins at the next key picture.
    for (int i = m_firstPicture; i >= 0 && m_openAt < 0; --i)
        if (key(i))
            m_openAt = i;
    for (int i = m_firstPicture + 1; i < n && m_openAt < 0; ++i)
        if (key(i))
            m_openAt = m_firstPicture = i;
    return true;
}

bool Export::OpenOutput()
{
    m_rate = m_index.RecordedFrameRate();
    if (m_rate < 1) {
        m_error = QStringLiteral("%1 does not say its frame rate").arg(m_index.GetFilePath());
        m_reason = FailureLine(m_index.GetFilePath(), QStringLiteral("its data header gives no frame rate"));
        return false;
    }
    // Tick 0 is the range's start, or its first picture when that comes later.
    const qint64 firstMs = std::max(m_job.startSecond * 1000, m_index.Entries()[size_t(m_firstPicture)].header.UtcMs());
    m_pacer = std::make_unique<CFramePacer>(m_rate, firstMs, (m_job.endSecond + 1) * 1000);
    m_decodable = false;
    // The length walk writes nothing: it makes no file and removes none.
    if (m_measure) {
        m_open = true;
        return true;
    }
    // What exports killed on the way left in this folder; those still being written stay.
    RemoveLeftoverTemporaries(m_job.folder, IsMovieName);
    m_temporaryLock = platform::CreateLockedTemporary(SaveAviPath(m_job.folder, m_job.name), 0600, &m_temporary);
    if (m_temporaryLock < 0) {
        m_reason = MovieReason(ErrnoText());
        m_error = QStringLiteral("No file can be made in %1: %2").arg(m_job.folder, ErrnoText());
        return false;
    }
    if (!m_output.Open(m_temporary, m_index.PictureWidth(), m_index.PictureHeight(), m_rate, m_audioOn ? 1 : 0)) {
        m_reason = OutputReason(nullptr);
        m_error = QStringLiteral("The movie %1 could not be begun: %2").arg(m_temporary, m_reason);
        DropTemporary();
        return false;
    }
    m_open = true;
    m_output.SetOverlayText(m_job.overlayMask, m_index.GetVehicleId(), m_index.GetUserId());
    return true;
}

// The sound records just before the range's first picture in the file, of its moment (within a
// second of it either way, so not those of another pass of a time held twice): the one in
// force at the first tick may be among them.
void Export::HoldSoundBefore(int first)
{
    const std::vector<QV_FrameIdx>& entries = m_index.Entries();
    const qint64 t = entries[size_t(first)].header.UtcMs();
    int from = first;
    while (from > 0 && std::abs(entries[size_t(from - 1)].header.UtcMs() - t) <= 1000)
        --from;
    for (int k = from; k < first; ++k)
        HoldSound(k);
}

// The recordings after the playing one are those the lists held at Start: lists emptied on the
// way (the card removed) are no end of the range.
Export::Following Export::FollowingRecording()
{
    if (m_following >= m_job.following.size())
        return Following::None;
    const QString next = m_job.following[m_following++];
    // One no longer listed is one whose card went, even where its file still reads.
    if (m_job.listed && !m_job.listed(m_job.recordingPath).contains(next))
        return Lost(next, QStringLiteral("The recording %1 is no longer listed").arg(next), FailureLine(next, {}), true);
    m_index.Reset();
    if (!m_index.LoadIndexForExport(next, m_job.options)) {
        const QString reason = WithDetail(m_index.Error(), m_index.FailureDetail());
        const bool closed = Closed();
        const Following lost = Lost(next, m_index.Error(), reason, closed); // the error names the file, the detail the system's words
        // One of the range that cannot be read at all ends the movie before it, as a
        // recording's reads that stop end it there.
        if (lost == Following::Lost && !closed && m_index.FailureReason() == CInfoFrameIdx::LoadFailure::Unreadable) {
            m_unreadPath = next;
            return Following::Unread;
        }
        return lost;
    }
    if (!m_measure)
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "The movie export goes on into %s", qUtf8Printable(next));
    // Its pictures decode from its own key pictures.
    m_decodable = false;
    return Following::Loaded;
}

Export::Following Export::Lost(const QString& path, const QString& text, const QString& reason, bool closed)
{
    // Recordings are named by the recorder's clock; the range's end is in the times shown.
    if (RecordingBeginsAfter(path, RangeEndOnRecorderClock(m_job.endSecond, m_job.options.displayTime, m_recorderZone))) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s; it begins after the range", qUtf8Printable(text));
        return Following::AfterRange;
    }
    m_error = text;
    m_reason = reason;
    m_cardRemoved = closed;
    return Following::Lost;
}

void Export::Unreadable(int i, int error)
{
    const QString path = m_index.GetFilePath();
    const QString words = SystemWords(error);
    m_error = QStringLiteral("The recording %1 could not be read at its record %2: %3").arg(path).arg(i).arg(words);
    m_reason = FailureLine(path, words);
    m_cardRemoved = Closed();
}

bool Export::Closed() const
{
    return (m_job.listed && !m_job.following.isEmpty() && m_job.listed(m_job.recordingPath) != m_job.following)
        || (m_job.playingClosed && m_job.playingClosed());
}

SaveAviOutcome Export::Finish(bool rangeEnded)
{
    if (!m_open) {
        if (m_stop)
            return {};
        m_reason = QStringLiteral("The recordings hold no key picture of camera 1 in the range.");
        return Fail(QStringLiteral("No I-frame of camera 1 for the range"));
    }
    if (m_measure) {
        m_open = false;
        if (rangeEnded)
            m_frames += m_pacer->RepeatsToEnd(m_pastRange);
        SaveAviOutcome measured;
        measured.result = SaveAviResult::Finished;
        measured.frames = m_frames;
        return measured;
    }
    // The recording goes on past the range: its last picture stands to the range's end.
    if (rangeEnded && !m_stop)
        for (int r = m_pacer->RepeatsToEnd(m_pastRange); r > 0; --r)
            if (!Write(nullptr, 0, m_lastPicture))
                return Fail(m_error);
    const bool flushed = m_output.FlushVideo() == 1;
    const bool closed = m_output.Close() == 1;
    m_open = false;
    if (m_stop) {
        DropTemporary();
        return {SaveAviResult::Stopped, {}, {}, m_frames, {}};
    }
    if (!flushed || !closed) {
        m_reason = OutputReason(nullptr);
        return Fail(QStringLiteral("The movie %1 could not be completed: %2").arg(m_temporary, m_reason));
    }
    if (m_frames == 0) {
        m_reason = QStringLiteral("No picture of the range could be read.");
        return Fail(QStringLiteral("No picture of the range was written"));
    }
    if (QFileInfo(m_temporary).size() <= 0) {
        m_reason = MovieReason(QStringLiteral("the movie came out empty"));
        return Fail(QStringLiteral("The movie %1 is empty").arg(m_temporary));
    }
    const QString path = SaveAviPath(m_job.folder, m_job.name);
    // The temporary file was made private; the movie gets the mode any new file of the user's has.
    if (::chmod(QFile::encodeName(m_temporary).constData(), platform::OutputFileMode()) != 0) {
        m_reason = MovieReason(ErrnoText());
        return Fail(QStringLiteral("The movie %1 could not be made readable: %2").arg(m_temporary, ErrnoText()));
    }
    // rename() replaces an existing file in one step; the user confirmed that before.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        m_reason = MovieReason(ErrnoText());
        return Fail(QStringLiteral("The movie %1 could not be renamed to %2: %3").arg(m_temporary, path, ErrnoText()));
    }
    ::close(std::exchange(m_temporaryLock, -1));
    m_temporary.clear();
    return {SaveAviResult::Finished, {}, path, m_frames, m_cutRecording};
}

SaveAviOutcome Export::StopAtUnread(const QString& path, const QString& reason)
{
    m_reason = reason;
    // Nothing of the range before where reads stopped: no movie.
    if (!m_open || m_lastPicturePath.isEmpty())
        return Fail(QStringLiteral("%1 could not be read before the range's first picture").arg(path));
    if (!m_measure)
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "The movie ends where reading stopped: %s", qUtf8Printable(reason));
    SaveAviOutcome outcome = Finish(false);
    if (outcome.result == SaveAviResult::Finished) {
        outcome.endedEarlyAt.clear();
        outcome.readStop = reason;
        outcome.lastPicturePath = m_lastPicturePath;
        outcome.lastPictureMs = m_lastPicture.UtcMs();
    }
    return outcome;
}

SaveAviOutcome Export::Fail(const QString& error)
{
    // A failure always says why.
    if (m_reason.isEmpty())
        m_reason = error;
    if (m_open) {
        m_output.Close();
        m_open = false;
    }
    DropTemporary();
    if (!m_measure)
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "The movie export failed: %s", qUtf8Printable(error));
    return {SaveAviResult::Failed, error, {}, m_frames, {}, m_reason, m_cardRemoved};
}

QString Export::MovieReason(const QString& words) const
{
    return FailureLine(SaveAviPath(m_job.folder, m_job.name), words);
}

QString Export::OutputReason(const QV_FrameHeader* picture) const
{
    const QString written = m_output.WriteError();
    if (!written.isEmpty())
        return MovieReason(written);
    const IMovieOutput::Refusal refusal = m_output.LastRefusal();
    if (refusal.picture && picture) {
        const QString when = QDateTime::fromMSecsSinceEpoch(picture->UtcMs(), QTimeZone::utc())
                                 .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        return FailureLine(m_index.GetFilePath(), QStringLiteral("its picture of %1 %2").arg(when, refusal.words));
    }
    if (refusal.picture)
        return MovieReason(QStringLiteral("a picture ") + refusal.words);
    return MovieReason(refusal.words.isEmpty() ? QStringLiteral("the movie writer failed") : refusal.words);
}

// The movie's temporary goes while it is still locked, then the lock.
void Export::DropTemporary()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
    if (m_temporaryLock >= 0)
        ::close(std::exchange(m_temporaryLock, -1));
}

} // namespace

SaveAviOutcome SaveAviThreadProc(const SaveAviJob& job, IMovieOutput& output, std::atomic<bool>& stop,
                                 ISaveAviSink& sink)
{
    return Export(job, &output, stop, sink).Run();
}

int SaveAviMovieSeconds(const SaveAviJob& job)
{
    std::atomic<bool> stop{false};
    NoSink sink;
    Export walk(job, nullptr, stop, sink);
    const SaveAviOutcome outcome = walk.Run();
    if (outcome.result != SaveAviResult::Finished || walk.Rate() < 1)
        return -1;
    return int((outcome.frames + walk.Rate() / 2) / walk.Rate());
}

QString SaveAviPath(const QString& folder, const QString& name)
{
    return platform::JoinPath(folder, name + QStringLiteral(".mp4"));
}
