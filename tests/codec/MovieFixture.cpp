/*
 * Builds recordings with the card generator and reads them back through the data file reader, and
 * reads written movies back through libavformat and libavcodec for the tests to inspect.
 * MakeRecording generates a card in a temporary folder and walks its first recording record by
 * record. It sorts channel 0 pictures into seconds by counting them and sorts sound into seconds
 * by time, then drops the opening seconds. ReadMovie lists each stream's parameters and the timing
 * of every packet in seconds. ForEachPicture and DecodeSound share OpenInput, OpenDecoder and
 * DecodeStream, which reads packets until its callback returns false and then drains the decoder.
 * Failures come back as an error string or as an empty or zero result.
 */
#include "MovieFixture.h"

#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/store/CDataFileReader.h"
#include "roadlens/store/RecordingLayout.h"

#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The generated car stands still for its first seconds.
constexpr int kSkipSeconds = 3;

// avformat_close_input takes a pointer to a pointer and nulls it. Here it only nulls the deleter's
// local copy, which does no harm because unique_ptr drops its own pointer after calling the
// deleter.
struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// Returns null when the file cannot be opened or its stream information cannot be found.
Input OpenInput(const QString& path)
{
    // The readers' notes on what they meet are of no interest here.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    // avformat_open_input allocates the context when it is handed a null pointer, and on failure
    // it frees it again, so an early return has nothing to close.
    AVFormatContext* c = nullptr;
    if (avformat_open_input(&c, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return nullptr;
    // The context is wrapped before avformat_find_stream_info, so the null return after a failed
    // probe still closes the opened file through InputCloser.
    Input input(c);
    if (avformat_find_stream_info(c, nullptr) < 0)
        return nullptr;
    return input;
}

struct DecoderDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using Decoder = std::unique_ptr<AVCodecContext, DecoderDeleter>;

// Finds the decoder for the stream's codec, copies the stream's parameters into a new context and
// opens it. Any failing step returns null, and a context that was already allocated is freed by
// DecoderDeleter.
Decoder OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    Decoder d(avcodec_alloc_context3(codec));
    if (!d || avcodec_parameters_to_context(d.get(), stream->codecpar) < 0 || avcodec_open2(d.get(), codec, nullptr) < 0)
        return nullptr;
    // Tells the decoder which time base the packets' timestamps use, so decoded frames carry times
    // in the stream's units.
    d->pkt_timebase = stream->time_base;
    return d;
}

// Feeds every packet of one stream (then the drain) to `take` as decoded frames.
template <typename Take>
void DecodeStream(AVFormatContext* input, int streamIndex, AVCodecContext* decoder, Take take)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Set to false by the first take that returns false. From then on no frame is received, no
    // packet is read and the final drain is skipped.
    bool more = true;
    // Pulls every frame the decoder has ready. A nonzero return from avcodec_receive_frame ends
    // the loop: it means the decoder needs more input, or it has finished draining.
    auto drain = [&] {
        while (more && avcodec_receive_frame(decoder, frame) == 0) {
            more = take(frame);
            // Releases the frame's buffers so the same AVFrame can be filled by the next receive.
            av_frame_unref(frame);
        }
    };
    while (more && av_read_frame(input, packet) >= 0) {
        // Packets of other streams are skipped. A packet the decoder refuses is dropped, and
        // reading goes on.
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder, packet) >= 0)
            drain();
        // Runs for skipped packets too, because av_read_frame refills the same packet on every
        // pass.
        av_packet_unref(packet);
    }
    // A null packet puts the decoder into draining mode, which releases the frames it still holds
    // back.
    if (more && avcodec_send_packet(decoder, nullptr) >= 0)
        drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
}

} // namespace

