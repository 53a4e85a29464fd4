/*
 * Formats a card, or only empties it, through an IFormatSystem that does the unmounting, mounting,
 * labelling and process runs. Format picks the way from PlanCardFormat. One way empties a big card
 * in place: it removes every entry, then relabels the card while it is unmounted. The other way
 * reformats the device. It unmounts first, then, if the device can be written directly, optionally
 * zeroes it and runs mkfs.fat; otherwise it hands the work to the system's FormatVfat. Past the
 * first step, each path ends in Remount. m_cancel is set false when Format starts and checked
 * between steps.
 */
#include "CCardFormatter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace sdcard {

namespace {

// Looks in the sbin folders first, then on PATH. If both fail, the bare name is passed on and Run
// reports the failure.
QString MkfsFatProgram()
{
    // /usr/sbin is not on an ordinary user's path on Debian.
    QString program = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"));
    return program.isEmpty() ? QStringLiteral("mkfs.fat") : program;
}

} // namespace

CCardFormatter::CCardFormatter(IFormatSystem& system) : m_system(system) {}

FormatOutcome CCardFormatter::Format(const FormatTarget& target, bool quick, IFormatProgress& progress)
{
    m_cancel = false;
    // The handle is held until Format returns, so the keep-awake request lasts through either way.
    const std::shared_ptr<void> awake = m_system.KeepAwake();
    const CardFormatPlan plan = PlanCardFormat(target.totalBytes, quick, target.emptyBigCards);
    if (plan.way == CardWay::EmptyBigCard)
        return EmptyBigCard(target, progress);
    return FormatDevice(target, plan, progress);
}

FormatOutcome CCardFormatter::FormatDevice(const FormatTarget& target, const CardFormatPlan& plan, IFormatProgress& progress)
{
    FormatOutcome outcome;
    // A failed unmount returns before began is set, so the caller can tell that the card was not
    // touched.
    if (!target.mountPoint.isEmpty()) {
        const platform::VolumeResult unmounted = m_system.Unmount(target.device);
        if (!unmounted.ok) {
            outcome.error = unmounted.error;
            return outcome;
        }
    }
    outcome.began = true;
    const bool full = plan.way == CardWay::FullFormat;
    if (m_system.CanWriteDevice(target.device)) {
        bool cancelled = false;
        // A full format zeroes the whole device before mkfs.fat runs. A cancel or an erase failure
        // still remounts the card.
        if (full && !EraseDevice(target.device, progress, cancelled)) {
            outcome.state = cancelled ? FormatState::Cancelled : FormatState::Failed;
            outcome.error = cancelled ? QStringLiteral("cancelled") : QStringLiteral("erasing the card failed");
            return Remount(outcome, target.device);
        }
        const platform::ProcessResult run = m_system.Run(MkfsFatProgram(), MkfsFatArguments(plan.fs, target.device, target.sectorBytes));
        // Failing to start, crashing and a nonzero exit all leave the state as the outcome was
        // built, with the run's error.
        if (!run.started || run.crashed || run.exitCode != 0) {
            outcome.error = run.error;
            return Remount(outcome, target.device);
        }
    } else {
        const platform::VolumeResult formatted = m_system.FormatVfat(
            target.device, QLatin1String(kCardLabel), full, [this, &progress](int percent) {
                if (m_cancel)
                    return false;
                progress.Percent(percent);
                return true;
            });
        if (!formatted.ok) {
            outcome.state = m_cancel ? FormatState::Cancelled : FormatState::Failed;
            outcome.error = formatted.error;
            return Remount(outcome, target.device);
        }
    }
    outcome.state = FormatState::Success;
    progress.Percent(100);
    return Remount(outcome, target.device);
}

FormatOutcome CCardFormatter::EmptyBigCard(const FormatTarget& target, IFormatProgress& progress)
{
    progress.WaitShow();
    FormatOutcome outcome;
    QDir root(target.mountPoint);
    if (target.mountPoint.isEmpty() || !root.exists()) {
        outcome.error = QStringLiteral("the card is not mounted");
        progress.WaitClose();
        return outcome;
    }
    const QFileInfoList entries = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (m_cancel) {
            outcome.state = FormatState::Cancelled;
            progress.WaitClose();
            return outcome;
        }
        outcome.began = true;
        // Real folders are removed with their contents. Links, even links to folders, are removed
        // as links, and their targets are left alone.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed) {
            outcome.error = QStringLiteral("cannot remove %1").arg(entry.filePath());
            progress.WaitClose();
            return outcome;
        }
    }
    // This is also set for an empty card, where the loop never ran.
    outcome.began = true;
    // udisks2 relabels a FAT file system only while it is unmounted.
    platform::VolumeResult step = m_system.Unmount(target.device);
    if (step.ok)
        step = m_system.SetLabel(target.device, QLatin1String(kCardLabel));
    if (!step.ok)
        outcome.error = step.error;
    else
        outcome.state = FormatState::Success;
    // The card is remounted even after a failed unmount or relabel, so it comes back mounted where
    // it can.
    outcome = Remount(outcome, target.device);
    if (outcome.state == FormatState::Success)
        progress.Percent(100);
    progress.WaitClose();
    return outcome;
}

FormatOutcome CCardFormatter::Remount(FormatOutcome outcome, const QString& device)
{
    QString error;
    outcome.mountPoint = m_system.Mount(device, &error);
    // Only a success is turned into a failure; an earlier error is kept in place of the mount's.
    if (outcome.mountPoint.isEmpty() && outcome.state == FormatState::Success) {
        outcome.state = FormatState::Failed;
        outcome.error = error;
    }
    return outcome;
}

bool CCardFormatter::EraseDevice(const QString& device, IFormatProgress& progress, bool& cancelled)
{
    cancelled = false;
    QFile file(device);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    // fstat gives a block device no size: its end is where a seek to the end lands.
    const qint64 size = ::lseek(file.handle(), 0, SEEK_END);
    // A size of zero or less, or a failed rewind, ends the erase as a failure.
    if (size <= 0 || ::lseek(file.handle(), 0, SEEK_SET) != 0)
        return false;
    const QByteArray zeros(1 << 20, '\0');
    int shown = -1;
    for (qint64 done = 0; done < size;) {
        if (m_cancel) {
            cancelled = true;
            return false;
        }
        // Writes in whole MiB chunks with a shorter last one. For 2.5 MiB, the chunks are 1, 1 and
        // 0.5 MiB, shown as 40, 80 and 100 percent.
        const qint64 n = std::min<qint64>(zeros.size(), size - done);
        if (file.write(zeros.constData(), n) != n)
            return false;
        done += n;
        const int percent = int(done * 100 / size);
        // Many chunks can fall within one percent, so progress is reported only when the figure
        // changes.
        if (percent != shown) {
            progress.Percent(percent);
            shown = percent;
        }
    }
    return file.flush();
}

} // namespace sdcard
