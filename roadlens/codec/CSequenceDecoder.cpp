/*
 * Decodes one channel's H.264 pictures for a player that plays forward, steps back and seeks,
 * numbering each picture by its place among the channel's pictures in the index. SetIndex builds
 * that list and notes where each group of pictures starts. Decode and Seek both go through Accept
 * and then DecodeAt. DecodeAt decodes a picture in order, takes a kept picture from the cache,
 * decodes the group up to the target at once, or hands that run to a worker thread and returns
 * Pending. The worker decodes with its own CCatchUpDecoder, puts pictures in the shared cache
 * under m_lock and calls the ready callback; the caller then collects the picture with TakeReady.
 * DropCache raises a generation count, and the worker drops any work begun before it.
 */
#include "CSequenceDecoder.h"

#include "CCatchUpDecoder.h"

#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/PictureGroup.h"
#include "roadlens/store/RecordingLayout.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <chrono>

namespace {

// Decode time of a picture before any was measured: about 2 ms a megapixel.
double GuessMsPerPicture(int width, int height)
{
    // Example: 720 x 576 gives 414720 / 500000, about 0.83 ms. This guess is used only until
    // DecodeTimed has measured a picture.
    return double(width) * height / 500000.0;
}

// A run the worker holds is let go after this long without a job.
constexpr std::chrono::seconds kIdleRun{2};

// Kept copies are laid out in one buffer with rows aligned so.
constexpr int kKeptAlign = 64;

// Bytes a kept copy of the picture takes (at least one).
std::size_t KeptBytes(const AVFrame& picture)
{
    // Keep sizes its pool buffers by the same rule, so the worker's count of copies that fit the
    // budget matches what is really kept. A size that cannot be computed counts as one byte, so
    // the division in WorkerLoop never divides by zero.
    const int bytes = av_image_get_buffer_size(AVPixelFormat(picture.format), picture.width, picture.height, kKeptAlign);
    return bytes > 0 ? std::size_t(bytes) : 1;
}

} // namespace

CSequenceDecoder::CSequenceDecoder(int channel) : CSequenceDecoder(channel, Options()) {}

CSequenceDecoder::CSequenceDecoder(int channel, Options options) : m_channel(channel), m_options(options) {}

CSequenceDecoder::~CSequenceDecoder()
{
    // The worker is joined before the pool goes, because it may still be copying into pool buffers
    // in Keep.
    StopWorker();
    std::lock_guard lock(m_poolLock);
    av_buffer_pool_uninit(&m_pool);
}

void CSequenceDecoder::SetReadyCallback(std::function<void()> ready)
{
    std::lock_guard lock(m_lock);
    m_ready = std::move(ready);
}

void CSequenceDecoder::SetIndex(const CInfoFrameIdx* index)
{
    // The worker reads through the old index, and the cache holds pictures numbered by it. Both
    // therefore go before the index changes.
    StopWorker();
    DropCache();
    m_index = index;
    m_pictures.clear();
    m_decodedPosition = m_shown = m_pendingPosition = -1;
    if (!index)
        return;
    const std::vector<QV_FrameIdx>& entries = index->Entries();
    int previous = -1;
    // Only this channel's video records that have an ordinal are listed. A picture's position is
    // its place in m_pictures, and PositionOf expects that to be its ordinal minus one.
    for (int i = 0; i < int(entries.size()); ++i) {
        const QV_FrameIdx& e = entries[size_t(i)];
        const QV_FrameHeader& h = e.header;
        if (h.type != FRAME_VIDEO || h.channel != m_channel || e.videoOrdinal <= 0)
            continue;
        PictureInfo p;
        p.entry = i;
        p.payloadOffset = h.payloadOffset;
        p.payloadSize = h.payloadSize;
        p.width = h.width;
        p.height = h.height;
        p.key = h.pictureKind == FRAME_KIND_I;
        const int position = int(m_pictures.size());
        // A picture opens a group when it is the first one listed, or when StartsGroup says so
        // against the previous listed picture. Otherwise it takes that picture's group start, so
        // every member of a group points at the same first position.
        p.groupFirst = previous < 0 || StartsGroup(entries[size_t(previous)].header, h)
            ? position
            : m_pictures.back().groupFirst;
        m_pictures.push_back(p);
        previous = i;
    }
}

