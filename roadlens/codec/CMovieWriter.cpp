/*
 * Turns a recorder's H.264 pictures and mu-law sound into an MP4 file with the overlay burned in.
 * Each picture is decoded, scaled to the output size, pixelated and labelled in YUV, then passed
 * through a bounded queue to an encoder thread; sound is expanded to float and encoded on the
 * caller's thread. Open sets up the decoder, the encoders, the streams and the file header in that
 * order, then starts the thread; the write calls feed it; Close drains the video, pads and flushes
 * the sound, writes the trailer and releases everything. Picture time is a frame counter at 1 /
 * fps and sound time a sample counter, and silence keeps the sound from lagging the pictures.
 * m_fileLock guards the muxer and the notes both threads write; m_queueLock guards the queue and
 * the encoder's failure flag.
 */
#include "CMovieWriter.h"

#include "AvFormatCalls.h"
#include "CCodecH264.h"
#include "CodecLogCallback.h"
#include "roadlens/app/Mosaic.h"
#include "roadlens/store/QV_RecorderBlock.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

// A record's size comes from the file: refuse what no recorder writes.
constexpr int kMaxSide = 4096;
constexpr int kMaxFps = 240;
// The overlay's areas are converted to 32 bits a pixel in tiles of this size (even, for the
// halved chroma planes).
constexpr int kTile = 16;
// Sound behind the picture by this much is made up with silence.
constexpr int kCatchUpSamples = CMovieWriter::kSampleRate / 2;
// Silence is queued and encoded in pieces of this many samples.
constexpr int kSilencePiece = CMovieWriter::kSampleRate * 8;

// Prefixes every message so the codec trace shows it came from the movie writer.
void Trace(const char* what)
{
    CodecTrace(QByteArray("MovieWriter: ").append(what).constData());
}

// FFmpeg's words for an error code.
QString AvWords(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Copies `count` samples into the first channel of an encoder frame as the encoder takes them.
bool PutSamples(AVFrame* frame, int at, const float* samples, int count)
{
    // Only channel 0 is written, since OpenAudio sets the encoder up as mono, so planar and packed
    // layouts hold the samples the same way; `at` counts samples, not bytes.
    switch (frame->format) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
        std::memcpy(reinterpret_cast<float*>(frame->data[0]) + at, samples, sizeof(float) * std::size_t(count));
        return true;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: {
        // Floats in -1..1 are scaled by 32768 and clamped: 1.0 would give 32768, one past the
        // int16 range, and becomes 32767, while -1.0 gives -32768 exactly.
        auto* out = reinterpret_cast<std::int16_t*>(frame->data[0]) + at;
        for (int i = 0; i < count; ++i)
            out[i] = std::int16_t(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f));
        return true;
    }
    // Any other format makes the caller refuse the sound; IsSupportedSampleFormat lists the same
    // four formats.
    default:
        return false;
    }
}

// Saturates a fixed-point colour result to a byte, e.g. -3 becomes 0 and 270 becomes 255, since
// the conversions below can overshoot.
std::uint8_t Clip(int v)
{
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Studio-range BT.601, the encoder's input, to 32-bit B, G, R, 255 and back, over a rectangle
// whose corners lie on even coordinates. The two directions are each other's inverse up to
// rounding, so pixels the overlay leaves alone come back as they were.
void YuvToBgra(const AVFrame* yuv, std::uint8_t* bgra, int stride, const QRect& area)
{
    // Each row reads its own luma row and chroma row y / 2, because Cb and Cr have one sample per
    // 2 x 2 pixels; rows 6 and 7 share chroma row 3.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* luma = yuv->data[0] + std::size_t(y) * yuv->linesize[0];
        const std::uint8_t* cb = yuv->data[1] + std::size_t(y / 2) * yuv->linesize[1];
        const std::uint8_t* cr = yuv->data[2] + std::size_t(y / 2) * yuv->linesize[2];
        std::uint8_t* out = bgra + std::size_t(y) * stride;
        for (int x = area.left(); x <= area.right(); ++x) {
            // Fixed point with 8 fractional bits: 298 / 256 stretches luma 16..235 to 0..255 and
            // +128 rounds. Luma 16 with Cb = Cr = 128 gives c = 128, which shifts to 0 in every
            // channel (black); luma 235 gives c = 65390, which shifts to 255 (white).
            const int c = 298 * (luma[x] - 16) + 128;
            const int d = cb[x / 2] - 128;
            const int e = cr[x / 2] - 128;
            std::uint8_t* p = out + x * 4;
            p[0] = Clip((c + 516 * d) >> 8);
            p[1] = Clip((c - 100 * d - 208 * e) >> 8);
            p[2] = Clip((c + 409 * e) >> 8);
            p[3] = 255;
        }
    }
}

