#pragma once
// CSequenceDecoder turns the stored pictures of one channel into decoded pictures in whatever
// order a player asks for them: forward play, steps both ways and seeks over a loaded frame
// index. Every picture it hands out is the one recorded: a P-frame out of order is decoded only
// after the earlier pictures of its group (PictureGroup.h), from the group's I-frame.
//
// Decoded pictures are kept before conversion in a cache that never holds more than the budget,
// at any moment. A picture kept out of order (a backward step, a seek, the worker's groups) is
// copied into the decoder's own pool: the codec that decoded it gets its buffer back at once,
// so its own pool, which never shrinks, stays a few pictures deep, and the memory behind the
// cache is held once, not once per codec. Forward play keeps the pictures of the current group from its I-frame (the
// latest of them when the group holds more than fit). A backward step shows the kept picture, or
// decodes its group from the I-frame keeping the latest pictures before the one wanted; a worker
// thread then decodes the previous group ahead. When decoding up to a wanted picture would hold
// the caller longer than `syncDecodeMs`, the worker decodes it instead: the call answers
// Pending, the ready callback follows, and TakeReady hands the picture over. The worker decodes
// on every core (CCatchUpDecoder) and goes on from where it stands when the next picture wanted
// lies further on in the same group. Of the pictures it passes to reach a backward step it keeps
// those the cache would hold beside the one wanted; a seek keeps only the picture it lands on,
// since fresh memory for the others would cost as much as decoding them.
//
// Nothing is allocated for a record whose size lies outside the decoder's limits
// (CCodecH264::SizeAllowed): such a record is a picture that does not decode.
//
// Threads: every call comes on one thread, the caller's (the video pane's interface thread),
// except the ready callback, which comes on the worker thread. The worker reads the index only
// through CInfoFrameIdx::EntryAt and ReadPayloadCopy and drops a job whose entry no longer is
// the one it was given. SetIndex, Reset and the destructor stop and join the worker: call
// SetIndex(nullptr) (or Reset) before the index is reset or loaded again.

#include "CCodecH264.h"
#include "roadlens/store/QV_FrameIdx.h"

#include <QByteArray>
#include <QByteArrayView>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CInfoFrameIdx;
struct AVBufferPool;

class CSequenceDecoder {
public:
    // Decoded pictures kept for backward moves.
    static constexpr std::size_t kCacheBudget = std::size_t(256) << 20;
    // The longest a call decodes on the caller's thread before the worker takes over.
    static constexpr int kSyncDecodeMs = 40;

    struct Options {
        std::size_t cacheBudget = kCacheBudget;
        int syncDecodeMs = kSyncDecodeMs; // 0: every decode out of order goes to the worker
        int workerThreads = 0;            // the worker's frame threads (CCatchUpDecoder), 0: one a core
    };

    enum class Outcome {
        Shown,   // Picture() holds the record's picture
        Waiting, // not shown: waiting for an I-frame, a group without one, or a read that failed
        Pending, // the worker decodes it; the ready callback follows
        Failed,  // the record does not decode: trace it and Reset
    };

    explicit CSequenceDecoder(int channel);
    CSequenceDecoder(int channel, Options options);
    ~CSequenceDecoder();
    CSequenceDecoder(const CSequenceDecoder&) = delete;
    CSequenceDecoder& operator=(const CSequenceDecoder&) = delete;

    int Channel() const { return m_channel; }

    // The recording the records come from, for numbering the channel's pictures and decoding
    // groups; null when there is none. Stops and joins the worker and drops the cache; reads the
    // entries once (call it on the thread that loads the index, while no load runs).
    void SetIndex(const CInfoFrameIdx* index);
    bool HasIndex() const { return m_index != nullptr; }
    // Pictures of the channel in the index; 0 without one.
    int PictureCount() const { return int(m_pictures.size()); }

    // Called on the worker thread when a Pending picture is ready (or was given up); the caller
    // then calls TakeReady on its own thread. Set before the first decode.
    void SetReadyCallback(std::function<void()> ready);

    // One stored picture record (payload as stored) in playing order. A record before the one
    // shown last is a backward step and shows its true picture; any other waits for an I-frame
    // after a Reset, a Clear or a change of the event phase between 0 and non-0.
    Outcome Decode(QByteArrayView payload, const QV_FrameIdx& entry);
    // The true picture of the record whatever came before (kept, or decoded from its group's
    // I-frame); a shown picture ends the wait for an I-frame.
    Outcome Seek(QByteArrayView payload, const QV_FrameIdx& entry);
    // After the ready callback: Shown when the picture of the last Decode or Seek, which answered
    // Pending, is ready (it is then Picture()); Pending while the worker still decodes it;
    // Waiting when a later call superseded it or the worker gave it up.
    Outcome TakeReady();
    // Decodes the I-frame record `payload` (of `entry`'s size) ahead, before anything asks for
    // it, and keeps its picture: the next decode of a record with the same bytes hands that
    // picture over instead of decoding them again, the codec standing where that decode would
    // leave it. Any other decode and Reset let it go. False when the record is no I-frame or
    // does not decode.
    bool DecodeAhead(QByteArrayView payload, const QV_FrameIdx& entry);