int CSequenceDecoder::PositionOf(const QV_FrameIdx& entry) const
{
    // Example: ordinal 1 is position 0. An ordinal past the list, or a record whose payload offset
    // or channel differs from what SetIndex stored, gives -1, and DecodeAt treats that as a
    // picture outside the index.
    const int p = entry.videoOrdinal - 1;
    if (p < 0 || p >= int(m_pictures.size()))
        return -1;
    // The record must be the one the index holds at that place.
    const PictureInfo& info = m_pictures[size_t(p)];
    if (info.payloadOffset != entry.header.payloadOffset || entry.header.channel != m_channel)
        return -1;
    return p;
}

bool CSequenceDecoder::SameGroup(int a, int b) const
{
    return m_pictures[size_t(a)].groupFirst == m_pictures[size_t(b)].groupFirst;
}

bool CSequenceDecoder::Decodable(int position) const
{
    // A group can be decoded only when its first picture is a key picture.
    return m_pictures[size_t(m_pictures[size_t(position)].groupFirst)].key;
}

// --- Calls of the caller's thread.

CSequenceDecoder::Outcome CSequenceDecoder::Accept(QByteArrayView, const QV_FrameIdx& entry, int& position)
{
    const QV_FrameHeader& h = entry.header;
    m_pendingPosition = -1; // a newer record supersedes a picture still on the worker
    // Checked before anything is sized from the record.
    if (!CCodecH264::SizeAllowed(h.width, h.height))
        return Outcome::Failed;
    // With a new size, the kept pictures and the codec's last position are no longer of use, so
    // both are dropped.
    if (h.width != m_width || h.height != m_height) {
        DropCache();
        m_decodedPosition = -1;
        m_width = h.width;
        m_height = h.height;
    }
    position = PositionOf(entry);
    return Outcome::Shown;
}

CSequenceDecoder::Outcome CSequenceDecoder::Decode(QByteArrayView payload, const QV_FrameIdx& entry)
{
    const QV_FrameHeader& h = entry.header;
    // Entering or leaving an event phase makes forward play wait for the next key picture.
    const bool phase = h.eventPhase != EVENT_PHASE_NORMAL;
    if (phase != m_lastPhase)
        m_waitKey = true;
    m_lastPhase = phase;
    // A step back is measured from the picture asked for last: one a seek or a step still has
    // on the worker counts as shown, or the step back from a landing in the middle of a group
    // would wait for a key picture (forward play's rule after a seek) and show nothing.
    const int reference = m_pendingPosition >= 0 ? m_pendingPosition : m_shown;
    int position = -1;
    if (Accept(payload, entry, position) == Outcome::Failed)
        return Outcome::Failed;
    // A backward move is decoded from its group's start, so it does not wait for a key picture.
    const bool backward = position >= 0 && reference >= 0 && position < reference;
    if (!backward && m_waitKey) {
        if (h.pictureKind != FRAME_KIND_I)
            return Outcome::Waiting;
        m_waitKey = false;
    }
    return DecodeAt(payload, entry, position, backward);
}

CSequenceDecoder::Outcome CSequenceDecoder::Seek(QByteArrayView payload, const QV_FrameIdx& entry)
{
    m_lastPhase = entry.header.eventPhase != EVENT_PHASE_NORMAL;
    int position = -1;
    if (Accept(payload, entry, position) == Outcome::Failed)
        return Outcome::Failed;
    // A picture in the index can be decoded from its group's key picture. Only a picture outside
    // the index must be a key picture itself.
    if (position < 0 && entry.header.pictureKind != FRAME_KIND_I)
        return Outcome::Waiting; // a P-frame alone is no true picture
    return DecodeAt(payload, entry, position, true, true);
}