StoredRecording MakeRecording(int width, int height, int fps, int seconds)
{
    // Caps libav's log level at errors, as OpenInput does, and leaves a level that is already
    // lower alone.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    StoredRecording out;
    cardgen::Scenario s;
    s.width = width;
    s.height = height;
    s.fps = fps;
    // With the GOP equal to fps, each second of fps pictures counted from the first should open
    // with an I-frame. The check at the end requires exactly that.
    s.gop = fps;
    // Generates the skipped seconds as well. For example, seconds = 3 gives 6 generated seconds,
    // and 3 remain after the erase below.
    s.durationSeconds = kSkipSeconds + seconds;
    s.splitMinutes = 60;
    s.audio = true;
    s.externalType = 0;
    s.gpsRate = 1;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;

    // QTemporaryDir deletes the folder and the generated card when MakeRecording returns. Every
    // payload kept is copied into a QByteArray before that happens.
    QTemporaryDir dir;
    cardgen::CardManifest manifest;
    QString error;
    // The error text may be empty when generation succeeded but produced no recording; the message
    // is then only the prefix.
    if (!dir.isValid() || !cardgen::GenerateCard(s, dir.path(), &error, &manifest) || manifest.recordings.empty()) {
        out.error = QStringLiteral("card not generated: ") + error;
        return out;
    }
    CDataFileReader reader;
    if (!reader.Open(manifest.recordings.front().dataPath)) {
        out.error = reader.Error();
        return out;
    }
    out.width = width;
    out.height = height;
    out.fps = fps;
    out.seconds.resize(std::size_t(kSkipSeconds + seconds));
    out.sound.resize(std::size_t(kSkipSeconds + seconds));
    // startMs comes from the first record of any type. Sound seconds are counted from that moment.
    qint64 startMs = -1;
    int pictures = 0;
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        if (startMs < 0)
            startMs = h.UtcMs();
        // Only channel 0 pictures and audio records are kept. Everything else is skipped before
        // its payload is read.
        const bool video = h.type == FRAME_VIDEO && h.channel == 0;
        if (!video && h.type != FRAME_AUDIO)
            continue;
        QByteArray payload;
        if (!reader.ReadPayload(payload)) {
            out.error = reader.Error();
            return out;
        }
        // Pictures go into seconds by count and sound by time. At fps 10, the 25th picture
        // (pictures = 24) lands in second 2. A sound record 3450 ms after startMs lands in second
        // 3.
        const std::size_t second = video ? std::size_t(pictures++ / fps) : std::size_t((h.UtcMs() - startMs) / 1000);
        // Records past the last wanted second are dropped, but reading continues to the end of the
        // file.
        if (second >= out.seconds.size())
            continue;
        if (video)
            out.seconds[second].push_back({h, payload});
        else
            out.sound[second].append(payload);
    }
    // Both vectors were sized to kSkipSeconds + seconds, so the erase leaves exactly `seconds`
    // entries, with index 0 as the first kept second.
    out.seconds.erase(out.seconds.begin(), out.seconds.begin() + kSkipSeconds);
    out.sound.erase(out.sound.begin(), out.sound.begin() + kSkipSeconds);
    // Every kept second must have fps pictures, an I-frame first and 8000 bytes of sound. The size
    // test short-circuits before front() is called on an empty second. Each failing second
    // overwrites the error, so the message names the last one, and the data is returned either
    // way.
    for (std::size_t i = 0; i < out.seconds.size(); ++i) {
        const auto& pics = out.seconds[i];
        if (int(pics.size()) != fps || pics.front().header.pictureKind != FRAME_KIND_I || out.sound[i].size() != 8000)
            out.error = QStringLiteral("second %1 is not whole").arg(i);
    }
    return out;
}

// Compares each packet's start with the previous packet's end, so overlaps count as well as gaps.
// A packet at pts 0 with duration 0.1, followed by one at 0.12, gives 0.02. With fewer than two
// packets the result is 0.
double MovieStream::LargestGap() const
{
    double gap = 0;
    for (std::size_t i = 1; i < packets.size(); ++i)
        gap = std::max(gap, std::abs(packets[i].pts - (packets[i - 1].pts + packets[i - 1].duration)));
    return gap;
}

// Returns the first stream whose codec libavcodec classes as video, or null if there is none.
// Audio below works the same way for sound.
const MovieStream* MovieInfo::Video() const
{
    for (const MovieStream& s : streams)
        if (avcodec_get_type(AVCodecID(s.codecId)) == AVMEDIA_TYPE_VIDEO)
            return &s;
    return nullptr;
}

const MovieStream* MovieInfo::Audio() const
{
    for (const MovieStream& s : streams)
        if (avcodec_get_type(AVCodecID(s.codecId)) == AVMEDIA_TYPE_AUDIO)
            return &s;
    return nullptr;
}