    // The picture of the last Shown outcome; null when there is none or after ReleasePicture.
    const CCodecH264::DecodedPicture& Picture() const { return m_current; }
    void ReleasePicture() { m_current.reset(); }
    // The codec of the caller's thread: adjustments, deinterlace setting and clock query.
    CCodecH264& Codec() { return m_codec; }

    // Closes the codec, stops the worker, drops the cache and the position; waits for an I-frame.
    void Reset();
    // Drops the cache and the position and waits for an I-frame; the codec stays open.
    void Clear();

    // Place among the channel's pictures (0-based) of the record, -1 when the index does not
    // hold it there.
    int PositionOf(const QV_FrameIdx& entry) const;
    // Place of the picture shown last, -1 none.
    int ShownPosition() const { return m_shown; }
    // True when the last Shown outcome was a backward step or a seek.
    bool ShownOutOfOrder() const { return m_shownOutOfOrder; }
    bool WaitingForKey() const { return m_waitKey; }

    // Cache figures, safe from any thread.
    std::size_t CacheBytes() const;
    std::size_t PeakCacheBytes() const;
    int CachedPictures() const;
    bool IsCached(int position) const;
    std::size_t CacheBudget() const { return m_options.cacheBudget; }

private:
    // What the decoder keeps of each picture of the channel, in index order.
    struct PictureInfo {
        int entry = 0;
        int groupFirst = 0; // position of the first picture of its group
        quint32 payloadOffset = 0;
        quint32 payloadSize = 0;
        quint16 width = 0, height = 0;
        bool key = false;
    };
    struct Job {
        int first = -1;  // the group's first position
        int target = -1; // decode up to here
        bool wanted = false; // a Pending call waits for the target
        unsigned generation = 0;
        bool jump = false; // of the pictures before the target none is kept
    };

    Outcome Accept(QByteArrayView payload, const QV_FrameIdx& entry, int& position);
    Outcome DecodeAt(QByteArrayView payload, const QV_FrameIdx& entry, int position, bool outOfOrder, bool jump = false);
    CCodecH264::DecodedPicture DecodeTimed(QByteArrayView data, int width, int height);
    // The picture decoded ahead of these bytes (`ahead`), else DecodeTimed.
    CCodecH264::DecodedPicture DecodeOrTakeAhead(QByteArrayView data, int width, int height, bool& ahead);
    // Decodes the pictures from..position in order (payload is position's), keeping what fits.
    bool DecodeRun(QByteArrayView payload, int from, int position);
    void Show(int position, bool outOfOrder, bool prefetch = true);
    void Prefetch(int position);
    bool Decodable(int position) const;
    bool SameGroup(int a, int b) const;
    bool ReadPicture(int position, QByteArray& out) const;
    bool WorkerRead(int position, QByteArray& out) const;
    // The last position of the group that starts at `first`.
    int GroupLast(int first, int from) const;

    // A copy of a picture in the decoder's own pool (the picture itself when no copy can be
    // made). Any thread.
    CCodecH264::DecodedPicture Keep(const CCodecH264::DecodedPicture& picture);
    // Cache, under m_lock.
    bool AdmitLocked(int position, const CCodecH264::DecodedPicture& picture);
    void SetFocus(int position);
    void DropCache();
    void Store(int position, const CCodecH264::DecodedPicture& picture);

    void Submit(const Job& job);
    void SubmitLocked(Job job);
    void StopWorker();
    void WorkerLoop();

    const int m_channel;
    const Options m_options;
    const CInfoFrameIdx* m_index = nullptr;
    std::vector<PictureInfo> m_pictures;

    // The caller's thread.
    CCodecH264 m_codec;
    CCodecH264::DecodedPicture m_current;
    int m_decodedPosition = -1; // the picture m_codec's references hold, -1 unknown
    int m_shown = -1;
    int m_pendingPosition = -1;
    bool m_pendingForward = false; // the Pending picture follows the one shown in play order
    bool m_shownOutOfOrder = false;
    bool m_waitKey = true;
    bool m_lastPhase = false;
    int m_width = 0, m_height = 0;
    double m_msPerPicture = 0; // running mean of this thread's decodes
    QByteArray m_aheadPayload; // DecodeAhead's record and its picture
    CCodecH264::DecodedPicture m_ahead;

    // Shared with the worker.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::map<int, CCodecH264::DecodedPicture> m_cache;
    std::size_t m_cacheBytes = 0;
    std::size_t m_peakBytes = 0;
    int m_focus = 0; // the position the caller stands at; the cache keeps what lies near it
    unsigned m_generation = 0; // bumped by every drop; stale worker results are thrown away
    Job m_job;
    bool m_jobQueued = false;
    bool m_workerBusy = false;
    bool m_workerStop = false;
    int m_readyPosition = -1;
    CCodecH264::DecodedPicture m_readyPicture;
    std::function<void()> m_ready;
    std::thread m_worker;

    // Where kept pictures live; its buffers return to it when the cache lets them go.
    std::mutex m_poolLock;
    AVBufferPool* m_pool = nullptr;
    int m_poolBytes = 0;
};