CSequenceDecoder::Outcome CSequenceDecoder::DecodeAt(QByteArrayView payload, const QV_FrameIdx& entry, int position,
                                                     bool outOfOrder, bool jump)
{
    const QV_FrameHeader& h = entry.header;
    const bool key = h.pictureKind == FRAME_KIND_I;
    // A picture counts as in order only when the codec's last picture is the one just before it
    // and both share a group, so the picture's references are already in the decoder.
    const bool inOrder = position > 0 && m_decodedPosition >= 0 && position == m_decodedPosition + 1
        && SameGroup(position - 1, position);
    // Key pictures, pictures outside the index and in-order forward pictures go straight to the
    // codec. Every other picture needs the cache or a run from its group's start.
    if (key || position < 0 || (!outOfOrder && inOrder)) {
        bool ahead = false;
        CCodecH264::DecodedPicture picture = DecodeOrTakeAhead(payload, h.width, h.height, ahead);
        if (!picture) {
            m_decodedPosition = -1;
            return Outcome::Failed;
        }
        m_decodedPosition = position;
        if (position >= 0) {
            // Forward play keeps the current group only.
            if (key && !outOfOrder)
                DropCache();
            // The focus moves before Store, so eviction is ranked from the new place.
            SetFocus(position);
            // The picture decoded ahead stays in the codec's pool: a copy would cost its first
            // showing the time it saved.
            if (outOfOrder && !ahead)
                picture = Keep(picture);
            Store(position, picture);
        }
        m_current = std::move(picture);
        Show(position, outOfOrder);
        return Outcome::Shown;
    }
    SetFocus(position);
    CCodecH264::DecodedPicture kept;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_cache.find(position);
        if (it != m_cache.end())
            kept = it->second;
    }
    if (kept) {
        m_current = std::move(kept);
        Show(position, outOfOrder);
        return Outcome::Shown;
    }
    if (!Decodable(position))
        return Outcome::Waiting; // never a P-frame decoded without its I-frame
    const int first = m_pictures[size_t(position)].groupFirst;
    // When the codec already stands inside this group before the target, only the pictures after
    // it are decoded. Otherwise the run starts again at the group's first picture.
    const bool resume = m_decodedPosition >= first && m_decodedPosition < position;
    const int from = resume ? m_decodedPosition + 1 : first;
    const double each = m_msPerPicture > 0 ? m_msPerPicture : GuessMsPerPicture(h.width, h.height);
    // Example: at 2 ms a picture, a run of 10 pictures is put at 20 ms. When that is above
    // syncDecodeMs, the job goes to the worker, which has its own decoder and so starts from the
    // group's first picture. The caller then waits for TakeReady.
    if (position > from && (position - from + 1) * each > m_options.syncDecodeMs) {
        m_pendingPosition = position;
        m_pendingForward = !outOfOrder;
        Submit({first, position, true, 0, jump});
        return Outcome::Pending;
    }
    // After a failed read or decode, m_decodedPosition is -1, so the next picture starts again
    // from a group start.
    if (!DecodeRun(payload, from, position))
        return Outcome::Waiting;
    Show(position, outOfOrder);
    return Outcome::Shown;
}

CCodecH264::DecodedPicture CSequenceDecoder::DecodeTimed(QByteArrayView data, int width, int height)
{
    const auto start = std::chrono::steady_clock::now();
    if (!m_codec.Decode(m_channel, width, height, reinterpret_cast<const std::uint8_t*>(data.data()), int(data.size())))
        return nullptr;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // This is a running average that gives the newest picture a weight of 0.2. Example: 4 ms so
    // far and a 9 ms picture give 5 ms. Failed decodes return before this line and are not
    // counted.
    m_msPerPicture = m_msPerPicture > 0 ? 0.8 * m_msPerPicture + 0.2 * ms : ms;
    return m_codec.TakeDecodedPicture();
}

