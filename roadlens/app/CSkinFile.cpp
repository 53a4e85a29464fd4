/*
 * Reads skin images out of the bitmap file that sits beside the skin index. Open loads the index
 * records into a hash keyed by id and gives the object a fresh BitmapFile. LoadBitmap and
 * LoadImage look a record up by id and call ReadImage. ReadImage holds the BitmapFile's mutex
 * while it reuses or reopens the descriptor, checks the BMP headers at the record's offset against
 * the file's size, and converts the pixel rows to an RGB32 image. A missing id goes to the
 * missing-record handler; any other failure is traced and gives a null image.
 */
#include "CSkinFile.h"

#include "common/core/LogLocation.h"
#include "common/core/TraceLog.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

// The bitmap file held open between images.
struct CSkinFile::BitmapFile {
    std::mutex mutex; // one image read at a time: the file may be opened again in between
    // fd is -1 while no file is open. size, dev, ino and the two times describe the file fd was
    // opened on, and opens counts the opens that succeeded.
    int fd = -1;
    qint64 size = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    timespec ctime{};
    int opens = 0;

    ~BitmapFile() { Close(); }
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Device, inode, size and both change times must all match: a file replaced under the same
    // name has a new inode, and one rewritten in place has a new size or time.
    bool Same(const struct stat& st) const
    {
        return st.st_dev == dev && st.st_ino == ino && st.st_size == size && st.st_mtim.tv_sec == mtime.tv_sec &&
               st.st_mtim.tv_nsec == mtime.tv_nsec && st.st_ctim.tv_sec == ctime.tv_sec &&
               st.st_ctim.tv_nsec == ctime.tv_nsec;
    }
    // The descriptor of the file now under `path` (a stat when the open one is still it), or
    // -1. Caller holds `mutex`.
    int Acquire(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        struct stat st{};
        // A stat by path, not an fstat on fd, is what shows whether the name now points at another
        // file.
        if (fd >= 0 && ::stat(native.constData(), &st) == 0 && Same(st))
            return fd;
        Close();
        const int opened = platform::OpenRegularFile(path, nullptr);
        if (opened < 0)
            return -1;
        // Counted before fstat, so an open whose fstat then fails is still counted.
        ++opens;
        if (::fstat(opened, &st) != 0) {
            ::close(opened);
            return -1;
        }
        fd = opened;
        size = st.st_size;
        dev = st.st_dev;
        ino = st.st_ino;
        mtime = st.st_mtim;
        ctime = st.st_ctim;
        return fd;
    }
};

namespace {

constexpr int kFileHeaderSize = 14;  // BITMAPFILEHEADER
constexpr int kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr quint32 kBiRgb = 0;

// ".dsc" at the end becomes ".chk", each letter keeping its case.
QString BitmapPathFor(const QString& indexPath)
{
    // A path without the extension gets ".chk" appended, so "skin" becomes "skin.chk".
    if (!indexPath.endsWith(QLatin1String(".dsc"), Qt::CaseInsensitive))
        return indexPath + QLatin1String(".chk");
    QString path = indexPath;
    // Points at the letter after the dot, so "Roadlens.DsC" becomes "Roadlens.ChK".
    const qsizetype at = path.size() - 3;
    const char lower[] = {'c', 'h', 'k'};
    for (int i = 0; i < 3; ++i) {
        const QChar c = path.at(at + i);
        path[at + i] = c.isUpper() ? QChar(lower[i]).toUpper() : QChar(lower[i]);
    }
    return path;
}

} // namespace

bool CSkinFile::Open(const QString& indexPath)
{
    m_indexPath = indexPath;
    m_bitmapPath = BitmapPathFor(indexPath);
    // This object stops sharing the old descriptor with its copies, and its open count starts
    // again at zero, even when the index then fails to open.
    m_bitmap = std::make_shared<BitmapFile>();

    // Read-only: a missing index stays missing.
    QFile file;
    QString why;
    if (!platform::OpenRegularFile(file, indexPath, &why)) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "skin index: %s", qUtf8Printable(why));
        return false;
    }

    unsigned char countBytes[4];
    // A file shorter than the four-byte count returns true and keeps the old records.
    if (file.read(reinterpret_cast<char*>(countBytes), 4) != 4)
        return true;
    const quint32 count = qFromLittleEndian<quint32>(countBytes);

    m_records.clear();
    unsigned char record[SkinControl_Info::kSize];
    for (quint32 i = 0; i < count; ++i) {
        // The count only bounds the loop: reading stops at the first record that is not complete.
        if (file.read(reinterpret_cast<char*>(record), sizeof record) != qint64(sizeof record))
            break;
        const SkinControl_Info info = SkinControl_Info::FromBytes(record);
        m_records.insert(info.id, info);
    }
    return true;
}