void BgraToYuv(const std::uint8_t* bgra, int stride, AVFrame* yuv, const QRect& area)
{
    // Steps over pairs of rows and columns, so the area must start on even coordinates and have
    // even sides: with an inclusive bottom, a 16-row tile at y = 32 gives the pairs 32, 34, ...,
    // 46 and stops.
    for (int y = area.top(); y < area.bottom(); y += 2) {
        const std::uint8_t* rows[2] = {bgra + std::size_t(y) * stride, bgra + std::size_t(y + 1) * stride};
        std::uint8_t* luma[2] = {yuv->data[0] + std::size_t(y) * yuv->linesize[0],
                                 yuv->data[0] + std::size_t(y + 1) * yuv->linesize[0]};
        std::uint8_t* cb = yuv->data[1] + std::size_t(y / 2) * yuv->linesize[1];
        std::uint8_t* cr = yuv->data[2] + std::size_t(y / 2) * yuv->linesize[2];
        for (int x = area.left(); x < area.right(); x += 2) {
            int b = 0, g = 0, r = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const std::uint8_t* p = rows[j] + (x + i) * 4;
                    // Each of the four pixels gets its own luma from the BT.601 row 66, 129, 25
                    // over 256, plus 16; white (255, 255, 255) gives (220 × 255 + 128) >> 8 = 219,
                    // plus 16 = 235.
                    luma[j][x + i] = std::uint8_t(((66 * p[2] + 129 * p[1] + 25 * p[0] + 128) >> 8) + 16);
                    b += p[0];
                    g += p[1];
                    r += p[2];
                }
            // The sums cover four pixels, so >> 10 divides by 4 × 256 and takes their mean; for
            // any grey the coefficients cancel and Cb and Cr come out at 128.
            cb[x / 2] = Clip(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
            cr[x / 2] = Clip(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
        }
    }
}

// Lays a premultiplied 32-bit image over the picture at `topLeft`. Blending is linear, so it is
// done on the Y, Cb and Cr values themselves, each chroma sample taking the mean of its four
// pixels; pixels the image leaves transparent stay as they are, so only its `inked` part (where
// any pixel is not) is visited.
void BlendOver(const QImage& image, const QRect& inked, QPoint topLeft, AVFrame* yuv, int width, int height)
{
    // The inked part is moved into picture coordinates and cut to the picture; an image wholly
    // outside the picture, or wholly transparent, leaves nothing to visit.
    const QRect area = inked.translated(topLeft).intersected(QRect(0, 0, width, height));
    if (area.isEmpty())
        return;
    // The span is widened to whole 2 x 2 chroma blocks. For columns 3..6, x0 = 2 and x1 = 8,
    // giving the pairs (2,3), (4,5) and (6,7); columns 2 and 7 are skipped below as outside the
    // area but still count as unchanged in the chroma mean.
    const int x0 = area.left() & ~1;
    const int y0 = area.top() & ~1;
    const int x1 = std::min(width, (area.right() + 2) & ~1);
    const int y1 = std::min(height, (area.bottom() + 2) & ~1);
    const QRgb* const bits = reinterpret_cast<const QRgb*>(image.constBits());
    // Row length in pixels; rows are stepped by bytesPerLine, which may exceed width × 4, and not
    // by the image width.
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = y0; y < y1; y += 2) {
        std::uint8_t* cb = yuv->data[1] + std::size_t(y / 2) * yuv->linesize[1];
        std::uint8_t* cr = yuv->data[2] + std::size_t(y / 2) * yuv->linesize[2];
        // The image's rows over picture rows y and y + 1, indexed by picture column; null
        // outside the area.
        const QRgb* rows[2] = {};
        std::uint8_t* lumas[2] = {};
        for (int j = 0; j < 2; ++j) {
            const int py = y + j;
            if (py < area.top() || py > area.bottom())
                continue;
            // The -topLeft.x() offset lets the row be indexed by picture column: rows[j][px] is
            // the image pixel at px - topLeft.x(), which stays inside the image because px stays
            // inside the area.
            rows[j] = bits + (py - topLeft.y()) * stride - topLeft.x();
            lumas[j] = yuv->data[0] + std::size_t(py) * yuv->linesize[0];
        }
        for (int x = x0; x < x1; x += 2) {
            int alphas = 0, blue = 0, red = 0;
            for (int j = 0; j < 2; ++j) {
                if (!rows[j])
                    continue;
                std::uint8_t* luma = lumas[j];
                for (int i = 0; i < 2; ++i) {
                    const int px = x + i;
                    if (px < area.left() || px > area.right())
                        continue;
                    const QRgb p = rows[j][px];
                    // A fully transparent pixel neither changes luma nor adds weight to the chroma
                    // mean.
                    const int a = qAlpha(p);
                    if (a == 0)
                        continue;
                    // For opaque white, a = 255 and r = g = b = 255, the old luma term vanishes
                    // and (16 × 255 × 256 + 220 × 255 × 255 + 32640) / 65280 = 235, the same white
                    // that BgraToYuv gives.
                    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                    // Premultiplied colour: its luma share is 16 a / 255 plus the matrix row.
                    luma[px] = std::uint8_t((luma[px] * (255 - a) * 256 + 16 * a * 256 + (66 * r + 129 * g + 25 * b) * 255
                                             + 255 * 128)
                                            / (255 * 256));
                    // alphas sums up to four alphas, at most 4 × 255; blue and red collect the
                    // premultiplied Cb and Cr matrix rows, scaled by 256 like the luma row.
                    alphas += a;
                    blue += -38 * r - 74 * g + 112 * b;
                    red += 112 * r - 94 * g - 18 * b;
                }
            }
            if (alphas == 0)
                continue;
            // keep is the weight the old chroma retains, with transparent and out-of-area pixels
            // counting 255 each. With two opaque inked pixels, alphas = 510 and keep = 510, so the
            // new Cb is half the old value and half the mean of the two text pixels.
            const int keep = 4 * 255 - alphas;
            // scale / 2 in the numerators rounds to nearest.
            const int scale = 4 * 255 * 256;
            cb[x / 2] = Clip((cb[x / 2] * keep * 256 + 128 * 256 * alphas + 255 * blue + scale / 2) / scale);
            cr[x / 2] = Clip((cr[x / 2] * keep * 256 + 128 * 256 * alphas + 255 * red + scale / 2) / scale);
        }
    }
}

// These are the four formats PutSamples can fill; OpenAudio refuses an encoder whose first listed
// format is not one of them.
bool IsSupportedSampleFormat(int format)
{
    return format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_S16
        || format == AV_SAMPLE_FMT_S16P;
}

} // namespace

CMovieWriter::CMovieWriter()
{
    InstallCodecLogCallback();
}

// Destruction closes a movie left open; Close returns at once when none is.
CMovieWriter::~CMovieWriter()
{
    Close();
}

// Doubles the height of pictures 720 or 704 wide with 240 or 288 lines: 704 x 240 becomes 704 x
// 480 and 720 x 288 becomes 720 x 576. Every other size passes through unchanged, and
// ConvertPicture's scaler does the stretching.
void CMovieWriter::OutputSize(int width, int height, int& outWidth, int& outHeight)
{
    outWidth = width;
    outHeight = height;
    if (width == 720 || width == 704) {
        if (height == 240)
            outHeight = 480;
        else if (height == 288)
            outHeight = 576;
    }
}