bool CSequenceDecoder::DecodeAhead(QByteArrayView payload, const QV_FrameIdx& entry)
{
    const QV_FrameHeader& h = entry.header;
    // Only key pictures are decoded ahead, since they need no picture before them. The picture
    // waits in m_ahead, with a copy of its bytes, until the next decode.
    if (h.pictureKind != FRAME_KIND_I || !CCodecH264::SizeAllowed(h.width, h.height))
        return false;
    bool ahead = false;
    CCodecH264::DecodedPicture picture = DecodeOrTakeAhead(payload, h.width, h.height, ahead);
    if (!picture)
        return false;
    m_aheadPayload = payload.toByteArray();
    m_ahead = std::move(picture);
    return true;
}

CCodecH264::DecodedPicture CSequenceDecoder::DecodeOrTakeAhead(QByteArrayView data, int width, int height, bool& ahead)
{
    CCodecH264::DecodedPicture picture = std::move(m_ahead);
    m_ahead.reset();
    // The ahead picture is used only when the bytes and the size match. It is used up either way,
    // so on a mismatch it is dropped and the data is decoded anew.
    ahead = picture && data == QByteArrayView(m_aheadPayload) && CCodecH264::HasSize(picture, width, height);
    m_aheadPayload.clear();
    return ahead ? picture : DecodeTimed(data, width, height);
}

bool CSequenceDecoder::ReadPicture(int position, QByteArray& out) const
{
    const PictureInfo& info = m_pictures[size_t(position)];
    // A short read counts as a failure, so a cut-off payload never reaches the decoder.
    return m_index && m_index->ReadPayloadCopy(info.entry, out) && out.size() == qsizetype(info.payloadSize);
}

bool CSequenceDecoder::DecodeRun(QByteArrayView payload, int from, int position)
{
    QByteArray bytes;
    for (int q = from; q <= position; ++q) {
        const bool last = q == position;
        // The target's bytes come from the caller; the pictures before it are read from the index.
        if (!last && !ReadPicture(q, bytes)) {
            m_decodedPosition = -1;
            return false;
        }
        const PictureInfo& info = m_pictures[size_t(q)];
        bool ahead = false;
        CCodecH264::DecodedPicture picture =
            DecodeOrTakeAhead(last ? payload : QByteArrayView(bytes), info.width, info.height, ahead);
        if (!picture) {
            m_decodedPosition = -1;
            return false;
        }
        m_decodedPosition = q;
        // Copies free the codec's own frame pool for further decoding. A picture decoded ahead is
        // stored as it is.
        if (!ahead)
            picture = Keep(picture);
        Store(q, picture);
        if (last)
            m_current = std::move(picture);
    }
    return true;
}

void CSequenceDecoder::Show(int position, bool outOfOrder, bool prefetch)
{
    if (position >= 0)
        m_shown = position;
    // Showing any picture ends a pending request, so TakeReady then reports Waiting and leaves a
    // late worker result alone.
    m_shownOutOfOrder = outOfOrder;
    m_pendingPosition = -1;
    if (outOfOrder) {
        m_waitKey = false; // every picture of a backward move is a true one
        if (prefetch)
            Prefetch(position);
    }
}

CSequenceDecoder::Outcome CSequenceDecoder::TakeReady()
{
    std::unique_lock lock(m_lock);
    if (m_pendingPosition < 0)
        return Outcome::Waiting;
    // The worker's picture is taken only when it is still the one asked for. A result for an older
    // request stays until a newer result or DropCache replaces it.
    if (m_readyPosition == m_pendingPosition && m_readyPicture) {
        const int position = m_pendingPosition;
        m_current = std::move(m_readyPicture);
        m_readyPicture.reset();
        m_readyPosition = -1;
        lock.unlock();
        // Play going on after a seek keeps the worker on this group instead of the one before.
        Show(position, true, !m_pendingForward);
        return Outcome::Shown;
    }
    if (m_jobQueued || m_workerBusy)
        return Outcome::Pending;
    m_pendingPosition = -1; // the worker gave it up (a read or decode failed)
    return Outcome::Waiting;
}

