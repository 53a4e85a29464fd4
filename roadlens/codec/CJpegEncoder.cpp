/*
 * Encodes a QImage to JPEG with TurboJPEG into a buffer kept between pictures. Encode does the
 * shared work for both SaveToFile and EncodeToMemory. It maps the image's format straight to a
 * TurboJPEG pixel layout, or converts the image to RGB32 first, and grows the buffer to the
 * worst-case size before compressing.
 */
#include "CJpegEncoder.h"

#include "common/core/FailureText.h"
#include "platform/OutputFiles.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// The pixel layout TurboJPEG reads straight from a QImage of that format, or -1.
int DirectPixelFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB888:
        return TJPF_RGB;
    case QImage::Format_BGR888:
        return TJPF_BGR;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // On little-endian machines a 32-bit QImage pixel lies in memory as blue, green, red, then
        // alpha or padding; the fourth byte is ignored.
        return TJPF_BGRX;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return TJPF_RGBX;
#endif
    case QImage::Format_Grayscale8:
        return TJPF_GRAY;
    default:
        return -1;
    }
}

} // namespace

CJpegEncoder::CJpegEncoder()
    : m_handle(tjInitCompress())
{
}

CJpegEncoder::~CJpegEncoder()
{
    if (m_handle)
        tjDestroy(static_cast<tjhandle>(m_handle));
    tjFree(m_jpeg);
}

bool CJpegEncoder::Encode(const QImage& bitmap)
{
    // Cleared first, so a failed encode never leaves an earlier picture's size behind.
    m_jpegSize = 0;
    if (!m_handle || bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        return false;

    QImage converted;
    const QImage* source = &bitmap;
    int pixelFormat = DirectPixelFormat(bitmap.format());
    if (pixelFormat < 0) {
        converted = bitmap.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            return false;
        source = &converted;
        pixelFormat = DirectPixelFormat(converted.format());
    }

    // The output buffer is kept between pictures; it is grown to the largest size a picture of
    // these dimensions can take, so TurboJPEG never has to reallocate it.
    const int subsampling = pixelFormat == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_420;
    // tjBufSize gives -1 on bad dimensions. The int limit is there because tjAlloc takes an int.
    const unsigned long worst = tjBufSize(source->width(), source->height(), subsampling);
    if (worst == static_cast<unsigned long>(-1) || worst > static_cast<unsigned long>(std::numeric_limits<int>::max()))
        return false;
    // The buffer only grows; a smaller picture reuses the larger buffer.
    if (worst > m_jpegCapacity) {
        tjFree(m_jpeg);
        m_jpeg = tjAlloc(int(worst));
        m_jpegCapacity = m_jpeg ? worst : 0;
        if (!m_jpeg)
            return false;
    }
    unsigned long size = m_jpegCapacity;
    // With TJFLAG_NOREALLOC, TurboJPEG writes into the given buffer within `size` and reports the
    // real length back in it.
    if (tjCompress2(static_cast<tjhandle>(m_handle), source->constBits(), source->width(), int(source->bytesPerLine()),
                    source->height(), pixelFormat, &m_jpeg, &size, subsampling, kQuality, TJFLAG_NOREALLOC)
            != 0
        || size == 0)
        return false;
    m_jpegSize = size;
    return true;
}

int CJpegEncoder::SaveToFile(const QImage& bitmap, const QString& fileName)
{
    m_saveError.clear();
    if (!Encode(bitmap))
        return 0;
    // fromRawData does not copy, so these bytes last only until the next Encode.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(m_jpeg), qsizetype(m_jpegSize));
    if (platform::ReplaceFileWhole(fileName, bytes))
        return 1;
    // errno is read straight after the failed write and turned into the system's words; an
    // encoding failure returns earlier, leaving the error empty.
    m_saveError = SystemWords(errno);
    return 0;
}

int CJpegEncoder::EncodeToMemory(int& length, const QImage& bitmap, QByteArray& buffer)
{
    length = 0;
    buffer.clear();
    if (!Encode(bitmap) || m_jpegSize > static_cast<unsigned long>(std::numeric_limits<int>::max()))
        return 0;
    // Copies out, so `buffer` stays valid after the encoder's next picture.
    buffer = QByteArray(reinterpret_cast<const char*>(m_jpeg), qsizetype(m_jpegSize));
    length = int(m_jpegSize);
    return 1;
}
