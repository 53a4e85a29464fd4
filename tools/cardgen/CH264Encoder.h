#pragma once
// H.264 as the recorder writes it, through libavcodec's libx264 encoder: baseline profile,
// Annex B byte stream, parameter sets before every I-frame, a fixed I-frame interval, no
// picture delay (one picture in, one picture out), one or several slices per picture.

#include <QByteArray>
#include <QImage>
#include <QString>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace cardgen {

class CH264Encoder {
public:
    CH264Encoder() = default;
    ~CH264Encoder();
    CH264Encoder(const CH264Encoder&) = delete;
    CH264Encoder& operator=(const CH264Encoder&) = delete;

    // bitrateKbps 0: constant quality `crf`; else the encoder holds that bitrate.
    bool Open(int width, int height, int fps, int gop, int slices, int crf, QString* error, int bitrateKbps = 0);
    // Encodes one picture of the opened size (QImage::Format_RGB32) into `picture` (Annex B).
    bool Encode(const QImage& rgb, QByteArray& picture, bool& keyFrame, QString* error);
    void Close();

private:
    AVCodecContext* m_ctx = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
    qint64 m_pts = 0;
};

} // namespace cardgen