void CSequenceDecoder::Reset()
{
    // Unlike Clear, Reset also stops the worker, closes the codec, drops any picture decoded ahead
    // and forgets the picture size.
    StopWorker();
    DropCache();
    m_codec.Close();
    m_current.reset();
    m_ahead.reset();
    m_aheadPayload.clear();
    m_decodedPosition = m_shown = m_pendingPosition = -1;
    m_waitKey = true;
    m_lastPhase = false;
    m_width = m_height = 0;
}

void CSequenceDecoder::Clear()
{
    // The worker, the codec and the size stay. Only the kept pictures and the shown place go, and
    // forward play waits for a key picture again.
    DropCache();
    m_current.reset();
    m_decodedPosition = m_shown = m_pendingPosition = -1;
    m_waitKey = true;
    m_lastPhase = false;
}

void CSequenceDecoder::Prefetch(int position)
{
    if (!m_index || position < 0 || m_pendingPosition >= 0)
        return;
    // Fetches the group before the shown one, so that a backward step across the group border
    // finds its pictures kept. Nothing happens while a request is pending, at the first group, or
    // when that earlier group does not start with a key picture.
    const int first = m_pictures[size_t(position)].groupFirst;
    if (first == 0)
        return;
    const int last = first - 1;
    const int previousFirst = m_pictures[size_t(last)].groupFirst;
    if (!m_pictures[size_t(previousFirst)].key)
        return;
    std::lock_guard lock(m_lock);
    // A group that cannot be kept beside the pictures before this one is decoded when asked.
    const std::size_t each = CCodecH264::DecodedPictureBytes(m_current);
    if (each * std::size_t(last - previousFirst + 1) > m_options.cacheBudget / 2)
        return;
    // When both ends are already kept, the group was fetched before.
    if (m_cache.count(previousFirst) && m_cache.count(last))
        return;
    // The same group is not asked for again while it is already on the worker in this generation.
    if ((m_jobQueued || m_workerBusy) && m_job.first == previousFirst && m_job.generation == m_generation)
        return;
    // The job is not wanted: the worker keeps its pictures but neither marks one ready nor calls
    // back when it fails.
    SubmitLocked({previousFirst, last, false, 0});
}

// --- The cache.

CCodecH264::DecodedPicture CSequenceDecoder::Keep(const CCodecH264::DecodedPicture& picture)
{
    if (!picture)
        return picture;
    // Copies the picture into a buffer of the own pool, with rows aligned to kKeptAlign, so the
    // codec's frame can be released. On any failure the picture comes back unchanged; it is still
    // right but holds a codec buffer.
    const auto format = AVPixelFormat(picture->format);
    const int bytes = av_image_get_buffer_size(format, picture->width, picture->height, kKeptAlign);
    if (bytes <= 0)
        return picture;
    AVBufferRef* buffer = nullptr;
    {
        std::lock_guard lock(m_poolLock);
        // The pool is built again whenever the picture's byte size changes.
        if (!m_pool || m_poolBytes != bytes) {
            av_buffer_pool_uninit(&m_pool); // its buffers still out are freed when they return
            m_pool = av_buffer_pool_init(std::size_t(bytes), nullptr);
            m_poolBytes = m_pool ? bytes : 0;
        }
        buffer = m_pool ? av_buffer_pool_get(m_pool) : nullptr;
    }
    AVFrame* copy = buffer ? av_frame_alloc() : nullptr;
    if (!copy) {
        av_buffer_unref(&buffer);
        return picture; // kept as decoded: right, only held in the codec's pool
    }
    copy->format = picture->format;
    copy->width = picture->width;
    copy->height = picture->height;
    copy->buf[0] = buffer;
    if (av_image_fill_arrays(copy->data, copy->linesize, buffer->data, format, picture->width, picture->height, kKeptAlign) < 0
        || av_frame_copy(copy, picture.get()) < 0 || av_frame_copy_props(copy, picture.get()) < 0) {
        av_frame_free(&copy);
        return picture;
    }
    // The deleter frees the frame, and that returns its buffer to m_pool.
    return CCodecH264::DecodedPicture(copy, [](const AVFrame* f) {
        AVFrame* p = const_cast<AVFrame*>(f);
        av_frame_free(&p);
    });
}