void CMovieWriter::SetOverlaySettings(const MovieOverlaySettings& settings)
{
    m_overlay.SetSettings(settings);
}

void CMovieWriter::SetOverlayText(std::uint32_t mask, const QString& firstText, const QString& secondText)
{
    m_overlay.SetOverlayText(mask, firstText, secondText);
}

int CMovieWriter::Open(const QString& fileName, int width, int height, int framesPerSecond, int withAudio)
{
    // A second Open on an open writer returns 0 and leaves that movie untouched; otherwise 1 means
    // the header is written and the encoder thread runs.
    if (m_output)
        return 0;
    {
        // The notes are cleared under the same lock the encoder thread takes to write its own
        // notes.
        std::lock_guard lock(m_fileLock);
        m_writeError.clear();
        m_refusal = {};
        m_encoderWords.clear();
    }
    // The encoder takes 4:2:0 pictures, which have even sides.
    if (fileName.isEmpty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || framesPerSecond < 1 || framesPerSecond > kMaxFps || ((width | height) & 1)) {
        // Odd sides are refused here, e.g. 705 x 480: (width | height) & 1 is set whenever either
        // side is odd.
        NoteRefusal(false, QStringLiteral("pictures of %1 x %2 at %3 a second cannot be written as a movie")
                               .arg(width).arg(height).arg(framesPerSecond));
        return 0;
    }
    m_width = width;
    m_height = height;
    OutputSize(width, height, m_outWidth, m_outHeight);
    m_fps = framesPerSecond;
    m_withAudio = withAudio != 0;
    // The counters and pending sound start again from zero, so a reused writer begins a new
    // timeline.
    m_videoFrames = 0;
    m_videoPackets = 0;
    m_audioPackets = 0;
    m_soundSamples = 0;
    m_encodedSamples = 0;
    m_pendingSound.clear();
    m_videoFlushed = false;
    m_composePending = false;
    // Without fonts no texts are drawn, but the mosaic is still applied.
    m_drawTexts = CMovieOverlay::CanDrawText();
    // The file protocol named outright: a file name is never taken for another protocol.
    m_url = "file:" + QFile::encodeName(fileName);

    // Set only once this call has created the file, so that a later failure deletes the
    // half-written file and not someone else's.
    bool fileCreated = false;
    // Every failure after the muxer context is asked for goes through here: it closes the file,
    // frees all FFmpeg state through Release, and removes the file if this call created it.
    auto fail = [&](const char* what, const QString& words = {}) {
        Trace(what);
        if (!words.isEmpty())
            NoteRefusal(false, words);
        if (m_output && m_output->pb)
            m_format->ioClosep(&m_output->pb);
        Release();
        if (fileCreated)
            QFile::remove(fileName);
        return 0;
    };

    std::string why;
    // libavformat is reached through m_format, which reports in `why` the reason it could not
    // load.
    m_format = AvFormat(&why);
    if (!m_format) {
        Trace(("libavformat does not load: " + why).c_str());
        NoteRefusal(false, QStringLiteral("FFmpeg's libavformat does not load: %1").arg(QString::fromStdString(why)));
        return 0;
    }
    // MP4 named outright: the export writes under a temporary name of another ending.
    if (m_format->allocOutputContext2(&m_output, nullptr, "mp4", m_url.constData()) < 0 || !m_output)
        return fail("no MP4 muxer", QStringLiteral("FFmpeg has no MP4 writer"));
    // The streams must exist before the header is written, and the file is created only after both
    // encoders have opened, so a failed encoder setup leaves no file behind.
    if (!OpenVideo())
        return fail("cannot set up the video", QStringLiteral("the video encoder cannot be set up for %1 x %2 at %3 a second")
                                                   .arg(m_outWidth).arg(m_outHeight).arg(m_fps));
    if (m_withAudio && !OpenAudio())
        return fail("cannot set up the sound", QStringLiteral("the sound encoder cannot be set up"));
    // Muxers flagged AVFMT_NOFILE do their own I/O and get no pb.
    if (!(m_output->oformat->flags & AVFMT_NOFILE)) {
        if (const int code = m_format->ioOpen(&m_output->pb, m_url.constData(), AVIO_FLAG_WRITE); code < 0) {
            NoteWriteError(code);
            return fail("cannot create the file");
        }
        fileCreated = true;
    }
    if (const int code = m_format->writeHeader(m_output, nullptr); code < 0) {
        NoteWriteError(code);
        return fail("cannot write the header");
    }
    // m_headerWritten is checked first by every write call and by Close.
    m_headerWritten = true;
    m_encodeFailed = false;
    // The thread starts only after everything it uses exists; Release stops it before freeing
    // those objects.
    m_encoder = std::thread(&CMovieWriter::EncodePictures, this);
    return 1;
}

