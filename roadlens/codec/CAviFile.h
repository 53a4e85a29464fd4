#pragma once
// CAviFile writes the screen recorder's AVI file: a Motion-JPEG video stream whose pictures the
// recorder encodes itself, and optionally a 16-bit PCM sound stream (8000 samples a second,
// mono) from the microphone capture. The file is a plain RIFF AVI with an idx1 index; the
// header's frame and sample counts and the index are completed by Close.
//
// The recorder's picture thread and the capture thread write concurrently; every write and
// every counter is serialised by one lock.

#include <QFile>
#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

class CAviFile {
public:
    // Files are kept below 2 GiB, the limit every AVI reader accepts.
    static constexpr std::int64_t kMaxFileSize = 0x7FFFFFFF;
    static constexpr int kSilenceBytes = 512;

    CAviFile();
    ~CAviFile();
    CAviFile(const CAviFile&) = delete;
    CAviFile& operator=(const CAviFile&) = delete;

    // Creates the file; a file of that name that already exists is never touched (the caller
    // makes names unique) and fails the call. width and height must be positive; the video
    // stream's rate is trunc(framesPerSecond x 100) over a scale of 100. Returns 1 on success;
    // 0 leaves nothing open.
    int Open(const QString& fileName, int withSound, int width, int height, float framesPerSecond);

    // Writes the index and completes the headers, then closes. Returns 1 when everything given
    // to the file is in it, 0 after a write failure (now or earlier; what was written before it
    // stays readable) or when nothing was open; calling it again does nothing.
    int Close();

    // Appends one block of 16-bit samples (an even byte count); no data writes 512 zero bytes.
    // Returns 1 when written. A failed write stops all further writing to this file.
    int WriteSound(const void* data, int size);

    // Writes one JPEG picture as a key frame at the video position and moves the position on
    // by one; frame slots skipped since the last picture are written as empty frames first. On
    // success the picture's size is added to the byte count. Returns 1 when written; a failed
    // write stops all further writing to this file.
    int WriteVideoFrame(const void* data, int size);

    // Moves the video position on without a picture: the slots stay empty and a reader counts
    // them as frames once a later picture is written.
    void SkipVideoFrames(int count);

    bool IsOpened() const;
    bool IsWritingEnabled() const;
    // Bytes of pictures and sound written so far (the recorder starts a new file at its limit).
    std::int64_t ByteCount() const;
    int Width() const;
    int Height() const;
    int VideoPosition() const;
    int SoundPosition() const;
    QString FileName() const;

private:
    struct IndexEntry {
        std::uint32_t id;
        std::uint32_t flags;
        std::uint32_t offset; // from the "movi" list type
        std::uint32_t size;
    };

    bool WriteHeaders();
    bool AppendChunk(std::uint32_t id, const void* data, int size, std::uint32_t flags);
    bool PatchHeaders();
    void Disable();
    void Reset();

    mutable std::mutex m_lock;
    bool m_opened = false;
    QString m_fileName;
    std::int64_t m_byteCount = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_withSound = false;
    float m_framesPerSecond = 0;
    int m_videoPosition = 0;
    int m_soundPosition = 0;
    bool m_writingEnabled = false;

    QFile m_file;
    std::int64_t m_moviStart = 0; // offset of the "movi" list type
    std::int64_t m_end = 0;       // end of the last complete chunk
    std::vector<IndexEntry> m_index;
    int m_videoFrames = 0;        // slots in the file, empty ones included
    std::int64_t m_soundBytes = 0;
    std::uint32_t m_largestVideo = 0;
    std::uint32_t m_largestSound = 0;
};