bool CSequenceDecoder::AdmitLocked(int position, const CCodecH264::DecodedPicture& picture)
{
    // A position is kept once only. A picture larger than the whole budget is never admitted.
    if (!picture || m_cache.count(position))
        return false;
    const std::size_t bytes = CCodecH264::DecodedPictureBytes(picture);
    if (bytes > m_options.cacheBudget)
        return false;
    // Pictures past the focus (passed by backward steps) go first, the farthest first; then
    // the farthest before it.
    auto rank = [&](int p) { return p > m_focus ? (qint64(1) << 40) + (p - m_focus) : qint64(m_focus - p); };
    while (m_cacheBytes + bytes > m_options.cacheBudget) {
        // The map is sorted by position, so its last entry is the farthest after the focus and its
        // first entry the farthest before it.
        auto victim = std::prev(m_cache.end())->first > m_focus ? std::prev(m_cache.end()) : m_cache.begin();
        if (rank(victim->first) <= rank(position))
            return false; // everything kept lies nearer
        m_cacheBytes -= CCodecH264::DecodedPictureBytes(victim->second);
        m_cache.erase(victim);
    }
    m_cache.emplace(position, picture);
    m_cacheBytes += bytes;
    m_peakBytes = std::max(m_peakBytes, m_cacheBytes);
    return true;
}

void CSequenceDecoder::Store(int position, const CCodecH264::DecodedPicture& picture)
{
    std::lock_guard lock(m_lock);
    AdmitLocked(position, picture);
}

void CSequenceDecoder::SetFocus(int position)
{
    std::lock_guard lock(m_lock);
    m_focus = position;
}

void CSequenceDecoder::DropCache()
{
    std::lock_guard lock(m_lock);
    // The new generation makes the worker stop, and it drops the results of any job submitted
    // before.
    ++m_generation;
    m_jobQueued = false;
    m_cache.clear();
    m_cacheBytes = 0;
    m_readyPosition = -1;
    m_readyPicture.reset();
}

std::size_t CSequenceDecoder::CacheBytes() const
{
    std::lock_guard lock(m_lock);
    return m_cacheBytes;
}

std::size_t CSequenceDecoder::PeakCacheBytes() const
{
    std::lock_guard lock(m_lock);
    return m_peakBytes;
}

int CSequenceDecoder::CachedPictures() const
{
    std::lock_guard lock(m_lock);
    return int(m_cache.size());
}

bool CSequenceDecoder::IsCached(int position) const
{
    std::lock_guard lock(m_lock);
    return m_cache.count(position) != 0;
}

// --- The worker.

void CSequenceDecoder::Submit(const Job& job)
{
    std::lock_guard lock(m_lock);
    SubmitLocked(job);
}

void CSequenceDecoder::SubmitLocked(Job job)
{
    if (!m_index)
        return;
    // The job takes the current generation, and a later DropCache makes it stale. There is one job
    // slot, so a newer job replaces one the worker has not yet taken.
    job.generation = m_generation;
    m_job = job;
    m_jobQueued = true;
    // The worker thread starts with the first job and runs until StopWorker.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { WorkerLoop(); });
    m_wake.notify_all();
}

void CSequenceDecoder::StopWorker()
{
    {
        std::lock_guard lock(m_lock);
        m_workerStop = true;
        m_jobQueued = false;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_lock);
    // The flags are cleared after the join, so a later Submit starts a new worker.
    m_workerStop = false;
    m_workerBusy = false;
}

