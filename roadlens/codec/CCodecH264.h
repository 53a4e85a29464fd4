#pragma once
// CCodecH264 turns one stored video record (an H.264 access unit, optionally preceded by the
// recorder's 40-byte block) into a 24-bit BGR picture of the recorded size, optionally mirrored
// and deinterlaced, with the user's brightness and contrast applied by the scaler.
//
// One lock covers decoding, conversion and closing, so Close from another thread waits for a
// decode or conversion in progress and never frees what it uses.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <mutex>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class CCodecH264 {
public:
    // FFmpeg's number of the BGR24 pixel format, the only output this program uses.
    static constexpr int kFormatBgr24 = 3;
    static constexpr int kNoChannel = 255;
    // The setting's value that picks the mode from the playback clock.
    static constexpr int kDeinterlaceAutomatic = 99;
    // The largest picture the decoder opens for: a side, and the pixels of the whole.
    static constexpr int kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = std::int64_t(8192) * 4320;
    // True when a picture of that size lies within the limits above.
    static bool SizeAllowed(int width, int height)
    {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
            && std::int64_t(width) * height <= kMaxPixels;
    }

    // What the playback clock is doing, as the automatic deinterlace mode needs it.
    enum class ClockMode { Stopped, Playing };
    using ClockModeQuery = std::function<ClockMode()>;

    CCodecH264();
    ~CCodecH264();
    CCodecH264(const CCodecH264&) = delete;
    CCodecH264& operator=(const CCodecH264&) = delete;

    // Decodes one record. Returns 1 only when a picture of exactly width x height came out of this
    // record, else 0. A record of another size reopens the decoder. A record that starts with the
    // recorder's block but fails its checks is refused without changing anything.
    int Decode(int channel, int width, int height, const std::uint8_t* payload, int size,
               int format = kFormatBgr24);

    // Converts the last decoded picture: mirror = 1 flips rows left to right; 720-wide pictures
    // of 480 rows or more are deinterlaced as the setting says. Returns the picture
    // (Width() x Height() x 3 bytes, valid until the next call on this decoder), or nullptr after
    // a failed decode, when closed, or when the conversion fails.
    const std::uint8_t* ConvertPicture(int mirror);
    // The same, copied into `out` under the decoder's lock; false when there is no picture or
    // `outSize` is smaller than the picture.
    bool ConvertPicture(int mirror, std::uint8_t* out, std::size_t outSize);

    // A decoded picture kept before conversion (a reference to the decoder's frame), so that a
    // player can hold several and convert one when it is shown.
    using DecodedPicture = std::shared_ptr<const AVFrame>;
    // The picture of the last successful Decode; null when there is none.
    DecodedPicture TakeDecodedPicture();
    // Bytes a kept picture holds, for memory budgets.
    static std::size_t DecodedPictureBytes(const DecodedPicture& picture);

    // What the conversion of a kept picture applies, taken when the picture is shown, so that a
    // later conversion gives the picture of that moment.
    struct Conversion {
        int mirror = 0;
        int brightness = 0; // user units, as GetBrightness and GetContrast give them
        int contrast = 0;
        int deinterlace = 0; // the mode for the sizes that are deinterlaced, 0 none
    };
    // True when the kept picture is one of width x height.
    static bool HasSize(const DecodedPicture& picture, int width, int height);
    // The conversion ConvertPicture applies now (adjustments, deinterlace mode of the moment).
    Conversion CurrentConversion(int mirror);
    // Converts a kept picture as `conversion` says on this object's own conversion scaler (its
    // decoder is untouched; safe from any thread): BGR24 of the picture's size, the bytes
    // ConvertPicture gave for it with the same settings, into rows `stride` bytes apart.
    bool ConvertKept(const DecodedPicture& picture, const Conversion& conversion, std::uint8_t* out, int stride);
    // The same as 32-bit pixels (QImage::Format_RGB32 words), the form a painter scales fastest.
    // False for a picture that is deinterlaced.
    bool ConvertKeptRgb32(const DecodedPicture& picture, const Conversion& conversion, std::uint8_t* out, int stride);

    // Frees every decoder resource; size 0 x 0, format -1. Adjustments return to neutral.
    void Close();
    void CloseIfOpen();

    // Brightness -100..100 and contrast -99..100 in user units, kept in the scaler; 0 when closed.
    // Values outside the range are ignored.
    int GetBrightness();
    int GetContrast();
    void SetBrightness(int value);
    void SetContrast(int value);

    // The DEINTERLACE setting: 0 off, 1..3 a mode, 99 automatic (3 while the clock is stopped,
    // 2 while it plays). Without a query the clock counts as stopped.
    void SetDeinterlaceSetting(int value);
    void SetClockModeQuery(ClockModeQuery query);

    // FFmpeg's one-time set-up for the decoder and the conversions, done by opening and
    // freeing one of each.
    static void Prepare();
    // Threads the decoder gives FFmpeg's slice threading (the same for every decoder).
    static int DecodeThreadCount();
    // Coded slices in one Annex B access unit (NAL units of types 1 and 5).
    static int SliceCount(const std::uint8_t* data, int length);
    // Threads the open decoder was given: one for a stream whose first picture is one slice,
    // where slice threads have nothing to share, else DecodeThreadCount(); 0 when closed.
    int DecodeThreads() const;
    // Threads the conversion to BGR24 uses for a picture of that size.
    static int ConvertThreadCount(int width, int height);

    int Width() const;
    int Height() const;
    int Format() const;
    int Channel() const;
    bool IsOpen() const;

private:
    struct ColourDetails;

    // `first` is the access unit the decoder opens for; its slices decide the threads.
    int Open(int width, int height, int format, const std::uint8_t* first, int length);
    void CloseLocked();
    bool IsOpenLocked() const;
    bool CreateScaler(int sourceFormat);
    enum class DecodeResult { Picture, NoPicture, Error };
    DecodeResult DecodePacket(const std::uint8_t* data, int length);
    const std::uint8_t* ConvertLocked(int mirror);
    bool ReadColourDetails(ColourDetails& details) const;
    void WriteColourDetails(const ColourDetails& details);
    // The conversion scaler for a kept picture into `format`.
    SwsContext* KeptScaler(const AVFrame& picture, int format, const Conversion& conversion);
    bool ConvertInto(const AVFrame& picture, SwsContext* scaler, int format, std::uint8_t* out, int stride);

    mutable std::mutex m_lock;

    // Converted picture (wrapped by m_output) and the deinterlaced copy of it.
    AVBufferRef* m_picture = nullptr;
    std::uint8_t* m_deinterlaced = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
    int m_channel = kNoChannel;

    AVCodecContext* m_context = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_received = nullptr;
    AVFrame* m_output = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_scalerSourceFormat = -1;

    bool m_pictureValid = false;

    // Conversions of kept pictures, apart from the decoder's own.
    SwsContext* m_keptScaler = nullptr;
    struct KeptKey {
        int width = 0, height = 0, sourceFormat = -1, format = -1;
        bool operator==(const KeptKey&) const = default;
    } m_keptKey;
    std::vector<std::uint8_t> m_keptRows, m_keptDeinterlaced;

    std::atomic<int> m_deinterlaceSetting{kDeinterlaceAutomatic};
    ClockModeQuery m_clockMode;
};