// Copies each stream's parameters from its codecpar, then reads every packet and converts its time
// to seconds through the stream's time base. With a time base of 1/10240, a pts of 1024 becomes
// 0.1 s.
MovieInfo ReadMovie(const QString& path)
{
    MovieInfo info;
    Input input = OpenInput(path);
    if (!input) {
        info.error = QStringLiteral("libavformat cannot read ") + path;
        return info;
    }
    // A demuxer's name can list several formats separated by commas, which is why the test checks
    // it with contains.
    info.format = QString::fromLatin1(input->iformat->name);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* st = input->streams[i];
        MovieStream s;
        s.codecId = st->codecpar->codec_id;
        s.codecTag = st->codecpar->codec_tag;
        s.profile = st->codecpar->profile;
        s.width = st->codecpar->width;
        s.height = st->codecpar->height;
        s.sampleRate = st->codecpar->sample_rate;
        s.channels = st->codecpar->ch_layout.nb_channels;
        s.bitsPerSample = st->codecpar->bits_per_coded_sample;
        // nb_frames is 0 when the container does not state it.
        s.frames = st->nb_frames;
        s.rateNum = st->r_frame_rate.num;
        s.rateDen = st->r_frame_rate.den;
        info.streams.push_back(s);
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input.get(), packet) >= 0) {
        const AVStream* st = input->streams[packet->stream_index];
        const double tb = av_q2d(st->time_base);
        // Uses the dts when the packet carries no pts.
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // info.streams was filled in stream order, so a packet's stream_index picks its own
        // MovieStream.
        info.streams[std::size_t(packet->stream_index)].packets.push_back(
            {pts * tb, packet->duration * tb, packet->size, (packet->flags & AV_PKT_FLAG_KEY) != 0});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return info;
}

// Decodes the best video stream and converts each frame to BGRA inside one reused RGB32 QImage. On
// a little-endian machine those two formats share the same byte order. Returns the number of
// pictures handed to take, or 0 when the file, stream or decoder cannot be opened.
int ForEachPicture(const QString& path, int count, const std::function<void(const QImage&)>& take)
{
    Input input = OpenInput(path);
    if (!input)
        return 0;
    // Returns a negative value when the file has no video stream.
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return 0;
    Decoder decoder = OpenDecoder(input->streams[index]);
    if (!decoder)
        return 0;
    // sws_getCachedContext creates the scaler on the first frame, reuses it while sizes and
    // formats stay the same, and it is freed once after decoding.
    SwsContext* scaler = nullptr;
    // One image for every picture: a fresh one a picture costs more than the decoding.
    QImage image;
    int taken = 0;
    DecodeStream(input.get(), index, decoder.get(), [&](AVFrame* frame) {
        // The image is reallocated only when the frame size changes, so take sees the same buffer
        // from picture to picture.
        if (image.width() != frame->width || image.height() != frame->height)
            image = QImage(frame->width, frame->height, QImage::Format_RGB32);
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                      frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        // RGB32 is a single packed plane: the image's bits serve as the only target plane, with
        // bytesPerLine as its stride.
        std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        take(image);
        // The check comes after counting, so a count of 0 or less still delivers one picture
        // before decoding stops.
        return ++taken < count;
    });
    sws_freeContext(scaler);
    return taken;
}

std::vector<QImage> DecodePictures(const QString& path, int count)
{
    std::vector<QImage> pictures;
    // copy() gives each kept picture its own pixels, as the header asks of callers that keep the
    // image.
    ForEachPicture(path, count, [&](const QImage& picture) { pictures.push_back(picture.copy()); });
    return pictures;
}

// Keeps only frames in float formats and reads only data[0]; for planar float that is the first
// channel. Frames in other formats are skipped, and an unreadable file or a missing stream gives
// an empty vector.
std::vector<float> DecodeSound(const QString& path)
{
    std::vector<float> sound;
    Input input = OpenInput(path);
    if (!input)
        return sound;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return sound;
    Decoder decoder = OpenDecoder(input->streams[index]);
    if (!decoder)
        return sound;
    DecodeStream(input.get(), index, decoder.get(), [&](AVFrame* frame) {
        if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT) {
            const float* samples = reinterpret_cast<const float*>(frame->data[0]);
            sound.insert(sound.end(), samples, samples + frame->nb_samples);
        }
        // Always returns true, so the whole stream is decoded.
        return true;
    });
    return sound;
}
