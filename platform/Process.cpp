/*
 * Runs other programs from an argument vector through QProcess. Prepare sets the program, its
 * arguments, its folder, empty input and forwarded output. Run starts the program and waits for
 * it, with an optional time-out, and turns a start failure, a time-out, a crash or a non-zero exit
 * into ProcessResult's error text. The two waiting entry points differ only in whether the error
 * output is kept. StartProcessDetached uses the same preparation but does not wait.
 */
#include "Process.h"

#include <QProcess>

namespace platform {

namespace {

void Prepare(QProcess& process, const QString& program, const QStringList& args,
             const QString& workingFolder, bool keepErrors = false)
{
    process.setProgram(program);
    process.setArguments(args);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // The child never reads our terminal; what it prints goes where ours goes.
    process.setStandardInputFile(QProcess::nullDevice());
    // ForwardedOutputChannel forwards standard output but keeps standard error for
    // readAllStandardError; ForwardedChannels forwards both.
    process.setProcessChannelMode(keepErrors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
}

// The last non-empty line of what a program wrote to its error output.
QString LastErrorLine(const QByteArray& said)
{
    const QList<QByteArray> lines = said.split('\n');
    // Walks back from the end and trims each line, so a trailing newline, "\r" or blank line
    // counts as empty: "warn\nbad label\n\n" gives "bad label".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray line = it->trimmed();
        if (!line.isEmpty())
            return QString::fromLocal8Bit(line.left(400));
    }
    return {};
}

QString StartError(const QProcess& process, const QString& program)
{
    const QString reason = process.errorString();
    return reason.isEmpty() ? QStringLiteral("%1 could not be started").arg(program)
                            : QStringLiteral("%1 could not be started: %2").arg(program, reason);
}

} // namespace

namespace {

ProcessResult Run(const QString& program, const QStringList& args, const QString& workingFolder, int timeoutMs,
                  bool keepErrors)
{
    ProcessResult result;
    if (program.isEmpty()) {
        result.error = QStringLiteral("no program given");
        return result;
    }
    QProcess process;
    Prepare(process, program, args, workingFolder, keepErrors);
    process.start();
    // Waits without limit for the start to succeed or fail; a program that cannot be found fails
    // here and leaves `started` false.
    if (!process.waitForStarted(-1)) {
        result.error = StartError(process, program);
        return result;
    }
    result.started = true;
    // Any negative timeoutMs means no limit, not only -1.
    if (!process.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) {
        // Out of time (or lost): do not leave it running behind the caller's back.
        process.kill();
        // Waits after the kill so that the child has ended before the error is returned.
        process.waitForFinished(-1);
        result.error = QStringLiteral("%1 did not finish within %2 ms and was stopped")
                           .arg(program)
                           .arg(timeoutMs);
        return result;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.crashed = true;
        result.error = QStringLiteral("%1 ended abnormally").arg(program);
        return result;
    }
    result.exitCode = process.exitCode();
    // Read only after the end, in one piece. errorOutput keeps the first 4000 bytes, while
    // LastErrorLine searches all of them.
    const QByteArray errors = keepErrors ? process.readAllStandardError() : QByteArray();
    result.errorOutput = QString::fromLocal8Bit(errors.left(4000)).trimmed();
    if (result.exitCode != 0) {
        result.error = QStringLiteral("%1 ended with code %2").arg(program).arg(result.exitCode);
        const QString said = LastErrorLine(errors);
        if (!said.isEmpty())
            result.error += QStringLiteral(": ") + said;
    }
    return result;
}

} // namespace

ProcessResult RunProcessAndWait(const QString& program, const QStringList& args,
                                const QString& workingFolder, int timeoutMs)
{
    return Run(program, args, workingFolder, timeoutMs, false);
}

ProcessResult RunProcessKeepingErrors(const QString& program, const QStringList& args, int timeoutMs)
{
    return Run(program, args, QString(), timeoutMs, true);
}

bool StartProcessDetached(const QString& program, const QStringList& args,
                          const QString& workingFolder, QString* error)
{
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("no program given");
        return false;
    }
    QProcess process;
    Prepare(process, program, args, workingFolder);
    if (process.startDetached())
        return true;
    if (error)
        *error = StartError(process, program);
    return false;
}

} // namespace platform
