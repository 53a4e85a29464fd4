#pragma once
// CJpegEncoder writes pictures as baseline JPEG at quality 80, to a file (stills) or to memory
// (the frames of the screen recorder's Motion-JPEG file). One encoder belongs to one owner; it is
// not locked.

#include <QByteArray>
#include <QImage>
#include <QString>

class CJpegEncoder {
public:
    static constexpr int kQuality = 80;

    CJpegEncoder();
    ~CJpegEncoder();
    CJpegEncoder(const CJpegEncoder&) = delete;
    CJpegEncoder& operator=(const CJpegEncoder&) = delete;

    // Writes the picture to `fileName` (through a locked temporary file in the same folder,
    // platform::ReplaceFileWhole, renamed over the name at the end). Returns 1 when the whole file was written, 0 otherwise (empty
    // picture, encoder failure, folder not writable); a failed save leaves no partial file.
    int SaveToFile(const QImage& bitmap, const QString& fileName);
    // Why the last SaveToFile failed: the system's words for a write, empty for a picture that
    // could not be encoded; empty after a save that worked.
    const QString& SaveError() const { return m_saveError; }

    // Encodes the picture into `buffer`, resized to exactly the encoded length, which also goes to
    // `length`. Returns 1 on success; 0 leaves `buffer` empty and `length` 0.
    int EncodeToMemory(int& length, const QImage& bitmap, QByteArray& buffer);

private:
    bool Encode(const QImage& bitmap);

    void* m_handle = nullptr;
    unsigned char* m_jpeg = nullptr;
    unsigned long m_jpegSize = 0;
    unsigned long m_jpegCapacity = 0;
    QString m_saveError;
};
