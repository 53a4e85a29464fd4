#include "ResourceBitmap.h"

#include "common/core/LogLocation.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"

QImage LoadResourceBitmap(int id)
{
    const QString path = platform::JoinPath(platform::ProgramFolder(), ResourceBitmapName(id));
    QImage image(path, "PNG");
    if (image.isNull()) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "bitmap %d cannot be read from %s", id, qUtf8Printable(path));
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage LoadResourceCursorImage(int id)
{
    const QString path = platform::JoinPath(platform::ProgramFolder(), ResourceCursorName(id));
    QImage image(path, "PNG");
    if (image.isNull()) {
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "cursor %d cannot be read from %s", id, qUtf8Printable(path));
        return image;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}