bool CMovieWriter::OpenVideo()
{
    // The decoder runs slice threads with low delay, so each packet yields its picture at once;
    // DecodePicture counts a packet that yields nothing as a failure.
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!decoder || !(m_decoder = avcodec_alloc_context3(decoder)))
        return false;
    m_decoder->thread_type = FF_THREAD_SLICE;
    m_decoder->thread_count = CCodecH264::DecodeThreadCount();
    m_decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(m_decoder, decoder, nullptr) < 0)
        return false;

    m_decoded = av_frame_alloc();
    m_received = av_frame_alloc();
    m_decodePacket = av_packet_alloc();
    m_encodePacket = av_packet_alloc();
    m_audioPacket = av_packet_alloc();
    if (!m_decoded || !m_received || !m_decodePacket || !m_encodePacket || !m_audioPacket)
        return false;
    // m_yuv is the last composed picture, the one a repeat queues again.
    m_yuv = FreePicture();
    if (!m_yuv)
        return false;
    // Black until the first picture arrives.
    std::memset(m_yuv->data[0], 16, std::size_t(m_yuv->linesize[0]) * m_outHeight);
    // Cb = Cr = 128 is neutral; the chroma planes have (height + 1) / 2 rows.
    std::memset(m_yuv->data[1], 128, std::size_t(m_yuv->linesize[1]) * ((m_outHeight + 1) / 2));
    std::memset(m_yuv->data[2], 128, std::size_t(m_yuv->linesize[2]) * ((m_outHeight + 1) / 2));

    m_bgra.assign(std::size_t(m_outWidth) * m_outHeight * 4, 0);
    // The QImage wraps m_bgra's memory without copying, so MosaicBlockDC drawing on m_canvas
    // changes the bytes BgraToYuv reads back.
    m_canvas = QImage(m_bgra.data(), m_outWidth, m_outHeight, m_outWidth * 4, QImage::Format_RGB32);

    // libx264 is preferred by name; failing that, any H.264 encoder FFmpeg has is used.
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder || !(m_videoEncoder = avcodec_alloc_context3(encoder)))
        return false;
    m_videoEncoder->width = m_outWidth;
    m_videoEncoder->height = m_outHeight;
    // A time base of 1 / fps makes each pts a picture index, which is how WriteVideoFrame sets it.
    m_videoEncoder->time_base = AVRational{1, m_fps};
    m_videoEncoder->framerate = AVRational{m_fps, 1};
    m_videoEncoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The Baseline profile with no B-frames keeps packets in presentation order.
    m_videoEncoder->profile = FF_PROFILE_H264_BASELINE;
    m_videoEncoder->max_b_frames = 0;
    m_videoEncoder->qmin = 10;
    m_videoEncoder->qmax = 26;
    // The encoder picks its own thread count; its frame threads work while the next picture decodes.
    m_videoEncoder->thread_count = 0;
    // Containers that want codec headers out of band, as MP4 does, get them through the
    // global-header flag.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        m_videoEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_videoEncoder, encoder, nullptr) < 0)
        return false;

    m_videoStream = m_format->newStream(m_output, nullptr);
    if (!m_videoStream || avcodec_parameters_from_context(m_videoStream->codecpar, m_videoEncoder) < 0)
        return false;
    m_videoStream->time_base = m_videoEncoder->time_base;
    m_videoStream->avg_frame_rate = m_videoEncoder->framerate;
    return true;
}

bool CMovieWriter::OpenAudio()
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder || !(m_audioEncoder = avcodec_alloc_context3(encoder)))
        return false;
    // The recorder's samples are 16-bit; the encoder takes its own format (float for AAC).
    m_audioEncoder->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (!IsSupportedSampleFormat(m_audioEncoder->sample_fmt))
        return false;
    m_audioEncoder->sample_rate = kSampleRate;
    // One channel, matching PutSamples, which writes channel 0 only.
    av_channel_layout_default(&m_audioEncoder->ch_layout, 1);
    m_audioEncoder->bit_rate = kAudioBitRate;
    m_audioEncoder->profile = FF_PROFILE_AAC_LOW;
    // A time base of 1 / kSampleRate makes each audio pts a sample count, as EncodeQueuedSound
    // sets it from m_encodedSamples.
    m_audioEncoder->time_base = AVRational{1, kSampleRate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        m_audioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_audioEncoder, encoder, nullptr) < 0)
        return false;

    m_audioStream = m_format->newStream(m_output, nullptr);
    if (!m_audioStream || avcodec_parameters_from_context(m_audioStream->codecpar, m_audioEncoder) < 0)
        return false;
    m_audioStream->time_base = m_audioEncoder->time_base;

    m_audioFrame = av_frame_alloc();
    if (!m_audioFrame)
        return false;
    m_audioFrame->format = m_audioEncoder->sample_fmt;
    m_audioFrame->sample_rate = kSampleRate;
    // frame_size is the encoder's fixed number of samples per frame; 1024 is used when it gives
    // none, and EncodeQueuedSound sizes its pieces the same way.
    m_audioFrame->nb_samples = m_audioEncoder->frame_size > 0 ? m_audioEncoder->frame_size : 1024;
    // The buffer is allocated once and reused; EncodeQueuedSound makes it writable again before
    // each fill.
    if (av_channel_layout_copy(&m_audioFrame->ch_layout, &m_audioEncoder->ch_layout) < 0
        || av_frame_get_buffer(m_audioFrame, 0) < 0)
        return false;
    return true;
}

void CMovieWriter::Release()
{
    // The encoder thread is stopped first, because it uses the video encoder and the queued frames
    // freed below.
    StopEncoder();
    for (AVFrame*& picture : m_pictures)
        av_frame_free(&picture);
    m_pictures.clear();
    // m_pictures owns every picture frame, m_yuv among them, so m_yuv is only cleared here.
    m_yuv = nullptr;
    sws_freeContext(m_resize);
    m_resize = nullptr;
    m_resizeFormat = -1;
    avcodec_free_context(&m_decoder);
    avcodec_free_context(&m_videoEncoder);
    avcodec_free_context(&m_audioEncoder);
    av_frame_free(&m_decoded);
    av_frame_free(&m_received);
    av_frame_free(&m_audioFrame);
    av_packet_free(&m_decodePacket);
    av_packet_free(&m_encodePacket);
    av_packet_free(&m_audioPacket);
    if (m_output)
        m_format->freeContext(m_output);
    m_output = nullptr;
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_canvas = QImage();
    // The buffers give their memory back, not just their contents, so a closed writer holds no
    // picture-sized storage.
    m_bgra.clear();
    m_bgra.shrink_to_fit();
    m_pendingSound.clear();
    m_pendingSound.shrink_to_fit();
    // With the header flag cleared, every write call refuses until the next Open.
    m_headerWritten = false;
}

