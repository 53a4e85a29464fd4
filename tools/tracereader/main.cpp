// roadlens-trace: listens on the trace socket of this user's session and prints every record
// the programs send as one line: the time it was received, the program, the file and line,
// and the message. Runs until interrupted; removes its socket on the way out.

#include "common/core/TraceLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool AddressOf(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Something already at the socket's place: a live reader keeps it; a socket left by a reader
// that has gone is removed; anything else is never touched.
bool ClearPlace(const QByteArray& path, const sockaddr_un& address)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "roadlens-trace: %s exists and is not a socket; not touching it\n", path.constData());
        return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    if (live) {
        std::fprintf(stderr, "roadlens-trace: another reader is listening on %s\n", path.constData());
        return false;
    }
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: roadlens-trace\n"
                     "Prints the trace records Roadlens sends, one line each, until interrupted.\n"
                     "Set %s=1 in a program's environment to get the same lines on its standard error.\n",
                     kTraceStderrVariable);
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    // The signals that end the reader arrive as readable data beside the socket: one that
    // comes at any moment ends the wait, and none leaves the socket behind.
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, s);
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    const int stopSignals = ::signalfd(-1, &stops, SFD_CLOEXEC);

    const QByteArray path = QFile::encodeName(TraceLogSocketPath());
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        std::fprintf(stderr, "roadlens-trace: no usable runtime folder for the trace socket\n");
        return 1;
    }
    if (!ClearPlace(path, address))
        return 1;

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "roadlens-trace: cannot listen on %s: %s\n", path.constData(), std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "roadlens-trace: listening on %s\n", path.constData());
    std::fflush(stderr);

    QByteArray buffer(kTraceRecordSize, '\0');
    int status = 0;
    for (;;) {
        pollfd waits[2] = {{fd, POLLIN, 0}, {stopSignals, POLLIN, 0}};
        if (::poll(waits, stopSignals >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "roadlens-trace: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        if (stopSignals >= 0 && (waits[1].revents & POLLIN))
            break;
        if (!(waits[0].revents & POLLIN))
            continue;
        const ssize_t n = ::recv(fd, buffer.data(), size_t(buffer.size()), MSG_TRUNC | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            std::fprintf(stderr, "roadlens-trace: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        const QDateTime received = QDateTime::currentDateTime();
        if (n != kTraceRecordSize) {
            std::fprintf(stderr, "roadlens-trace: ignored a datagram of %zd bytes (a record has %d)\n", n,
                         kTraceRecordSize);
            continue;
        }
        const QByteArray line = TraceRecordLine(buffer, received).toUtf8();
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
    }
    if (stopSignals >= 0)
        ::close(stopSignals);
    ::close(fd);
    ::unlink(path.constData());
    return status;
}
