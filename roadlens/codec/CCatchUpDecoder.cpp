#include "CCatchUpDecoder.h"

#include "CodecLogCallback.h"
#include "roadlens/store/QV_RecorderBlock.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
}

namespace {

// FFmpeg's own cap on the threads it picks by itself.
constexpr int kMaxThreads = 16;

} // namespace

CCatchUpDecoder::CCatchUpDecoder(int threads) : m_threads(ThreadCount(threads)) {}

CCatchUpDecoder::~CCatchUpDecoder()
{
    Close();
}

int CCatchUpDecoder::ThreadCount(int threads)
{
    return std::clamp(threads > 0 ? threads : av_cpu_count(), 1, kMaxThreads);
}

void CCatchUpDecoder::Close()
{
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_received);
    m_first = m_sent = m_next = -1;
    m_width = m_height = 0;
    m_draining = false;
}

bool CCatchUpDecoder::Start(int first, int width, int height)
{
    Close();
    if (first < 0 || !CCodecH264::SizeAllowed(width, height))
        return false;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return false;
    InstallCodecLogCallback();
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_received = av_frame_alloc();
    if (!m_context || !m_packet || !m_received) {
        Close();
        return false;
    }
    // No low-delay flag: it turns frame threading off.
    m_context->thread_type = FF_THREAD_FRAME;
    m_context->thread_count = m_threads;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        Close();
        return false;
    }
    m_first = first;
    m_sent = first - 1;
    m_next = first;
    m_width = width;
    m_height = height;
    return true;
}

bool CCatchUpDecoder::Send(const QByteArray& record)
{
    // A record that starts with the recorder's block but fails its checks is refused, as
    // CCodecH264 refuses it.
    const int offset = QV_RecorderBlock::PictureOffset(record);
    if (offset < 0 || offset >= record.size())
        return false;
    // The packet is not reference-counted, so the decoder takes a padded copy of it.
    av_packet_unref(m_packet);
    m_packet->data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(record.constData())) + offset;
    m_packet->size = int(record.size()) - offset;
    m_packet->pts = m_sent + 1;
    m_packet->dts = m_sent + 1;
    const int result = avcodec_send_packet(m_context, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (result < 0)
        return false;
    ++m_sent;
    return true;
}

CCatchUpDecoder::Result CCatchUpDecoder::Fail()
{
    Close();
    return Result::Failed;
}

CCatchUpDecoder::Result CCatchUpDecoder::Next(int last, const ReadRecord& read, CCodecH264::DecodedPicture& picture,
                                              int& position)
{
    picture.reset();
    position = -1;
    if (!m_context)
        return Result::Failed;
    for (;;) {
        const int result = avcodec_receive_frame(m_context, m_received);
        if (result == 0)
            break;
        // The end of a drained run, or an error: the picture wanted is not coming.
        if (result != AVERROR(EAGAIN))
            return Fail();
        if (m_sent < last) {
            if (!read || !read(m_sent + 1, m_record) || !Send(m_record))
                return Fail();
        } else if (m_draining || avcodec_send_packet(m_context, nullptr) < 0) {
            return Fail();
        } else {
            m_draining = true;
        }
    }
    // One picture a record, in order: a record that gave none shows as a gap.
    const bool inOrder = m_received->pts == AV_NOPTS_VALUE || m_received->pts == m_next;
    if (!inOrder || m_received->width != m_width || m_received->height != m_height) {
        av_frame_unref(m_received);
        return Fail();
    }
    AVFrame* out = av_frame_alloc();
    if (!out) {
        av_frame_unref(m_received);
        return Fail();
    }
    av_frame_move_ref(out, m_received);
    picture = CCodecH264::DecodedPicture(out, [](const AVFrame* f) {
        AVFrame* p = const_cast<AVFrame*>(f);
        av_frame_free(&p);
    });
    position = m_next++;
    return Result::Picture;
}