CMovieWriter::Decoded CMovieWriter::DecodePicture(const std::uint8_t* data, int size)
{
    // The recorder's own block in front of the H.264 data is skipped; a negative offset, or
    // nothing after it, counts as a damaged picture.
    const int offset = QV_RecorderBlock::PictureOffset(QByteArrayView(data, size));
    if (offset < 0 || size - offset <= 0) {
        NoteRefusal(true, QStringLiteral("has a damaged recorder's block in front of it"));
        return Decoded::Failed;
    }

    // The packet does not own its data, so the decoder takes a padded copy.
    av_packet_unref(m_decodePacket);
    // The packet points at the caller's bytes; data and size are cleared right after sending, so
    // the packet never refers to them once this returns.
    m_decodePacket->data = const_cast<std::uint8_t*>(data + offset);
    m_decodePacket->size = size - offset;
    int result = avcodec_send_packet(m_decoder, m_decodePacket);
    // EAGAIN means the decoder holds pictures not yet taken: they are dropped and the packet is
    // sent once more.
    if (result == AVERROR(EAGAIN)) {
        while (avcodec_receive_frame(m_decoder, m_received) == 0)
            av_frame_unref(m_received);
        result = avcodec_send_packet(m_decoder, m_decodePacket);
    }
    m_decodePacket->data = nullptr;
    m_decodePacket->size = 0;
    if (result < 0) {
        NoteRefusal(true, QStringLiteral("does not decode: %1").arg(AvWords(result)));
        return Decoded::Failed;
    }

    bool got = false;
    // Every picture the packet yields is taken, and only the last one stays in m_decoded.
    while (avcodec_receive_frame(m_decoder, m_received) == 0) {
        av_frame_unref(m_decoded);
        av_frame_move_ref(m_decoded, m_received);
        got = true;
    }
    if (!got) {
        NoteRefusal(true, QStringLiteral("decodes to nothing"));
        return Decoded::Failed;
    }
    // A picture of another size is decoded but not used, so WriteVideoFrame repeats the previous
    // picture instead.
    if (m_decoded->width != m_width || m_decoded->height != m_height)
        return Decoded::OtherSize;
    return Decoded::Picture;
}

std::vector<QRect> CMovieWriter::OverlayTiles(const std::vector<QRect>& areas)
{
    // Marks each 16 x 16 tile any area touches, in m_tiles, which is reused between calls. An area
    // from (20, 5) to (29, 14) touches only tile column 1 of tile row 0, the tile (16, 0, 16, 16).
    const int across = (m_outWidth + kTile - 1) / kTile;
    const int down = (m_outHeight + kTile - 1) / kTile;
    m_tiles.assign(std::size_t(across) * down, 0);
    const QRect picture(0, 0, m_outWidth, m_outHeight);
    for (const QRect& area : areas) {
        const QRect a = area.intersected(picture);
        if (a.isEmpty())
            continue;
        for (int ty = a.top() / kTile; ty <= a.bottom() / kTile; ++ty)
            std::fill_n(m_tiles.begin() + std::ptrdiff_t(ty) * across + a.left() / kTile,
                        a.right() / kTile - a.left() / kTile + 1, 1);
    }
    // Runs of touched tiles along each row of tiles, one rectangle each.
    std::vector<QRect> runs;
    // Neighbouring marked tiles in a row merge into one rectangle: tiles 2, 3 and 4 give a run 48
    // pixels wide starting at x = 32.
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across;) {
            if (!m_tiles[std::size_t(ty) * across + tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < across && m_tiles[std::size_t(ty) * across + tx])
                ++tx;
            const QRect run(first * kTile, ty * kTile, tx * kTile - first * kTile, kTile);
            // Runs at the right or bottom edge are cut to the picture; the output sides are even,
            // so the cut runs keep the even corners YuvToBgra and BgraToYuv need.
            runs.push_back(run.intersected(picture));
        }
    }
    return runs;
}

// A frame for the next picture, other than the last one: one the encoder has done with, or a
// new one.
AVFrame* CMovieWriter::FreePicture()
{
    // A frame is writable once the encoder thread has freed its reference; m_yuv is skipped
    // because a repeat may still queue it. When every frame is busy, a new one joins the pool.
    for (AVFrame* picture : m_pictures)
        if (picture != m_yuv && av_frame_is_writable(picture))
            return picture;
    AVFrame* picture = av_frame_alloc();
    if (!picture)
        return nullptr;
    m_pictures.push_back(picture);
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = m_outWidth;
    picture->height = m_outHeight;
    // A frame whose buffer fails stays in m_pictures, which Release frees.
    if (av_frame_get_buffer(picture, 0) < 0)
        return nullptr;
    return picture;
}

