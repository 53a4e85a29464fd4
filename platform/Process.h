#pragma once
// Starting other programs: always from an argument vector, never through a shell.

#include <QString>
#include <QStringList>

namespace platform {

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    bool crashed = false;
    QString error; // why it did not start, did not end normally or ended with a non-zero code
    QString errorOutput = {}; // RunProcessKeepingErrors: what it wrote to its error output (its start)
};

// Starts `program` with `args` and waits for it to end (no time-out unless one is given,
// in milliseconds; -1 waits forever). A program still running at the time-out is killed.
// Its output goes to ours; its input is empty.
ProcessResult RunProcessAndWait(const QString& program, const QStringList& args,
                                const QString& workingFolder = QString(), int timeoutMs = -1);

// The same, except that what the program writes to its error output is kept, not shown: when
// it ends with a non-zero code, its last line ends `error` ("fatlabel ended with code 1: ...").
ProcessResult RunProcessKeepingErrors(const QString& program, const QStringList& args, int timeoutMs = -1);

// Starts `program` detached. Returns false with a reason in `error` when it could not start.
bool StartProcessDetached(const QString& program, const QStringList& args,
                          const QString& workingFolder = QString(), QString* error = nullptr);

} // namespace platform
