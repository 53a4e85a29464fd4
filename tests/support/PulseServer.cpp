/*
 * Runs a PulseAudio daemon private to this process and points this process's PulseAudio clients at
 * it through environment variables. Start picks or takes a folder, writes a client configuration
 * that forbids autospawn, and launches the daemon with a null sink and a unix socket in that
 * folder. It then polls the socket until a connection succeeds, and only then publishes the server
 * address. Stop signals the daemon by process id, moving from SIGTERM to SIGKILL after 5 s.
 */
#include "PulseServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// True when a stream connection to the unix socket at `path` succeeds, which shows the daemon is
// accepting clients; the descriptor is closed either way.
bool Connectable(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The zero-filled address needs room for the path plus a terminating zero byte, so a path of
    // sizeof sun_path bytes or more is refused rather than cut short.
    if (path.size() >= static_cast<int>(sizeof address.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool PulseServer::Start(QString& why, const QString& folderAsked)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        why = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    // The caller's private runtime folder (a test main sets one up) keeps the daemon's files.
    QString folder = folderAsked;
    if (folder.isEmpty()) {
        QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        // Without a folder the daemon gets rl-pulse-<pid> in the runtime folder, or in the
        // temporary folder when XDG_RUNTIME_DIR is unset, so two test processes never share a
        // socket.
        folder = runtime + QStringLiteral("/rl-pulse-%1").arg(::getpid());
    }
    QDir().mkpath(folder);
    const QString socket = folder + QStringLiteral("/native");
    m_log = folder + QStringLiteral("/daemon.log");

    // Clients must never start a daemon of their own when this one is unreachable.
    const QString clientConf = folder + QStringLiteral("/client.conf");
    QFile conf(clientConf);
    if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0) {
        why = QStringLiteral("cannot write ") + clientConf;
        return false;
    }
    conf.close();
    // Set in this process's own environment before the daemon starts, so every PulseAudio client
    // created later reads it.
    setenv("PULSE_CLIENTCONFIG", clientConf.toLocal8Bit().constData(), 1);

    // The daemon keeps its own files in its folder too, away from the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child's environment changes; this process keeps its own HOME and runtime folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("HOME"), folder);
    m_process.setProcessEnvironment(env);
    m_process.setProgram(program);
    m_process.setArguments({
        QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
        QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=") + QLatin1String(kSinkName),
        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
    });
    m_process.setStandardOutputFile(m_log);
    m_process.setStandardErrorFile(m_log);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        why = QStringLiteral("pulseaudio did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The daemon counts as ready once its socket accepts a connection. A dead process, or 10 s
    // without a connection, ends the wait with the daemon's log as the reason.
    while (!Connectable(socket.toLocal8Bit())) {
        if (m_process.state() != QProcess::Running || timer.elapsed() > 10000) {
            QFile log(m_log);
            why = QStringLiteral("pulseaudio did not come up: ")
                + (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : m_log);
            Stop();
            return false;
        }
        QThread::msleep(20);
    }
    m_address = QStringLiteral("unix:") + socket;
    // PULSE_SERVER is set last, so clients are pointed at the daemon only once it answers.
    setenv("PULSE_SERVER", m_address.toLocal8Bit().constData(), 1);
    return true;
}

void PulseServer::Stop()
{
    const qint64 pid = m_process.processId();
    // No process id means the daemon never started or has already ended, so there is nothing to
    // signal.
    if (pid <= 0)
        return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
}
