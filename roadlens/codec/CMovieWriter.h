#pragma once
// CMovieWriter writes one channel of a recording as a movie: each stored H.264 picture is
// decoded, the overlay is burnt in, and the result is encoded again as H.264 (baseline, through
// libx264); the recorder's mu-law sound, when asked for, becomes AAC. The container is MP4,
// whatever the file's name.
//
// Calling order: Open, SetOverlayText, then the pictures (WriteVideoFrame, DecodeVideoFrame) and
// the sound (WriteAudioFrame or WriteAudioFrameAt) in recording order, FlushVideo, Close. Each
// picture written takes the next tick of 1 / frames per second. One writer serves one file and
// one thread.
//
// The pictures are encoded on a thread of the writer's own while the caller decodes and composes
// the next ones (at most kQueuedPictures wait for it), so a failure of the encoder or the file
// shows in a later call: at the latest in FlushVideo or Close.

#include "CG711Codec.h"
#include "CMovieOverlay.h"
#include "IMovieOutput.h"
#include "roadlens/store/QV_FrameHeader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AvFormatCalls;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class CMovieWriter : public IMovieOutput {
public:
    static constexpr int kSampleRate = kSoundRate;
    static constexpr int kAudioBitRate = 16000;
    static constexpr int kQueuedPictures = 2;

    CMovieWriter();
    ~CMovieWriter() override;
    CMovieWriter(const CMovieWriter&) = delete;
    CMovieWriter& operator=(const CMovieWriter&) = delete;

    // The size a recording is written at: 720 or 704 x 240 doubles to 480 lines, 720 or 704 x 288
    // to 576; any other size stays.
    static void OutputSize(int width, int height, int& outWidth, int& outHeight);

    // Fonts, units, titles and privacy masks of the overlay; set before the first frame.
    void SetOverlaySettings(const MovieOverlaySettings& settings);

    // Creates the file (replacing one of that name: choosing the name is the caller's part) and
    // writes its header. width x height is the recorded picture size (even sides, as every
    // recorder writes them). Returns 1 when the file
    // is open, else 0 with nothing left open and no file left behind.
    int Open(const QString& fileName, int width, int height, int framesPerSecond, int withAudio) override;

    void SetOverlayText(std::uint32_t mask, const QString& firstText, const QString& secondText) override;

    // Decodes one stored picture (the recorder's 40-byte block in front is skipped), burns the
    // overlay for `record` in and encodes it. Without data the last picture is encoded again.
    // A picture of another size than the recorded one is not used: the last picture is encoded
    // again. Returns 1 on success; 0 when the data does not decode (nothing is written then),
    // when the encoder or the file fails, or when the writer is not open.
    int WriteVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record) override;

    // Decodes one stored picture that gets no tick of the movie (one before the range, or a
    // second one within a tick) so that the pictures after it decode. It becomes the last
    // picture: a repeat encodes it, with the overlay for `record`. Returns 1 when it decoded.
    int DecodeVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record) override;

    // Mu-law bytes, 8000 a second. Samples that do not fill a whole encoder frame wait for the
    // next call. Sound that falls half a second or more behind the picture (a gap in the
    // recording's sound) is first made up with silence. Returns 1 when the samples were taken
    // and every packet written, 0 without audio, without data, or on a failure.
    int WriteAudioFrame(const std::uint8_t* data, int size);

    // The same, with the first sample belonging at sample `at` of the movie (counted from its
    // first picture): a gap before it becomes silence, and samples that fall on sound already
    // written are left out. Differences below kPlaceTolerance samples are let be, so that a
    // recorder's stamps that wander by a few milliseconds leave its sound whole.
    int WriteAudioFrameAt(std::int64_t at, const std::uint8_t* data, int size) override;
    static constexpr int kPlaceTolerance = kSampleRate / 100;

    // Drains the video encoder into the file; later video frames are refused. Returns 1 when
    // every picture was encoded and every packet written.
    int FlushVideo() override;

    // Flushes what is still pending (video, then the sound up to the picture's end, its last
    // frame padded with silence), writes the trailer and closes the file. Returns 1 when all of
    // it was written, 0 on any failure or when nothing was open. Safe to call more than once.
    int Close() override;

    QString WriteError() const override;
    Refusal LastRefusal() const override;

    bool IsOpen() const { return m_output != nullptr; }
    int OutputWidth() const { return m_outWidth; }
    int OutputHeight() const { return m_outHeight; }
    // Pictures given to the encoder (repeats included), and packets written (the video packets
    // once FlushVideo has returned).
    std::int64_t VideoFrameCount() const { return m_videoFrames; }
    int VideoPacketCount() const { return m_videoPackets; }
    int AudioPacketCount() const { return m_audioPackets; }