bool CMovieWriter::ConvertPicture(const QV_FrameHeader& record)
{
    AVFrame* const yuv = FreePicture();
    if (!yuv) {
        NoteRefusal(false, QStringLiteral("no memory is left for the next picture"));
        return false;
    }
    // With the same format and size the planes are simply copied. Otherwise swscale converts the
    // format and stretches to the output size, e.g. 704 x 240 to 704 x 480; sws_getCachedContext
    // keeps the scaler while these parameters stay the same.
    if (m_decoded->format == AV_PIX_FMT_YUV420P && m_width == m_outWidth && m_height == m_outHeight) {
        av_image_copy(yuv->data, yuv->linesize, const_cast<const std::uint8_t**>(m_decoded->data),
                      m_decoded->linesize, AV_PIX_FMT_YUV420P, m_outWidth, m_outHeight);
    } else {
        m_resize = sws_getCachedContext(m_resize, m_width, m_height, AVPixelFormat(m_decoded->format), m_outWidth,
                                        m_outHeight, AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        // sws_scale returns the number of rows written, so zero or less means failure.
        if (!m_resize
            || sws_scale(m_resize, m_decoded->data, m_decoded->linesize, 0, m_height, yuv->data, yuv->linesize) <= 0) {
            NoteRefusal(true, QStringLiteral("cannot be converted for the encoder once decoded"));
            return false;
        }
    }

    // The privacy cells are pixelated on 32 bits a pixel, in the tiles they touch; the rest of
    // the picture reaches the encoder as it was decoded.
    const std::vector<QRect> cells = m_overlay.MosaicCells(record, m_outWidth, m_outHeight);
    if (!cells.empty()) {
        // Every tile is converted to BGRA before any cell is pixelated and converted back only
        // after all cells are, because cells can share tiles.
        const std::vector<QRect> tiles = OverlayTiles(cells);
        const int stride = m_outWidth * 4;
        for (const QRect& tile : tiles)
            YuvToBgra(yuv, m_bgra.data(), stride, tile);
        for (const QRect& cell : cells)
            MosaicBlockDC(cell.height(), cell.width(), cell.x(), cell.y(), m_canvas);
        for (const QRect& tile : tiles)
            BgraToYuv(m_bgra.data(), stride, yuv, tile);
    }
    // Texts are blended straight into the YUV planes in the order Texts returns them, each from
    // its cached image.
    if (m_drawTexts) {
        for (const MovieOverlayText& text : m_overlay.Texts(record, m_outWidth, m_outHeight)) {
            QPoint topLeft;
            QRect inked;
            const QImage& image = m_overlay.TextImage(text, m_outHeight, topLeft, &inked);
            BlendOver(image, inked, topLeft, yuv, m_outWidth, m_outHeight);
        }
    }
    // m_yuv changes only after the whole picture has succeeded, so a failure leaves the previous
    // picture for repeats.
    m_yuv = yuv;
    return true;
}

bool CMovieWriter::WritePacket(AVCodecContext* encoder, AVStream* stream, AVPacket* packet, int& count)
{
    // Packet times are rescaled from the encoder's time base to the stream's, which the muxer may
    // change when it writes the header.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    int result = 0;
    {
        // The container orders the two streams' packets by time, whichever thread brings them.
        std::lock_guard lock(m_fileLock);
        result = m_format->interleavedWriteFrame(m_output, packet);
    }
    // The packet is unreferenced whether or not the write succeeded, ready for the next receive.
    av_packet_unref(packet);
    if (result < 0) {
        NoteWriteError(result);
        Trace("a packet could not be written");
        return false;
    }
    // count is m_videoPackets on the encoder thread or m_audioPackets on the caller's thread, so
    // each counter has a single writer.
    ++count;
    return true;
}

bool CMovieWriter::EncodeVideo(const AVFrame* frame)
{
    // A null frame puts the encoder into drain mode, and the loop below then runs until
    // AVERROR_EOF.
    if (const int code = avcodec_send_frame(m_videoEncoder, frame); code < 0) {
        Trace("the video encoder refused a picture");
        NoteEncoderFailure(QStringLiteral("the video encoder refused a picture: %1").arg(AvWords(code)));
        return false;
    }
    // The encoder holds pictures back at first (and more with threads); FlushVideo drains them.
    for (;;) {
        const int result = avcodec_receive_packet(m_videoEncoder, m_encodePacket);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        // Only the first encoder failure's words are kept.
        if (result < 0)
            NoteEncoderFailure(QStringLiteral("the video encoder failed: %1").arg(AvWords(result)));
        if (result < 0 || !WritePacket(m_videoEncoder, m_videoStream, m_encodePacket, m_videoPackets))
            return false;
    }
}

int CMovieWriter::WriteVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record)
{
    // After FlushVideo the video encoder has been drained, so no picture can follow.
    if (!m_headerWritten || m_videoFlushed) {
        NoteRefusal(false, QStringLiteral("the movie takes no more pictures"));
        return 0;
    }
    // With data, the packet is decoded: a failed decode refuses the call, while a picture of
    // another size is skipped and the last picture repeats. Without data the last picture repeats,
    // composed first if DecodeVideoFrame left one pending.
    if (data && size > 0) {
        const Decoded decoded = DecodePicture(data, size);
        if (decoded == Decoded::Failed)
            return 0;
        // A new packet replaces any pending picture, which is then never composed.
        m_composePending = false;
        if (decoded == Decoded::Picture && !ConvertPicture(record))
            return 0;
    } else if (m_composePending) {
        m_composePending = false;
        if (!ConvertPicture(m_pendingRecord))
            return 0;
    }
    // Every picture, repeats included, takes the next tick of 1 / frames per second.
    m_yuv->pts = m_videoFrames;
    // av_frame_ref copies the frame's properties, so the queued reference keeps this pts even when
    // the same picture is queued again; at 15 a second, the picture after 30 others gets pts 30,
    // two seconds in.
    if (!QueuePicture(m_yuv))
        return 0;
    // m_videoFrames counts queued pictures and is the picture time CatchUpSound compares against.
    ++m_videoFrames;
    return 1;
}

int CMovieWriter::DecodeVideoFrame(const std::uint8_t* data, int size, const QV_FrameHeader& record)
{
    // Decodes a packet without encoding anything, keeping the decoder's state current; the next
    // WriteVideoFrame without data composes and queues the picture.
    if (!m_headerWritten || m_videoFlushed || !data || size <= 0)
        return 0;
    const Decoded decoded = DecodePicture(data, size);
    if (decoded == Decoded::Failed)
        return 0;
    // Composed only when a repeat shows it: most such pictures are followed by one that does.
    m_composePending = decoded == Decoded::Picture;
    if (m_composePending)
        m_pendingRecord = record;
    return 1;
}

// Hands the encoder thread a reference to the picture, waiting while kQueuedPictures wait.
// False when the encoder has failed.
bool CMovieWriter::QueuePicture(const AVFrame* picture)
{
    AVFrame* queued = av_frame_alloc();
    // This is a new reference, not a copy: FreePicture sees the frame as busy until the encoder
    // thread frees this reference.
    if (!queued || av_frame_ref(queued, picture) < 0) {
        av_frame_free(&queued);
        NoteRefusal(false, QStringLiteral("no memory is left for the next picture"));
        return false;
    }
    std::unique_lock lock(m_queueLock);
    // The caller blocks while kQueuedPictures pictures are waiting; the encoder thread wakes it
    // after each pop and on failure.
    m_queueChanged.wait(lock, [this] { return m_queue.size() < std::size_t(kQueuedPictures) || m_encodeFailed; });
    if (m_encodeFailed) {
        lock.unlock();
        av_frame_free(&queued);
        // After an encoder failure the picture is dropped, and the failure is reported as this
        // call's refusal.
        NoteEncoderRefusal();
        return false;
    }
    m_queue.push_back(queued);
    m_queueChanged.notify_all();
    return true;
}

