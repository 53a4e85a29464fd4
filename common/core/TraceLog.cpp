/*
 * Builds fixed-size trace records, each an int32 level and four zero-terminated UTF-16LE text
 * fields. Each record goes to a local datagram socket when its file exists, and to standard error
 * when the environment asks for it. TraceLog fills a record with PutText, which cuts texts with
 * Cut. TraceRecordLine reads a record back through GetText into the one-line form that the
 * standard-error path writes.
 */
#include "TraceLog.h"

#include "platform/Folders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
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
// Field sizes are in bytes, and half of each is UTF-16 units. The application field holds at most
// 1023 units plus its zero unit.
static_assert(kCategoryOffset + kCategoryBytes == kTraceRecordSize);

// At most maxUnits UTF-16 units, never ending in half of a surrogate pair.
QStringView Cut(QStringView text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    qsizetype n = maxUnits;
    // Example: a limit of 3 on "ab" plus one character outside the Basic Multilingual Plane (four
    // units) keeps only "ab", since unit 2 is the high surrogate.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The text, cut to the field less its terminator; the record is zero-filled already.
void PutText(QByteArray& record, int offset, int fieldBytes, QStringView text)
{
    // One unit less than the field leaves a zero unit as terminator. Units go out little-endian
    // whatever the host's byte order.
    const QStringView cut = Cut(text, fieldBytes / 2 - 1);
    auto* out = reinterpret_cast<uchar*>(record.data()) + offset;
    for (qsizetype i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), out + 2 * i);
}

// A text field up to its terminator (or the field's end).
QString GetText(const QByteArray& record, int offset, int fieldBytes)
{
    const auto* in = reinterpret_cast<const uchar*>(record.constData()) + offset;
    QString text;
    for (int i = 0; i + 1 < fieldBytes; i += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(in + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool StderrWanted()
{
    const QByteArray value = qgetenv(kTraceStderrVariable);
    // Any non-empty value other than "0" turns on output to standard error.
    return !value.isEmpty() && value != "0";
}

void WriteStderrLine(const QByteArray& record)
{
    // One write per line, so lines from several threads do not interleave.
    const QByteArray line = TraceRecordLine(record, QDateTime::currentDateTime()).toUtf8() + '\n';
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.constData() + done, size_t(line.size() - done));
        // A partial write is continued from where it stopped; an error or a zero return stops the
        // line and leaves the rest unwritten.
        if (n <= 0)
            return;
        done += n;
    }
}

int SendRecord(const QString& socketPath, const QByteArray& record)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    // sun_path needs room for the zero terminator, which the zeroed address still holds after the
    // copy.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return 0;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);

    // A new non-blocking socket is made for each record and closed right after, so no descriptor
    // is kept between calls.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // No listener (ENOENT, ECONNREFUSED) or a full queue (EAGAIN): the message is dropped.
    const ssize_t sent = ::sendto(fd, record.constData(), size_t(record.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    // Returns 1 only when the whole record left in one datagram.
    return sent == record.size() ? 1 : 0;
}

} // namespace

QString TraceLogSocketPath()
{
    const QString folder = platform::PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : platform::JoinPath(folder, QStringLiteral("tracelog.sock"));
}

QString TraceRecordLine(const QByteArray& record, const QDateTime& at)
{
    if (record.size() != kTraceRecordSize)
        return {};
    const qint32 level = qFromLittleEndian<qint32>(record.constData() + kLevelOffset);
    const QString program = GetText(record, kAppOffset, kAppBytes);
    QString where = GetText(record, kLocationOffset, kLocationBytes);
    static const QRegularExpression lineIn(QStringLiteral("^(-?\\d+) line in (.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // The location TraceLog writes, such as "42 line in PathUtils.cpp", is shown as
    // "PathUtils.cpp:42". Any other location text is kept as it is.
    if (const QRegularExpressionMatch m = lineIn.match(where); m.hasMatch())
        where = m.captured(2) + QLatin1Char(':') + m.captured(1);
    const QString category = GetText(record, kCategoryOffset, kCategoryBytes);

    QString line = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ')
                   + (program.isEmpty() ? QStringLiteral("-") : program) + QLatin1Char(' ') + where + QStringLiteral(": ");
    if (level != 0)
        line += QStringLiteral("(level %1) ").arg(level);
    if (!category.isEmpty())
        line += QLatin1Char('[') + category + QStringLiteral("] ");
    // One line per record: a trailing line end (FFmpeg's messages have one) goes, inner ones
    // are shown escaped.
    QString message = GetText(record, kMessageOffset, kMessageBytes);
    while (message.endsWith(QLatin1Char('\n')) || message.endsWith(QLatin1Char('\r')))
        message.chop(1);
    message.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return line + message;
}

int TraceLog(const LogLocation& location, const char* format, ...)
{
    const QString socketPath = TraceLogSocketPath();
    // The listener counts as present when its socket file exists; the send can still fail.
    const bool listener = !socketPath.isEmpty() && QFile::exists(socketPath);
    const bool toStderr = StderrWanted();
    if (!listener && !toStderr)
        return 0;

    va_list args;
    va_start(args, format);
    const QString message = QString::vasprintf(format, args);
    va_end(args);

    const QString file = QString::fromLocal8Bit(location.file ? location.file : "");
    // The file name and the message are first cut to kTraceFileMaxChars and kTraceMessageMaxChars;
    // PutText then cuts them to the field size.
    const QString where = QStringLiteral("%1 line in %2").arg(location.line).arg(Cut(file, kTraceFileMaxChars));

    QByteArray record(kTraceRecordSize, '\0');
    qToLittleEndian<qint32>(location.level, record.data() + kLevelOffset);
    PutText(record, kAppOffset, kAppBytes, QCoreApplication::applicationName());
    PutText(record, kLocationOffset, kLocationBytes, where);
    PutText(record, kMessageOffset, kMessageBytes, Cut(message, kTraceMessageMaxChars));
    if (location.category)
        PutText(record, kCategoryOffset, kCategoryBytes, QStringView(location.category));
    if (toStderr)
        WriteStderrLine(record);
    // Standard error is written before the send. The result counts only the send, so output to
    // standard error alone returns 0.
    return listener ? SendRecord(socketPath, record) : 0;
}
