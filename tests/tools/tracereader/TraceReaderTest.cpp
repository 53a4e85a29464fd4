// roadlens-trace as a user runs it: it prints each record a program sends as one line, goes on
// past a datagram that is no record, leaves a live reader's socket alone, replaces one left by
// a reader that has gone, and removes its socket when stopped.
#include "common/core/TraceLog.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kLimitMs = 30000;  // only a fault ever waits this long

sockaddr_un TraceAddress()
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    qstrncpy(a.sun_path, QFile::encodeName(TraceLogSocketPath()).constData(), sizeof a.sun_path);
    return a;
}

class Reader {
public:
    ~Reader() { Stop(); }

    // Starts the reader and waits until it says it listens (or ends).
    bool Start()
    {
        m_process.start(QStringLiteral(RL_TRACE_READER), {});
        if (!m_process.waitForStarted(kLimitMs))
            return false;
        // "another reader is listening on ..." is a refusal.
        return WaitFor(QProcess::StandardError, QStringLiteral("listening on"))
            .startsWith(QStringLiteral("roadlens-trace: listening on"));
    }

    // The next line the reader printed on the given channel that holds `part`; empty when none
    // came within the limit.
    QString WaitFor(QProcess::ProcessChannel channel, const QString& part)
    {
        m_process.setReadChannel(channel);
        for (bool ended = false;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_seen << line;
                if (line.contains(part))
                    return line;
            }
            if (ended)
                return {};
            // Nothing more within the limit, or the reader ended: one last pass over what it
            // left.
            if (!m_process.waitForReadyRead(kLimitMs))
                ended = true;
        }
    }

    int Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitCode();
        m_process.terminate();
        if (!m_process.waitForFinished(kLimitMs)) {
            m_process.kill();
            m_process.waitForFinished(kLimitMs);
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QProcess& Process() { return m_process; }
    std::string Seen() const { return m_seen.join(QLatin1Char('\n')).toStdString(); }

private:
    QProcess m_process;
    QStringList m_seen;
};

} // namespace

TEST(TraceReader, PrintsEachRecordAsALine)
{
    Reader reader;
    ASSERT_TRUE(reader.Start()) << reader.Seen();
    const QString socket = TraceLogSocketPath();
    ASSERT_TRUE(QFile::exists(socket));

    ASSERT_EQ(TraceLog(LogLocation(553, ".\\Main.cpp"), "opened %s", "a.mdt"), 1);
    const QString line = reader.WaitFor(QProcess::StandardOutput, QStringLiteral("opened"));
    const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} %1 \.\\Main\.cpp:553: opened a\.mdt$)")
                                       .arg(QRegularExpression::escape(QCoreApplication::applicationName())));
    EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();

    // A datagram that is no record is reported and skipped; the next record still arrives.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = TraceAddress();
    ASSERT_EQ(::sendto(fd, "short", 5, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a), 5);
    ::close(fd);
    EXPECT_FALSE(reader.WaitFor(QProcess::StandardError, QStringLiteral("ignored a datagram of 5 bytes")).isEmpty())
        << reader.Seen();
    ASSERT_EQ(TraceLog(LogLocation(7, "Pane.cpp"), "second"), 1);
    EXPECT_TRUE(reader.WaitFor(QProcess::StandardOutput, QStringLiteral("second")).endsWith(QStringLiteral(" Pane.cpp:7: second")))
        << reader.Seen();

    EXPECT_EQ(reader.Stop(), 0);
    EXPECT_FALSE(QFile::exists(socket));
    EXPECT_EQ(TraceLog(LogLocation(1, "a.cpp"), "nobody"), 0);
}

TEST(TraceReader, OneReaderAtATime)
{
    const QString socket = TraceLogSocketPath();
    {
        Reader first;
        ASSERT_TRUE(first.Start()) << first.Seen();
        Reader second;
        EXPECT_FALSE(second.Start());
        EXPECT_EQ(second.Stop(), 1);
        EXPECT_NE(second.Seen().find("another reader is listening"), std::string::npos) << second.Seen();
        // The first one still has its socket.
        ASSERT_EQ(TraceLog(LogLocation(1, "a.cpp"), "still here"), 1);
        EXPECT_FALSE(first.WaitFor(QProcess::StandardOutput, QStringLiteral("still here")).isEmpty());
    }

    // A socket left behind by a reader that was killed is taken over.
    {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const sockaddr_un a = TraceAddress();
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
        Reader reader;
        EXPECT_TRUE(reader.Start()) << reader.Seen();
        ASSERT_EQ(TraceLog(LogLocation(1, "a.cpp"), "after stale"), 1);
        EXPECT_FALSE(reader.WaitFor(QProcess::StandardOutput, QStringLiteral("after stale")).isEmpty());
    }

    // Anything else at that place is not ours to remove.
    ASSERT_TRUE(testenv::WriteAll(socket, "mine"));
    Reader reader;
    EXPECT_FALSE(reader.Start());
    EXPECT_EQ(reader.Stop(), 1);
    EXPECT_NE(reader.Seen().find("is not a socket"), std::string::npos) << reader.Seen();
    EXPECT_EQ(testenv::ReadAll(socket), QByteArray("mine"));
    QFile::remove(socket);
}