// The encoder thread: encodes the queued pictures in order until a null one, which drains the
// encoder. After a failure the pictures are only let go.
void CMovieWriter::EncodePictures()
{
    for (;;) {
        AVFrame* picture = nullptr;
        bool failed = false;
        {
            std::unique_lock lock(m_queueLock);
            // Waits for any entry; a null entry is StopEncoder's stop signal.
            m_queueChanged.wait(lock, [this] { return !m_queue.empty(); });
            picture = m_queue.front();
            m_queue.pop_front();
            failed = m_encodeFailed;
            // Notifying frees a slot for a QueuePicture waiting on a full queue.
            m_queueChanged.notify_all();
        }
        const bool last = picture == nullptr;
        // Once failed, later pictures are only freed, and the null entry ends the thread without
        // draining the encoder.
        const bool encoded = failed || EncodeVideo(picture);
        av_frame_free(&picture);
        if (!encoded) {
            std::lock_guard lock(m_queueLock);
            // Set under m_queueLock so that a waiting QueuePicture sees it and gives up.
            m_encodeFailed = true;
            m_queueChanged.notify_all();
        }
        if (last)
            return;
    }
}

// Drains the encoder and ends its thread; false when any picture failed.
bool CMovieWriter::StopEncoder()
{
    // joinable is false when no thread runs, e.g. after a failed Open or a second call, and then
    // nothing is queued.
    if (m_encoder.joinable()) {
        {
            std::lock_guard lock(m_queueLock);
            // The null entry goes behind every queued picture, so those pictures are encoded
            // before the drain unless the encoder has failed.
            m_queue.push_back(nullptr);
            m_queueChanged.notify_all();
        }
        m_encoder.join();
    }
    bool failed = false;
    {
        std::lock_guard lock(m_queueLock);
        for (AVFrame*& left : m_queue)
            av_frame_free(&left);
        m_queue.clear();
        failed = m_encodeFailed;
    }
    if (failed)
        NoteEncoderRefusal();
    return !failed;
}

int CMovieWriter::FlushVideo()
{
    if (!m_headerWritten) {
        NoteRefusal(false, QStringLiteral("the movie is not open"));
        return 0;
    }
    // A second flush does not stop the encoder again; it only reports how the first one ended.
    if (m_videoFlushed) {
        if (m_encodeFailed)
            NoteEncoderRefusal();
        return m_encodeFailed ? 0 : 1;
    }
    m_videoFlushed = true;
    return StopEncoder() ? 1 : 0;
}

bool CMovieWriter::EncodeAudio(const AVFrame* frame)
{
    // Runs on the caller's thread; its packets share the muxer with the video through
    // WritePacket's lock.
    if (const int code = avcodec_send_frame(m_audioEncoder, frame); code < 0) {
        Trace("the sound encoder refused samples");
        NoteRefusal(false, QStringLiteral("the sound encoder refused samples: %1").arg(AvWords(code)));
        return false;
    }
    for (;;) {
        const int result = avcodec_receive_packet(m_audioEncoder, m_audioPacket);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0 || !WritePacket(m_audioEncoder, m_audioStream, m_audioPacket, m_audioPackets))
            return false;
    }
}

bool CMovieWriter::EncodeQueuedSound(bool final)
{
    const int frameSize = m_audioEncoder->frame_size > 0 ? m_audioEncoder->frame_size : 1024;
    // Encoders with AV_CODEC_CAP_SMALL_LAST_FRAME accept a short last frame; for others it is
    // padded with silence up to frameSize.
    const bool smallLast = m_audioEncoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    std::size_t used = 0;
    bool ok = true;
    while (ok) {
        const std::size_t left = m_pendingSound.size() - used;
        // Without final only whole frames go out. With 2500 samples pending and frames of 1024,
        // two frames are encoded and 452 samples wait; with final a third frame takes those 452,
        // either short or padded to 1024.
        if (left == 0 || (left < std::size_t(frameSize) && !final))
            break;
        const int count = int(std::min<std::size_t>(left, std::size_t(frameSize)));
        // The encoder may still hold a reference to the frame's buffer; making it writable gives a
        // fresh buffer then, so samples the encoder holds are not overwritten.
        if (av_frame_make_writable(m_audioFrame) < 0) {
            NoteRefusal(false, QStringLiteral("no memory is left for the sound"));
            ok = false;
            break;
        }
        // The last frame is shorter or filled up with silence.
        m_audioFrame->nb_samples = count < frameSize && smallLast ? count : frameSize;
        std::vector<float> silence;
        const float* samples = m_pendingSound.data() + used;
        if (count < m_audioFrame->nb_samples) {
            silence.assign(std::size_t(m_audioFrame->nb_samples), 0.0f);
            std::copy_n(samples, count, silence.begin());
            samples = silence.data();
        }
        ok = PutSamples(m_audioFrame, 0, samples, m_audioFrame->nb_samples);
        if (!ok)
            NoteRefusal(false, QStringLiteral("the sound encoder takes samples of a form this writer does not make"));
        // pts counts samples in the 1 / kSampleRate time base, padding included.
        m_audioFrame->pts = m_encodedSamples;
        m_encodedSamples += m_audioFrame->nb_samples;
        ok = ok && EncodeAudio(m_audioFrame);
        used += std::size_t(count);
    }
    // Consumed samples are removed even when encoding failed, so they are not sent twice.
    m_pendingSound.erase(m_pendingSound.begin(), m_pendingSound.begin() + std::ptrdiff_t(used));
    if (final && ok)
        ok = EncodeAudio(nullptr);
    return ok;
}

bool CMovieWriter::QueueSilence(std::int64_t samples)
{
    while (samples > 0) {
        // Silence goes in pieces of kSilencePiece samples, 8 seconds each, and each piece is
        // encoded before the next is added, so a long gap never sits whole in m_pendingSound.
        const int piece = int(std::min<std::int64_t>(samples, kSilencePiece));
        m_pendingSound.insert(m_pendingSound.end(), std::size_t(piece), 0.0f);
        // Silence counts as sound written, so m_soundSamples stays the sound's position in the
        // movie.
        m_soundSamples += piece;
        samples -= piece;
        if (!EncodeQueuedSound(false))
            return false;
    }
    return true;
}