bool CSequenceDecoder::WorkerRead(int position, QByteArray& out) const
{
    // The entry is copied under the index's lock and must still be the one numbered here.
    const PictureInfo& info = m_pictures[size_t(position)];
    QV_FrameIdx e;
    if (!m_index->EntryAt(info.entry, e) || e.header.payloadOffset != info.payloadOffset
        || e.header.payloadSize != info.payloadSize || e.header.channel != m_channel)
        return false;
    return ReadPicture(position, out);
}

// Returns the last position of the group that starts at first, searching onward from from. The
// worker gives it to codec.Next as the end of the run.
int CSequenceDecoder::GroupLast(int first, int from) const
{
    int last = from;
    while (last + 1 < int(m_pictures.size()) && m_pictures[size_t(last + 1)].groupFirst == first)
        ++last;
    return last;
}

void CSequenceDecoder::WorkerLoop()
{
    CCatchUpDecoder codec(m_options.workerThreads);
    const CCatchUpDecoder::ReadRecord read = [this](int position, QByteArray& out) { return WorkerRead(position, out); };
    std::unique_lock lock(m_lock);
    const auto woken = [&] { return m_workerStop || m_jobQueued; };
    for (;;) {
        // A run left idle lets its threads and pictures go.
        if (codec.Running() && !m_wake.wait_for(lock, kIdleRun, woken)) {
            lock.unlock();
            codec.Close();
            lock.lock();
        }
        m_wake.wait(lock, woken);
        if (m_workerStop)
            break;
        Job job = m_job;
        m_jobQueued = false;
        m_workerBusy = true;
        lock.unlock();
        // The run in hand goes on when the target lies ahead of it in its group.
        bool running = codec.Running() && codec.First() == job.first && codec.NextPosition() <= job.target;
        if (!running) {
            const PictureInfo& info = m_pictures[size_t(job.first)];
            running = codec.Start(job.first, info.width, info.height);
        }
        const int last = GroupLast(job.first, job.target);
        lock.lock();
        // A failed start counts as giving up only for a wanted job, which the caller is waiting
        // on.
        bool gaveUp = !running && job.wanted, ready = false;
        while (running && codec.NextPosition() <= job.target && !m_workerStop && job.generation == m_generation) {
            if (m_jobQueued) {
                // A newer job: follow it when it goes on from here in the same group.
                if (m_job.first != job.first || m_job.target < codec.NextPosition() || m_job.generation != job.generation)
                    break;
                job = m_job;
                m_jobQueued = false;
            }
            const int target = job.target;
            const bool jump = job.jump;
            lock.unlock();
            CCodecH264::DecodedPicture picture;
            int q = -1;
            // Next gives the run's next picture up to last, with its position in q. Any other
            // result ends the job.
            const bool decoded = codec.Next(last, read, picture, q) == CCatchUpDecoder::Result::Picture;
            // Of the pictures passed, only those the cache would hold beside the target are kept.
            const bool keep = decoded
                && (q == target || (!jump && std::size_t(target - q) < m_options.cacheBudget / KeptBytes(*picture)));
            if (keep)
                picture = Keep(picture);
            lock.lock();
            if (!decoded) {
                gaveUp = job.wanted;
                break;
            }
            // A DropCache during the decode makes this picture stale, so it is not admitted.
            if (job.generation != m_generation)
                break;
            if (keep)
                AdmitLocked(q, picture);
            if (q == job.target && job.wanted) {
                m_readyPosition = q;
                m_readyPicture = std::move(picture);
                ready = true;
            }
        }
        m_workerBusy = false;
        m_wake.notify_all();
        // The callback runs with m_lock released, so it can call TakeReady, which takes that lock.
        if ((ready || gaveUp) && m_ready && job.generation == m_generation) {
            const auto callback = m_ready;
            lock.unlock();
            callback();
            lock.lock();
        }
    }
}
