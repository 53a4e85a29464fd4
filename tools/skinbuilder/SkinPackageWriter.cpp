/*
 * Builds the two files of a skin package in memory and writes them out. Add encodes each image at
 * once as a 24-bit BMP and keeps it with its record, in call order. IndexBytes then gives each
 * record the byte offset of its BMP within the concatenation that BitmapBytes produces, so both
 * outputs line up only because they walk the same entries in the same order. Write creates the
 * folder, then saves the bitmap file and the index file, each through QSaveFile.
 */
#include "SkinPackageWriter.h"

#include <QDir>
#include <QSaveFile>
#include <QtEndian>

QByteArray SkinPackageWriter::EncodeBmp(const QImage& source, int bitCount)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int bytesPerPixel = bitCount / 8;
    // Rows are padded to a multiple of 4 bytes: a 10-pixel row at 24 bits is 30 bytes, and (240 +
    // 31) / 32 * 4 gives a stride of 32.
    const int stride = (w * bitCount + 31) / 32 * 4;
    const quint32 bitsOffset = 14 + 40;
    const quint32 bitsBytes = quint32(stride) * quint32(h);

    // The buffer starts zeroed, so row padding and the fourth byte of 32-bit pixels stay 0 without
    // being written.
    QByteArray bmp(int(bitsOffset + bitsBytes), '\0');
    auto* b = reinterpret_cast<uchar*>(bmp.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(bitsOffset + bitsBytes, b + 2);
    qToLittleEndian<quint32>(bitsOffset, b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(w, b + 18);
    qToLittleEndian<qint32>(h, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(quint16(bitCount), b + 28);
    qToLittleEndian<quint32>(0, b + 30);  // uncompressed
    qToLittleEndian<quint32>(bitsBytes, b + 34);
    qToLittleEndian<qint32>(2835, b + 38);  // 72 dpi
    qToLittleEndian<qint32>(2835, b + 42);

    for (int row = 0; row < h; ++row) {
        uchar* out = b + bitsOffset + quint32(row) * quint32(stride);
        // BMP rows run bottom-up, so file row 0 takes the image's last scan line.
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - row));
        for (int x = 0; x < w; ++x, out += bytesPerPixel) {
            // BMP stores each pixel in blue, green, red order.
            out[0] = uchar(qBlue(in[x]));
            out[1] = uchar(qGreen(in[x]));
            out[2] = uchar(qRed(in[x]));
        }
    }
    return bmp;
}

void SkinPackageWriter::Add(int id, const QImage& image, bool visible, int extra)
{
    Entry e;
    e.info.id = id;
    e.info.right = image.width();
    e.info.bottom = image.height();
    e.info.extra = extra;
    e.info.visible = visible ? 1 : 0;
    // The record's offset is not set here; IndexBytes fills it in from the entry's position.
    e.bmp = EncodeBmp(image);
    m_entries.append(std::move(e));
}

QByteArray SkinPackageWriter::IndexBytes() const
{
    QByteArray index(4 + SkinControl_Info::kSize * int(m_entries.size()), '\0');
    auto* b = reinterpret_cast<uchar*>(index.data());
    qToLittleEndian<quint32>(quint32(m_entries.size()), b);
    quint32 offset = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        SkinControl_Info info = m_entries[i].info;
        // The offset is the sum of the BMP sizes of all earlier entries. With BMPs of 100 and 60
        // bytes, the offsets are 0 and 100.
        info.offset = offset;
        info.ToBytes(b + 4 + SkinControl_Info::kSize * i);
        offset += quint32(m_entries[i].bmp.size());
    }
    return index;
}

QByteArray SkinPackageWriter::BitmapBytes() const
{
    QByteArray all;
    for (const Entry& e : m_entries)
        all += e.bmp;
    return all;
}

bool SkinPackageWriter::Write(const QString& folder, QString* error) const
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"Roadlens.chk", BitmapBytes()}, {"Roadlens.dsc", IndexBytes()}};
    for (const auto& f : files) {
        QSaveFile out(QDir(folder).filePath(QString::fromLatin1(f.name)));
        // QSaveFile leaves any existing file untouched unless commit succeeds.
        if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size() || !out.commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
    }
    return true;
}
