#include "ResourceBitmap.h"

#include "common/core/LogLocation.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"

#include <QImageReader>

namespace {

// Read by the built-in PNG reader alone: letting Qt find a reader loads every image-format
// plugin, which at start-up waits for the codec module's load to release the loader's lock.
QImage ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage LoadResourceBitmap(int id)
{
    const QString path = platform::JoinPath(platform::ProgramFolder(), ResourceBitmapName(id));
    QImage image = ReadPng(path);
    if (image.isNull()) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "bitmap %d cannot be read from %s", id, qUtf8Printable(path));
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage LoadResourceCursorImage(int id)
{
    const QString path = platform::JoinPath(platform::ProgramFolder(), ResourceCursorName(id));
    QImage image = ReadPng(path);
    if (image.isNull()) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "cursor %d cannot be read from %s", id, qUtf8Printable(path));
        return image;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}
