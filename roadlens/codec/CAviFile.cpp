/*
 * Writes the AVI in one pass. Open writes the headers with zero counts. Each picture or sound
 * block is then appended as a chunk at m_end, and its index entry is kept in memory. Close appends
 * the idx1 index and rewrites the headers at offset 0 with the final counts. Every public method
 * takes m_lock, and the private helpers run under it. After the first failed write,
 * m_writingEnabled stays false, and nothing more is appended until the file is closed.
 */
#include "CAviFile.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Packs the four characters with the first in the lowest byte, so U32 writes them back to the file
// in reading order: "RIFF" becomes the bytes R, I, F, F.
constexpr std::uint32_t FourCC(const char (&s)[5])
{
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8
        | std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

constexpr std::uint32_t kVideoChunk = FourCC("00dc");
constexpr std::uint32_t kSoundChunk = FourCC("01wb");
constexpr std::uint32_t AVIF_HASINDEX = 0x10;
constexpr std::uint32_t AVIF_ISINTERLEAVED = 0x100;
constexpr std::uint32_t AVIIF_KEYFRAME = 0x10;

constexpr int kSoundRate = 8000;
constexpr int kSoundBlock = 2;
constexpr int kIndexEntrySize = 16;

// Little-endian fields appended to a byte array.
class Bytes {
public:
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data.append(char(v >> (8 * i)));
    }
    void U16(std::uint16_t v)
    {
        m_data.append(char(v));
        m_data.append(char(v >> 8));
    }
    void Id(const char (&s)[5]) { U32(FourCC(s)); }
    // A chunk or list header whose size is filled in by End.
    int Begin(const char (&id)[5])
    {
        Id(id);
        const int at = int(m_data.size());
        U32(0);
        return at;
    }
    void End(int sizeAt)
    {
        // Example: Begin with the size field at offset 4, then 8 more bytes appended. The data
        // size is 16, and 16 - 4 - 4 gives a size of 8, excluding the id and the size field
        // itself.
        const std::uint32_t size = std::uint32_t(m_data.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i)
            m_data[sizeAt + i] = char(size >> (8 * i));
    }
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace

CAviFile::CAviFile() = default;

CAviFile::~CAviFile()
{
    Close();
}

int CAviFile::Open(const QString& fileName, int withSound, int width, int height, float framesPerSecond)
{
    std::lock_guard lock(m_lock);
    // Width and height must fit the 16-bit frame rectangle in the stream header. The `>= 0.01f`
    // test also rejects NaN, because a comparison with NaN is false. Capping fps x 100 at 1e9
    // keeps the rate within 32 bits.
    if (m_opened || fileName.isEmpty() || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF
        || !(framesPerSecond >= 0.01f) || double(framesPerSecond) * 100.0 > 1e9)
        return 0;

    // NewOnly: an existing file is never replaced or truncated, whatever another program does.
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return 0;

    m_fileName = fileName;
    m_withSound = withSound != 0;
    m_width = width;
    m_height = height;
    m_framesPerSecond = framesPerSecond;
    m_byteCount = 0;
    m_videoPosition = 0;
    m_soundPosition = 0;
    m_videoFrames = 0;
    m_soundBytes = 0;
    m_largestVideo = 0;
    m_largestSound = 0;
    m_index.clear();
    m_writingEnabled = true;
    // The file was created by this call (NewOnly), so removing it on a failed header write leaves
    // nothing behind.
    if (!WriteHeaders()) {
        m_file.close();
        m_file.remove();
        Reset();
        return 0;
    }
    m_opened = true;
    return 1;
}

bool CAviFile::WriteHeaders()
{
    const double fps = m_framesPerSecond;
    // The rate is truncated: 29.97 held as a float gives 2996.
    const auto rate = std::uint32_t(fps * 100.0);
    // Zero until a frame is written, which makes the bytes-per-second field 0 in the headers
    // written by Open.
    const double seconds = m_videoFrames / fps;
    const std::uint32_t largest = std::max(m_largestVideo, m_largestSound);
    const bool indexed = !m_index.empty();

    Bytes b;
    const int riff = b.Begin("RIFF");
    b.Id("AVI ");
    const int hdrl = b.Begin("LIST");
    b.Id("hdrl");
    const int avih = b.Begin("avih");
    // Microseconds per frame: 25 fps gives 40000.
    b.U32(std::uint32_t(std::lround(1000000.0 / fps)));
    // The average data rate, capped so that it fits in 32 bits.
    b.U32(seconds > 0 ? std::uint32_t(std::min(double(m_byteCount) / seconds, 4e9)) : 0);
    b.U32(0);
    b.U32((indexed ? AVIF_HASINDEX : 0) | AVIF_ISINTERLEAVED);
    b.U32(std::uint32_t(m_videoFrames));
    b.U32(0);
    // One stream for video, or two with the sound stream.
    b.U32(m_withSound ? 2 : 1);
    b.U32(largest);
    b.U32(std::uint32_t(m_width));
    b.U32(std::uint32_t(m_height));
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.End(avih);

    const int videoList = b.Begin("LIST");
    b.Id("strl");
    const int videoHeader = b.Begin("strh");
    b.Id("vids");
    b.Id("MJPG");
    b.U32(0);     // flags
    b.U16(0);     // priority
    b.U16(0);     // language
    b.U32(0);     // initial frames
    b.U32(100);   // scale
    b.U32(rate);  // rate
    b.U32(0);     // start
    b.U32(std::uint32_t(m_videoFrames));
    b.U32(m_largestVideo);
    b.U32(100);   // quality
    b.U32(0);     // sample size: frames vary
    b.U16(0);
    b.U16(0);
    b.U16(std::uint16_t(m_width));
    b.U16(std::uint16_t(m_height));
    b.End(videoHeader);
    const int videoFormat = b.Begin("strf");
    b.U32(40);
    b.U32(std::uint32_t(m_width));
    b.U32(std::uint32_t(m_height));
    b.U16(1);
    b.U16(24);
    b.Id("MJPG");
    // Computed in 64 bits so that large dimensions do not overflow int before the cast.
    b.U32(std::uint32_t(std::int64_t(m_width) * m_height * 3));
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.End(videoFormat);
    b.End(videoList);

    if (m_withSound) {
        const int soundList = b.Begin("LIST");
        b.Id("strl");
        const int soundHeader = b.Begin("strh");
        b.Id("auds");
        b.U32(0);           // handler
        b.U32(0);           // flags
        b.U16(0);
        b.U16(0);
        b.U32(0);           // initial frames
        b.U32(1);           // scale
        b.U32(kSoundRate);  // rate
        b.U32(0);           // start
        // One 16-bit mono sample per 2-byte block.
        b.U32(std::uint32_t(m_soundBytes / kSoundBlock));
        // At least 16000 bytes, which is one second at 8000 samples of 2 bytes.
        b.U32(std::max<std::uint32_t>(16000, m_largestSound));
        b.U32(0);           // quality
        b.U32(kSoundBlock); // sample size
        for (int i = 0; i < 4; ++i)
            b.U16(0);
        b.End(soundHeader);
        const int soundFormat = b.Begin("strf");
        b.U16(1); // PCM
        b.U16(1);
        b.U32(kSoundRate);
        b.U32(kSoundRate * kSoundBlock);
        b.U16(kSoundBlock);
        b.U16(16);
        b.U16(0);
        b.End(soundFormat);
        b.End(soundList);
    }
    b.End(hdrl);

    b.Id("LIST");
    const std::int64_t moviSizeAt = b.Data().size();
    const std::int64_t moviStart = moviSizeAt + 4;
    // Before any chunk the list holds only its 4-byte "movi" type, so its size is 4.
    const std::int64_t end = m_end > moviStart ? m_end : moviStart + 4;
    b.U32(std::uint32_t(end - moviStart));
    b.Id("movi");

    // The RIFF size covers the index, which Close writes before it rewrites this header.
    const std::int64_t fileEnd = indexed ? end + 8 + std::int64_t(m_index.size()) * kIndexEntrySize : end;
    QByteArray data = b.Data();
    for (int i = 0; i < 4; ++i)
        data[riff + i] = char(std::uint32_t(fileEnd - 8) >> (8 * i));

    // The length of the headers depends only on m_withSound, never on the counts. Rewriting them
    // at offset 0 therefore covers the same bytes and never reaches the first chunk.
    if (!m_file.seek(0) || m_file.write(data) != data.size())
        return false;
    m_moviStart = moviStart;
    // Only on the first write, when no chunk exists yet, does this place the first chunk right
    // after the "movi" type.
    if (m_end < moviStart + 4)
        m_end = moviStart + 4;
    return true;
}

bool CAviFile::AppendChunk(std::uint32_t id, const void* data, int size, std::uint32_t flags)
{
    if (!m_writingEnabled)
        return false;
    // RIFF chunks are padded to an even length. The pad byte is counted in m_end but not in the
    // chunk's size field.
    const std::int64_t padded = size + (size & 1);
    // Room is kept for the whole index, including this chunk's entry, so idx1 still fits below
    // kMaxFileSize at Close. With no entries yet, that is 8 + 16 = 24 bytes.
    const std::int64_t indexEnd = 8 + std::int64_t(m_index.size() + 1) * kIndexEntrySize;
    if (m_end + 8 + padded + indexEnd > kMaxFileSize) {
        Disable();
        return false;
    }
    QByteArray head;
    head.reserve(8);
    for (std::uint32_t v : {id, std::uint32_t(size)})
        for (int i = 0; i < 4; ++i)
            head.append(char(v >> (8 * i)));
    const char pad = 0;
    const bool written = m_file.seek(m_end) && m_file.write(head) == head.size()
        && (size == 0 || m_file.write(static_cast<const char*>(data), size) == size)
        && (!(size & 1) || m_file.write(&pad, 1) == 1);
    if (!written) {
        // Back to the last whole chunk, so what was written stays readable.
        m_file.resize(m_end);
        Disable();
        return false;
    }
    // Offsets count from the "movi" type, so the first chunk, written right after it, gets offset
    // 4.
    m_index.push_back({id, flags, std::uint32_t(m_end - m_moviStart), std::uint32_t(size)});
    m_end += 8 + padded;
    return true;
}

void CAviFile::Disable()
{
    m_writingEnabled = false;
}

int CAviFile::WriteSound(const void* data, int size)
{
    std::lock_guard lock(m_lock);
    if (!m_opened || !m_withSound || !m_writingEnabled)
        return 0;
    // A static zero-filled block, used when the caller passes no data.
    static const char silence[kSilenceBytes] = {};
    if (!data || size <= 0) {
        data = silence;
        size = kSilenceBytes;
    }
    // An odd size is refused without disabling further writing.
    if (size % kSoundBlock)
        return 0;
    ++m_soundPosition;
    if (!AppendChunk(kSoundChunk, data, size, AVIIF_KEYFRAME))
        return 0;
    m_soundBytes += size;
    m_byteCount += size;
    m_largestSound = std::max(m_largestSound, std::uint32_t(size));
    return 1;
}

int CAviFile::WriteVideoFrame(const void* data, int size)
{
    std::lock_guard lock(m_lock);
    if (!m_opened || !m_writingEnabled || !data || size <= 0)
        return 0;
    const int position = m_videoPosition++;
    // Fills the slots that SkipVideoFrames left behind. For example, after two pictures and
    // SkipVideoFrames(3), position is 5 and m_videoFrames is 2. Three empty chunks without the
    // key-frame flag are written, and the picture becomes frame 6.
    while (m_videoFrames < position) {
        if (!AppendChunk(kVideoChunk, nullptr, 0, 0))
            return 0;
        ++m_videoFrames;
    }
    if (!AppendChunk(kVideoChunk, data, size, AVIIF_KEYFRAME))
        return 0;
    ++m_videoFrames;
    // Empty chunks add nothing to the byte count.
    m_byteCount += size;
    m_largestVideo = std::max(m_largestVideo, std::uint32_t(size));
    return 1;
}

void CAviFile::SkipVideoFrames(int count)
{
    std::lock_guard lock(m_lock);
    // The bound keeps m_videoPosition from overflowing int.
    if (m_opened && count > 0 && m_videoPosition <= std::numeric_limits<int>::max() - count)
        m_videoPosition += count;
}

int CAviFile::Close()
{
    std::lock_guard lock(m_lock);
    if (!m_opened)
        return 0;
    // Any failed write before Close already makes the result 0.
    bool ok = m_writingEnabled;

    QByteArray index;
    index.reserve(8 + int(m_index.size()) * kIndexEntrySize);
    auto put = [&index](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            index.append(char(v >> (8 * i)));
    };
    put(FourCC("idx1"));
    put(std::uint32_t(m_index.size() * kIndexEntrySize));
    for (const IndexEntry& e : m_index) {
        put(e.id);
        put(e.flags);
        put(e.offset);
        put(e.size);
    }
    // With no chunks, no idx1 is written, and WriteHeaders leaves out AVIF_HASINDEX.
    if (!m_index.empty()) {
        if (!m_file.seek(m_end) || m_file.write(index) != index.size()) {
            m_file.resize(m_end);
            // Clearing the index makes the rewritten headers drop AVIF_HASINDEX and leave the
            // index out of the RIFF size.
            m_index.clear();
            ok = false;
        }
    }
    // The final counts, the largest chunk sizes and the list sizes replace the values written by
    // Open.
    if (!WriteHeaders())
        ok = false;
    m_file.close();
    // An error left on the file by any earlier operation also fails the result.
    if (m_file.error() != QFileDevice::NoError)
        ok = false;
    // After Reset a second Close returns 0, and Open accepts a new file.
    Reset();
    return ok ? 1 : 0;
}

void CAviFile::Reset()
{
    m_opened = false;
    m_fileName.clear();
    m_byteCount = 0;
    m_width = 0;
    m_height = 0;
    m_withSound = false;
    m_framesPerSecond = 0;
    m_videoPosition = 0;
    m_soundPosition = 0;
    m_writingEnabled = false;
    m_moviStart = 0;
    m_end = 0;
    m_index.clear();
    // Releases the index memory, which grows with every chunk of a long recording.
    m_index.shrink_to_fit();
    m_videoFrames = 0;
    m_soundBytes = 0;
    m_largestVideo = 0;
    m_largestSound = 0;
}

bool CAviFile::IsOpened() const
{
    std::lock_guard lock(m_lock);
    return m_opened;
}

bool CAviFile::IsWritingEnabled() const
{
    std::lock_guard lock(m_lock);
    return m_writingEnabled;
}

std::int64_t CAviFile::ByteCount() const
{
    std::lock_guard lock(m_lock);
    return m_byteCount;
}

int CAviFile::Width() const
{
    std::lock_guard lock(m_lock);
    return m_width;
}

int CAviFile::Height() const
{
    std::lock_guard lock(m_lock);
    return m_height;
}

int CAviFile::VideoPosition() const
{
    std::lock_guard lock(m_lock);
    return m_videoPosition;
}

int CAviFile::SoundPosition() const
{
    std::lock_guard lock(m_lock);
    return m_soundPosition;
}

QString CAviFile::FileName() const
{
    std::lock_guard lock(m_lock);
    return m_fileName;
}
