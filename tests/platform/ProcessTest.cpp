/*
 * Tests the process helpers by running ordinary system programs (touch, false, sh, sleep) and
 * checking the returned started, crashed, exitCode and error fields. Waiting runs, runs that keep
 * error output and detached starts are all covered, including failures to start. Tests that make
 * files work inside a ScratchDir and then inspect what appeared there.
 */
#include "platform/Process.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <thread>

using namespace platform;

// Each argument reaches the program as one argument, exactly as given: nothing a shell would
// act on (spaces, quotes, `;`, `$(...)`, globs) does anything.
TEST(Process, ArgumentsPassVerbatimWithoutAShell)
{
    testenv::ScratchDir dir;
    const QStringList names = {
        QStringLiteral("two words"),     QStringLiteral("quo\"te's"),       QStringLiteral("semi;touch injected"),
        QStringLiteral("$(touch sub)`x`"), QStringLiteral("*"),             QStringLiteral("-dash && echo"),
    };
    QStringList args;
    for (const QString& name : names)
        args << dir.File(name);
    // The leading "--" makes touch treat "-dash && echo" as a file name instead of an option.
    const ProcessResult r = RunProcessAndWait(QStringLiteral("touch"), QStringList{QStringLiteral("--")} + args);
    ASSERT_TRUE(r.started) << r.error.toStdString();
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.error.isEmpty());

    QStringList made = QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = names;
    // Sorting both lists ignores directory order, so equality means each name became exactly one
    // file, with no name split apart and no extra files.
    made.sort();
    expected.sort();
    EXPECT_EQ(made, expected);
}

TEST(Process, ExitCodesAndWorkingFolder)
{
    const ProcessResult failed = RunProcessAndWait(QStringLiteral("false"), {});
    EXPECT_TRUE(failed.started);
    EXPECT_FALSE(failed.crashed);
    EXPECT_EQ(failed.exitCode, 1);
    // A non-zero exit still counts as started, and the error text is expected to be filled in.
    EXPECT_FALSE(failed.error.isEmpty());

    testenv::ScratchDir dir;
    // The third argument is the working folder, so "relative" is created inside the scratch
    // folder.
    const ProcessResult made = RunProcessAndWait(QStringLiteral("touch"), {QStringLiteral("relative")}, dir.Path());
    EXPECT_EQ(made.exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("relative"))));
}

// A failing program's own last words end the reason.
TEST(Process, KeptErrorOutputEndsTheReason)
{
    const ProcessResult r = RunProcessKeepingErrors(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                    QStringLiteral("echo first >&2; echo 'device is busy' >&2; echo out; exit 3")});
    EXPECT_EQ(r.exitCode, 3);
    // Only the last error line, "device is busy", follows the program name and code; the earlier
    // "first" and the standard output "out" are left out.
    EXPECT_EQ(r.error.toStdString(), "sh ended with code 3: device is busy");
    // Error output from a program that exits with 0 leaves the error empty.
    const ProcessResult ok = RunProcessKeepingErrors(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo warn >&2")});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.error.isEmpty());
}

TEST(Process, MissingProgramIsReported)
{
    // Three cases: an absolute path that does not exist, a bare name not found on the search path,
    // and an empty program name.
    for (const QString& program : {QStringLiteral("/nonexistent/roadlens-no-such-program"),
                                   QStringLiteral("roadlens-no-such-program"), QString()}) {
        const ProcessResult r = RunProcessAndWait(program, {QStringLiteral("x")});
        EXPECT_FALSE(r.started) << program.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << program.toStdString();

        QString error;
        EXPECT_FALSE(StartProcessDetached(program, {}, QString(), &error)) << program.toStdString();
        EXPECT_FALSE(error.isEmpty()) << program.toStdString();
    }
}

TEST(Process, TimeOutStopsTheProgram)
{
    QElapsedTimer clock;
    clock.start();
    // 100 is passed as the time limit, far below the 30 seconds sleep would take.
    const ProcessResult r = RunProcessAndWait(QStringLiteral("sleep"), {QStringLiteral("30")}, QString(), 100);
    EXPECT_TRUE(r.started);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_LT(clock.elapsed(), 20000); // stopped, not waited out
}

TEST(Process, DetachedProgramRunsOnItsOwn)
{
    testenv::ScratchDir dir;
    const QString target = dir.File(QStringLiteral("made by; detached"));
    QString error;
    ASSERT_TRUE(StartProcessDetached(QStringLiteral("touch"), {target}, dir.Path(), &error)) << error.toStdString();
    // The detached start can return before touch has run, so this polls every 10 ms for up to
    // about 5 seconds.
    for (int i = 0; i < 500 && !QFileInfo::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(QFileInfo::exists(target));
}
