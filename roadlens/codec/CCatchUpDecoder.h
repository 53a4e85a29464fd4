#pragma once
// CCatchUpDecoder decodes one run of a channel's stored pictures in order, on FFmpeg's frame
// threading: the sequence decoder's worker uses it to reach a picture deep in a long group,
// where every picture before the one wanted is decoded only to be passed through. A recorder's
// stream carries one slice a picture, so the slice threading of CCodecH264 keeps one core busy;
// frame threading keeps one a thread, at the price of pictures coming out a few records after
// the record that holds them. The pictures are the ones CCodecH264 gives for the same records,
// byte for byte.
//
// Records are numbered by their position among the channel's pictures; a run starts at a key
// picture and goes on one record at a time. Next() hands out the pictures in order, reading
// and giving records only as far as it must; the records past the last one a run may read are
// never asked for, the run drains instead. A run that failed (a refused record, a decoder
// error, a picture missing or of another size) is closed.
//
// One thread uses an object at a time.

#include "CCodecH264.h"

#include <QByteArray>
#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CCatchUpDecoder {
public:
    // Reads the record at a position into `out`; false when it cannot.
    using ReadRecord = std::function<bool(int position, QByteArray& out)>;
    enum class Result { Picture, Failed };

    // threads 0: one a core (as many as FFmpeg's own choice would use).
    explicit CCatchUpDecoder(int threads = 0);
    ~CCatchUpDecoder();
    CCatchUpDecoder(const CCatchUpDecoder&) = delete;
    CCatchUpDecoder& operator=(const CCatchUpDecoder&) = delete;

    // The frame threads a decoder of `threads` (0: one a core) runs.
    static int ThreadCount(int threads);

    // Starts a run at the record `first` (a key picture) of pictures width x height, closing the
    // run before; false when the size lies outside CCodecH264::SizeAllowed or the decoder does
    // not open.
    bool Start(int first, int width, int height);
    // Ends the run and lets its threads and pictures go.
    void Close();

    bool Running() const { return m_context != nullptr; }
    // The position the run started at, and the one of the next picture it hands out.
    int First() const { return m_first; }
    int NextPosition() const { return m_next; }

    // The picture at NextPosition(): records up to `last` are read and given as the decoder
    // needs them, then the run drains. On Picture, `picture` holds it (a reference to the
    // decoder's frame) and `position` its position; on Failed the run is closed.
    Result Next(int last, const ReadRecord& read, CCodecH264::DecodedPicture& picture, int& position);

private:
    bool Send(const QByteArray& record);
    Result Fail();

    const int m_threads;
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_received = nullptr;
    int m_first = -1;
    int m_sent = -1; // the last position given
    int m_next = -1;
    int m_width = 0, m_height = 0;
    bool m_draining = false;
    QByteArray m_record;
};
