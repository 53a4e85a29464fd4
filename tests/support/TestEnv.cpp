/*
 * Backs the test support: a private home set through environment variables, an artefacts folder,
 * scratch folders, whole-file reads and writes, and a capture of the trace's copy on standard
 * error.
 */
#include "TestEnv.h"

#include "common/core/TraceLog.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace testenv {

void IsolateHome()
{
    // Static, so the folder lives until the process ends and a second call reuses the same root.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/rl-test-home-XXXXXX"));
    const QByteArray root = home.path().toLocal8Bit();
    const struct { const char* var; const char* sub; } dirs[] = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"}, {"XDG_RUNTIME_DIR", "/runtime"}, {"XDG_DOCUMENTS_DIR", "/Documents"},
    };
    for (const auto& d : dirs) {
        const QByteArray path = root + d.sub;
        QDir().mkpath(QString::fromLocal8Bit(path));
        setenv(d.var, path.constData(), 1);
    }
    ::chmod((root + "/runtime").constData(), 0700);
}

QString ArtifactsFolder()
{
    QString dir = qEnvironmentVariable("RL_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/rl-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

ScratchDir::ScratchDir() : m_dir(QDir::tempPath() + QStringLiteral("/rl-scratch-XXXXXX")) {}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written; an existing file is truncated
    // first.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Keeps whether the trace variable was set and what it held, so Text can put back exactly what was
// there, including its absence.
TraceCapture::TraceCapture() : m_old(qgetenv(kTraceStderrVariable)), m_had(qEnvironmentVariableIsSet(kTraceStderrVariable))
{
    qputenv(kTraceStderrVariable, "1");
    testing::internal::CaptureStderr();
}

TraceCapture::~TraceCapture()
{
    // Ends the capture if Text was never called, so standard error is not left redirected.
    Text();
}

QString TraceCapture::Text()
{
    // Only the first call stops the capture and restores the variable; later calls return the same
    // text.
    if (m_capturing) {
        m_capturing = false;
        m_text = QString::fromStdString(testing::internal::GetCapturedStderr());
        if (m_had)
            qputenv(kTraceStderrVariable, m_old);
        else
            qunsetenv(kTraceStderrVariable);
    }
    return m_text;
}

} // namespace testenv