private:
    enum class Decoded { Picture, OtherSize, Failed };

    bool OpenVideo();
    bool OpenAudio();
    void Release();
    Decoded DecodePicture(const std::uint8_t* data, int size);
    bool ConvertPicture(const QV_FrameHeader& record);
    AVFrame* FreePicture();
    std::vector<QRect> OverlayTiles(const std::vector<QRect>& areas);
    bool QueuePicture(const AVFrame* picture);
    bool StopEncoder();
    void EncodePictures();
    bool EncodeVideo(const AVFrame* frame);
    bool EncodeAudio(const AVFrame* frame);
    bool WritePacket(AVCodecContext* encoder, AVStream* stream, AVPacket* packet, int& count);
    bool CatchUpSound();
    bool AppendSound(const std::uint8_t* data, int size);
    bool QueueSilence(std::int64_t samples);
    bool EncodeQueuedSound(bool final);
    void NoteWriteError(int code);
    // Why the call that fails now fails (the caller's thread).
    void NoteRefusal(bool picture, const QString& words);
    // Why the encoder thread stopped (the first reason since Open), and that reason as the
    // refusal of a call that fails because it stopped.
    void NoteEncoderFailure(const QString& words);
    void NoteEncoderRefusal();

    // Header written; the file must get its trailer.
    bool m_headerWritten = false;
    bool m_videoFlushed = false;
    bool m_withAudio = false;
    bool m_drawTexts = false;
    int m_width = 0;
    int m_height = 0;
    int m_outWidth = 0;
    int m_outHeight = 0;
    int m_fps = 0;
    QByteArray m_url;

    AVFormatContext* m_output = nullptr;
    const AvFormatCalls* m_format = nullptr; // set before m_output
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;

    AVCodecContext* m_decoder = nullptr;
    AVCodecContext* m_videoEncoder = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_received = nullptr;
    // Frames the pictures are composed in, each used again once the encoder has taken its
    // picture; m_yuv is the last picture, which a repeat encodes again.
    std::vector<AVFrame*> m_pictures;
    AVFrame* m_yuv = nullptr;
    AVPacket* m_decodePacket = nullptr;
    AVPacket* m_encodePacket = nullptr; // the encoder thread's
    AVPacket* m_audioPacket = nullptr;

    // The encoder thread and the pictures waiting for it (a null entry: drain and end).
    std::thread m_encoder;
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<AVFrame*> m_queue;
    bool m_encodeFailed = false; // under m_queueLock
    mutable std::mutex m_fileLock; // packets come from both threads
    QString m_writeError;          // under m_fileLock
    Refusal m_refusal;             // under m_fileLock
    QString m_encoderWords;        // under m_fileLock
    SwsContext* m_resize = nullptr; // decoded picture to YUV 4:2:0 at the output size
    int m_resizeFormat = -1;
    // The tiles under the privacy cells move to 32 bits a pixel and back (on the caller's thread).
    std::vector<std::uint8_t> m_bgra;
    QImage m_canvas; // over m_bgra
    std::vector<std::uint8_t> m_tiles;
    CMovieOverlay m_overlay;

    std::int64_t m_videoFrames = 0;
    int m_videoPackets = 0;
    // m_decoded holds a picture decoded by DecodeVideoFrame that the next repeat composes first.
    bool m_composePending = false;
    QV_FrameHeader m_pendingRecord;

    AVCodecContext* m_audioEncoder = nullptr;
    AVFrame* m_audioFrame = nullptr;
    CG711Codec m_g711;
    std::vector<float> m_pendingSound; // samples waiting for a whole encoder frame
    std::int64_t m_soundSamples = 0;   // samples taken so far, silence included
    std::int64_t m_encodedSamples = 0; // samples given to the encoder
    int m_audioPackets = 0;
};
