/*
 * Reads, checks and writes hour tables. Load caps the file size and reads the file whole. Parse
 * checks both magic numbers and the length the channel count needs before it fills the public
 * fields. ToBytes writes those fields back in the same order for Save.
 */
#include "CRttFile.h"

#include "platform/RegularFile.h"

#include "RecordingLayout.h"

#include <QFile>

namespace {
// A table has at most 255 maps; anything larger than this is not an hour table.
constexpr qint64 kMaxTableSize = 64 * 1024 * 1024;
}

bool CRttFile::Fail(const QString& text)
{
    // Every field is reset, so a failed load or parse leaves an empty table that carries only the
    // error text.
    fileHeader = {};
    header = {};
    minuteMaps.clear();
    segments.clear();
    m_error = text;
    return false;
}

bool CRttFile::Load(const QString& path)
{
    QFile f;
    QString why;
    if (!platform::OpenRegularFile(f, path, &why))
        return Fail(QStringLiteral("Cannot open the hour table %1: %2").arg(path, why));
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > kMaxTableSize)
        return Fail(QStringLiteral("The hour table %1 is %2 bytes long, too long for an hour table").arg(path).arg(f.size()));
    const QByteArray bytes = f.readAll();
    if (bytes.size() != f.size())
        return Fail(QStringLiteral("The hour table %1 could not be read whole: %2").arg(path, f.errorString()));
    return Parse(bytes, path);
}

bool CRttFile::Parse(QByteArrayView bytes, const QString& name)
{
    const QString what = name.isEmpty() ? QStringLiteral("(in memory)") : name;
    m_error.clear();
    QV_FileHeader fh;
    QV_RttHeader rh;
    // The RTT header is sliced only after the file header read succeeds, because || stops at the
    // first failure.
    if (!QV_FileHeader::Read(bytes, fh) || !QV_RttHeader::Read(bytes.sliced(QV_FileHeader::kSize), rh))
        return Fail(QStringLiteral("The hour table %1 is %2 bytes long, shorter than its headers (%3 bytes)")
                        .arg(what).arg(bytes.size()).arg(QV_FileHeader::kSize + QV_RttHeader::kSize));
    if (fh.magic != HOUR_TABLE_MAGIC || rh.magic != RTT_HEADER_MAGIC)
        return Fail(QStringLiteral("The hour table %1 does not carry the hour table magic numbers").arg(what));
    // With 4 channels the file must hold both headers plus 240 bytes of minute maps.
    const qint64 mapsEnd = SegmentsOffset(rh.channelCount);
    if (mapsEnd > bytes.size())
        return Fail(QStringLiteral("The hour table %1 names %2 channels but is too short for their minute maps")
                        .arg(what).arg(rh.channelCount));
    fileHeader = fh;
    header = rh;
    minuteMaps.assign(rh.channelCount, MinuteMap{});
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    // Map c starts at SegmentsOffset(c), that is, 60*c bytes after the headers.
    for (int c = 0; c < rh.channelCount; ++c)
        std::copy_n(p + SegmentsOffset(c), 60, minuteMaps[c].begin());
    // Integer division drops a partial trailing segment: 100 bytes after the maps hold four
    // 24-byte segments and 4 spare bytes.
    const qint64 count = (bytes.size() - mapsEnd) / QV_RttSegment::kSize;
    segments.assign(size_t(count), QV_RttSegment{});
    for (qint64 i = 0; i < count; ++i)
        QV_RttSegment::Read(bytes.sliced(mapsEnd + i * QV_RttSegment::kSize), segments[size_t(i)]);
    return true;
}

QByteArray CRttFile::ToBytes() const
{
    QV_RttHeader h = header;
    // The count comes from the maps, not from the loaded header; Save refuses more than 255 maps,
    // which would not fit the byte.
    h.channelCount = quint8(minuteMaps.size());
    QByteArray out = fileHeader.ToBytes() + h.ToBytes();
    for (const MinuteMap& m : minuteMaps)
        out.append(reinterpret_cast<const char*>(m.data()), 60);
    for (const QV_RttSegment& s : segments)
        out.append(s.ToBytes());
    return out;
}

bool CRttFile::Save(const QString& path, QString* error) const
{
    if (minuteMaps.size() > 255) {
        if (error)
            *error = QStringLiteral("An hour table holds at most 255 minute maps");
        return false;
    }
    QFile f(path);
    // NewOnly makes the open fail when the file already exists.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("Cannot create the hour table %1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = ToBytes();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write the hour table %1: %2").arg(path, f.errorString());
        // A partly written file is closed and removed.
        f.close();
        f.remove();
        return false;
    }
    return true;
}
