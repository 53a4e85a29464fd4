/*
 * Reads the start time from a recording file's header. ReadHeader opens the path as a regular file
 * and parses its first bytes. Both public functions return an all-zero SYSTEMTIME when ReadHeader
 * gives nothing.
 */
#include "RecordStartTime.h"

#include "QV_FileHeader.h"
#include "common/core/TimeBase.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <optional>

namespace {

std::optional<QV_FileHeader> ReadHeader(const QString& path)
{
    QFile file;
    if (!platform::OpenRegularFile(file, path, nullptr))
        return std::nullopt;
    QV_FileHeader header;
    if (!QV_FileHeader::Read(file.read(QV_FileHeader::kSize), header))
        return std::nullopt;
    return header;
}

} // namespace

SYSTEMTIME ReadRecordStartTime(const QString& path)
{
    const std::optional<QV_FileHeader> header = ReadHeader(path);
    if (!header)
        return SYSTEMTIME{};
    return MsToSystemTime(qint64(header->startSeconds) * 1000);
}

SYSTEMTIME ReadRecordStartTimeLocal(const QString& path)
{
    const std::optional<QV_FileHeader> header = ReadHeader(path);
    if (!header)
        return SYSTEMTIME{};
    // Both terms are widened to 64 bits before the offset minutes are scaled and added. For
    // example, start 3600 and offset 540 give 36000 seconds.
    const qint64 seconds = qint64(header->startSeconds) + 60 * qint64(header->utcOffsetMinutes);
    SYSTEMTIME local = MsToSystemTime(seconds * 1000);
    local.wMilliseconds = header->startMilliseconds;
    return local;
}