bool CMovieWriter::CatchUpSound()
{
    // Picture time in samples: at 10 pictures a second, 25 queued pictures are 2.5 × kSampleRate
    // samples. Sound standing at 1.8 seconds is then 0.7 seconds behind, at least half a second,
    // so 0.7 seconds of silence is added; a lag under half a second is left alone.
    const std::int64_t pictureSamples = m_videoFrames * kSampleRate / m_fps;
    const std::int64_t behind = pictureSamples - m_soundSamples;
    return behind < kCatchUpSamples || QueueSilence(behind);
}

int CMovieWriter::WriteAudioFrame(const std::uint8_t* data, int size)
{
    // The sound is placed after the pictures queued so far; WriteAudioFrameAt places it at a given
    // sample instead.
    if (!m_headerWritten || !m_withAudio || !data || size <= 0)
        return 0;
    if (!CatchUpSound())
        return 0;
    return AppendSound(data, size) ? 1 : 0;
}

int CMovieWriter::WriteAudioFrameAt(std::int64_t at, const std::uint8_t* data, int size)
{
    if (!m_headerWritten || !m_withAudio || !data || size <= 0) {
        NoteRefusal(false, QStringLiteral("the movie takes no sound"));
        return 0;
    }
    // at and m_soundSamples are sample positions, and one byte of data is one sample. Sound beyond
    // kPlaceTolerance later than the writer's position gets silence in front of it, and sound that
    // far earlier loses its first samples: with 8000 samples written and at = 7000, a tolerance
    // under 1000 drops the first 1000 bytes.
    const std::int64_t drift = at - m_soundSamples;
    if (drift > kPlaceTolerance) {
        if (!QueueSilence(drift))
            return 0;
    } else if (drift < -kPlaceTolerance) {
        const int skip = int(std::min<std::int64_t>(-drift, size));
        data += skip;
        size -= skip;
        // A block that lies wholly before the sound's position is dropped, and the call still
        // succeeds.
        if (size == 0)
            return 1;
    }
    return AppendSound(data, size) ? 1 : 0;
}

bool CMovieWriter::AppendSound(const std::uint8_t* data, int size)
{
    // Each mu-law byte expands to one 16-bit sample.
    std::vector<std::int16_t> expanded(static_cast<std::size_t>(size));
    if (!m_g711.ExpandMuLaw(size, data, expanded.data())) {
        NoteRefusal(false, QStringLiteral("the recording's sound cannot be expanded"));
        return false;
    }
    const std::size_t start = m_pendingSound.size();
    // Samples become floats in -1..1 by dividing by 32768: -32768 gives -1.0 and 16384 gives 0.5.
    // PutSamples multiplies back, so 16-bit encoders get the recorder's values again.
    m_pendingSound.resize(start + expanded.size());
    for (std::size_t i = 0; i < expanded.size(); ++i)
        m_pendingSound[start + i] = expanded[i] / 32768.0f;
    // Then the frames that are now complete are encoded.
    m_soundSamples += size;
    return EncodeQueuedSound(false);
}

int CMovieWriter::Close()
{
    // Returns 0 when nothing is open, and also when the header was never written.
    if (!m_output)
        return 0;
    bool ok = m_headerWritten;
    if (m_headerWritten) {
        // The video is drained first so that m_videoFrames is final before the sound is padded up
        // to the end of the pictures and flushed.
        if (!m_videoFlushed && !FlushVideo())
            ok = false;
        if (m_withAudio && !(CatchUpSound() && EncodeQueuedSound(true)))
            ok = false;
        // The trailer is written even when an earlier step failed.
        if (const int code = m_format->writeTrailer(m_output); code < 0) {
            NoteWriteError(code);
            ok = false;
        }
    }
    if (m_output->pb) {
        // pb->error holds an I/O error from earlier buffered writes that no single call reported.
        if (m_output->pb->error < 0) {
            NoteWriteError(m_output->pb->error);
            ok = false;
        }
        if (const int code = m_format->ioClosep(&m_output->pb); code < 0) {
            NoteWriteError(code);
            ok = false;
        }
    }
    if (!ok)
        Trace("the file was not completely written");
    // Release runs in every case, so after Close the writer can be opened again.
    Release();
    return ok ? 1 : 0;
}

void CMovieWriter::NoteWriteError(int code)
{
    // The words are made before the lock is taken; only the first write error is kept.
    const QString words = AvWords(code);
    std::lock_guard lock(m_fileLock);
    if (m_writeError.isEmpty())
        m_writeError = words;
}

// Keeps the latest refusal; picture is true for refusals about one picture's data, such as a
// damaged block or a failed decode.
void CMovieWriter::NoteRefusal(bool picture, const QString& words)
{
    std::lock_guard lock(m_fileLock);
    m_refusal = {picture, words};
}

// Only the first encoder failure is kept; NoteEncoderRefusal turns it into the refusal the caller
// sees.
void CMovieWriter::NoteEncoderFailure(const QString& words)
{
    std::lock_guard lock(m_fileLock);
    if (m_encoderWords.isEmpty())
        m_encoderWords = words;
}

void CMovieWriter::NoteEncoderRefusal()
{
    std::lock_guard lock(m_fileLock);
    // A packet the file did not take stops the encoder too: WriteError says that one.
    m_refusal = {false, m_encoderWords.isEmpty() ? QStringLiteral("the video encoder stopped") : m_encoderWords};
}

// Read under the lock that both threads write the notes under.
IMovieOutput::Refusal CMovieWriter::LastRefusal() const
{
    std::lock_guard lock(m_fileLock);
    return m_refusal;
}

QString CMovieWriter::WriteError() const
{
    std::lock_guard lock(m_fileLock);
    return m_writeError;
}
