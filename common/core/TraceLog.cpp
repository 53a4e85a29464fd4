#include "TraceLog.h"

#include "platform/Folders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdarg>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kLevelOffset = 0;
constexpr int kAppOffset = 4, kAppBytes = 2048;
constexpr int kLocationOffset = 2052, kLocationBytes = 2048;
constexpr int kMessageOffset = 4100, kMessageBytes = 4096;
constexpr int kCategoryOffset = 8196, kCategoryBytes = 4096;
static_assert(kCategoryOffset + kCategoryBytes == kTraceRecordSize);

// At most maxUnits UTF-16 units, never ending in half of a surrogate pair.
QStringView Cut(QStringView text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    qsizetype n = maxUnits;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The text, cut to the field less its terminator; the record is zero-filled already.
void PutText(QByteArray& record, int offset, int fieldBytes, QStringView text)
{
    const QStringView cut = Cut(text, fieldBytes / 2 - 1);
    auto* out = reinterpret_cast<uchar*>(record.data()) + offset;
    for (qsizetype i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), out + 2 * i);
}

int SendRecord(const QString& socketPath, const QByteArray& record)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return 0;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // No listener (ENOENT, ECONNREFUSED) or a full queue (EAGAIN): the message is dropped.
    const ssize_t sent = ::sendto(fd, record.constData(), size_t(record.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return sent == record.size() ? 1 : 0;
}

} // namespace

QString TraceLogSocketPath()
{
    const QString folder = platform::PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : platform::JoinPath(folder, QStringLiteral("tracelog.sock"));
}

int TraceLog(const LogLocation& location, const char* format, ...)
{
    const QString socketPath = TraceLogSocketPath();
    if (socketPath.isEmpty() || !QFile::exists(socketPath))
        return 0;

    va_list args;
    va_start(args, format);
    const QString message = QString::vasprintf(format, args);
    va_end(args);

    const QString file = QString::fromLocal8Bit(location.file ? location.file : "");
    const QString where = QStringLiteral("%1 line in %2").arg(location.line).arg(Cut(file, kTraceFileMaxChars));

    QByteArray record(kTraceRecordSize, '\0');
    qToLittleEndian<qint32>(location.level, record.data() + kLevelOffset);
    PutText(record, kAppOffset, kAppBytes, QCoreApplication::applicationName());
    PutText(record, kLocationOffset, kLocationBytes, where);
    PutText(record, kMessageOffset, kMessageBytes, Cut(message, kTraceMessageMaxChars));
    if (location.category)
        PutText(record, kCategoryOffset, kCategoryBytes, QStringView(location.category));
    return SendRecord(socketPath, record);
}
