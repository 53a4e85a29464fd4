#pragma once
// Fuzz targets over a damaged recording: the input is a recording's data file, written in a
// folder kept for the run; after the target indexed it, the file is cut by an amount the
// input's last byte gives, as a card pulled mid-copy would leave it.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace fuzzrecording {

// The folder of the data file; the targets write their outputs beside it.
inline const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The input written as the data file; its path, or empty when it could not be written.
inline QString Write(const uint8_t* data, size_t size)
{
    const QString path = Folder().filePath(QStringLiteral("0000000001_20240510_120000_001.mdt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return {};
    return path;
}

// One input in four (last byte a multiple of four): the file cut by 16 times its last byte.
inline void Cut(const QString& path, const uint8_t* data, size_t size)
{
    if (size > 0 && data[size - 1] % 4 == 0)
        QFile::resize(path, qint64(size) - qint64(data[size - 1]) * 16);
}

} // namespace fuzzrecording