QList<int> CSkinFile::Ids() const
{
    QList<int> ids = m_records.keys();
    // QHash keys come in no fixed order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

const SkinControl_Info* CSkinFile::Find(int id) const
{
    const auto it = m_records.constFind(id);
    // The pointer points into the hash and holds only while the records are not replaced by
    // another Open.
    return it == m_records.constEnd() ? nullptr : &it.value();
}

int CSkinFile::BitmapFileOpens() const
{
    if (!m_bitmap)
        return 0;
    std::lock_guard lock(m_bitmap->mutex);
    return m_bitmap->opens;
}

QString CSkinFile::MissingRecordText(const QString& checkFileText)
{
    // For example "Missing" gives "Missing : .dsc,.chk".
    return QStringLiteral("%1 : %2,%3").arg(checkFileText, QStringLiteral(".dsc"), QStringLiteral(".chk"));
}

bool CSkinFile::LoadBitmap(int id, CBmpCtrl& holder) const
{
    // Cleared first so that every false return leaves the holder empty.
    holder.Clear();
    const SkinControl_Info* record = Find(id);
    if (!record) {
        if (m_onMissing)
            m_onMissing(id);
        return false;
    }
    int width = 0, height = 0;
    QImage image = ReadImage(*record, &width, &height);
    if (image.isNull())
        return false;
    holder.bitmap = std::move(image);
    holder.width = width;
    holder.height = height;
    holder.rect = {record->left, record->top, record->right, record->bottom};
    holder.extra = record->extra;
    return true;
}

QImage CSkinFile::LoadImage(int id) const
{
    const SkinControl_Info* record = Find(id);
    if (!record) {
        if (m_onMissing)
            m_onMissing(id);
        return {};
    }
    int width = 0, height = 0;
    return ReadImage(*record, &width, &height);
}

QImage CSkinFile::ReadImage(const SkinControl_Info& record, int* width, int* height) const
{
    auto fail = [&](const char* why) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "skin image %d at %u: %s", record.id, record.offset, why);
        return QImage();
    };

    if (!m_bitmap)
        return fail("no skin package was opened");
    // Held for the whole read, so another caller's Acquire cannot close or replace the descriptor
    // until this image is built.
    std::lock_guard lock(m_bitmap->mutex);
    const int fd = m_bitmap->Acquire(m_bitmapPath);
    if (fd < 0)
        return fail("bitmap file cannot be opened or is not a regular file");
    const qint64 fileSize = m_bitmap->size;
    const qint64 start = record.offset;
    // The 54 header bytes must lie inside the file before any of them is read.
    if (start + kFileHeaderSize + kInfoHeaderSize > fileSize)
        return fail("headers run past the end of the bitmap file");

    unsigned char h[kFileHeaderSize + kInfoHeaderSize];
    if (!platform::ReadFully(fd, start, h, qint64(sizeof h)))
        return fail("headers cannot be read");
    if (h[0] != 'B' || h[1] != 'M')
        return fail("no BMP at this offset");

    // Fields are little-endian at fixed BMP offsets: bfSize and bfOffBits in the file header, then
    // header size, width, height, planes, bit count and compression in the info header that starts
    // at byte 14.
    const quint32 fileBytes = qFromLittleEndian<quint32>(h + 2);   // bfSize
    const quint32 bitsOffset = qFromLittleEndian<quint32>(h + 10); // bfOffBits
    const quint32 infoSize = qFromLittleEndian<quint32>(h + 14);
    const qint32 w = qFromLittleEndian<qint32>(h + 18);
    const qint32 hSigned = qFromLittleEndian<qint32>(h + 22);
    const quint16 planes = qFromLittleEndian<quint16>(h + 26);
    const quint16 bitCount = qFromLittleEndian<quint16>(h + 28);
    const quint32 compression = qFromLittleEndian<quint32>(h + 30);

    if (infoSize < quint32(kInfoHeaderSize) || planes != 1 || compression != kBiRgb
        || (bitCount != 24 && bitCount != 32))
        return fail("not an uncompressed 24- or 32-bit bitmap");
    // A positive height is stored bottom-up, a negative one top-down.
    const qint64 rows = hSigned < 0 ? -qint64(hSigned) : qint64(hSigned);
    if (w <= 0 || rows == 0 || w > kMaxImageSide || rows > kMaxImageSide)
        return fail("bitmap size out of range");
    // Requiring fileBytes to be at least bitsOffset keeps the unsigned subtraction below from
    // wrapping.
    if (bitsOffset < quint32(kFileHeaderSize + kInfoHeaderSize) || fileBytes < bitsOffset)
        return fail("bits offset out of range");

    // Each row is padded to a multiple of four bytes: a width of 10 at 24 bits is 240 bits, and
    // (240 + 31) / 32 * 4 = 32 bytes.
    const qint64 stride = (qint64(w) * bitCount + 31) / 32 * 4;
    const qint64 bitsBytes = stride * rows;
    if (qint64(fileBytes - bitsOffset) < bitsBytes)
        return fail("bitmap holds fewer bits than its size needs");
    // This bound ties the allocation below to the file's real length, whatever the headers claim.
    if (start + bitsOffset + bitsBytes > fileSize)
        return fail("bits run past the end of the bitmap file");

    QByteArray bits(bitsBytes, Qt::Uninitialized);
    if (!platform::ReadFully(fd, start + bitsOffset, bits.data(), bitsBytes))
        return fail("bits cannot be read");

    QImage image(w, int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return fail("no memory for the image");
    const int bytesPerPixel = bitCount / 8;
    for (qint64 r = 0; r < rows; ++r) {
        const auto* src = reinterpret_cast<const unsigned char*>(bits.constData()) + r * stride;
        const int y = hSigned > 0 ? int(rows - 1 - r) : int(r);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x, src += bytesPerPixel)
            dst[x] = qRgb(src[2], src[1], src[0]);  // BGR(X); the fourth byte is unused
    }
    *width = w;
    *height = int(rows);
    return image;
}
