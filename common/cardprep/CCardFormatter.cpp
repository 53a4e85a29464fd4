#include "CCardFormatter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace sdcard {

QString FormatStepKey(FormatStep step)
{
    switch (step) {
    case FormatStep::Unmount:
        return QStringLiteral("FORMATSTEPUNMOUNT");
    case FormatStep::Erase:
        return QStringLiteral("FORMATSTEPERASE");
    case FormatStep::MakeFileSystem:
        return QStringLiteral("FORMATSTEPMAKEFS");
    case FormatStep::Relabel:
        return QStringLiteral("FORMATSTEPLABEL");
    case FormatStep::Mount:
        return QStringLiteral("FORMATSTEPMOUNT");
    case FormatStep::Empty:
        return QStringLiteral("FORMATSTEPEMPTY");
    case FormatStep::None:
        break;
    }
    return {};
}

CCardFormatter::CCardFormatter(IFormatSystem& system) : m_system(system) {}

FormatOutcome CCardFormatter::Format(const FormatTarget& target, bool quick, IFormatProgress& progress)
{
    m_cancel = false;
    const QString unavailable = m_system.Unavailable();
    if (!unavailable.isEmpty()) {
        FormatOutcome outcome;
        outcome.error = unavailable;
        return outcome;
    }
    const std::shared_ptr<void> awake = m_system.KeepAwake();
    const CardFormatPlan plan = PlanCardFormat(target.totalBytes, quick, target.emptyBigCards);
    if (plan.way == CardWay::EmptyBigCard)
        return EmptyBigCard(target, progress);
    return FormatDevice(target, plan, progress);
}

namespace {

FormatOutcome Failed(FormatOutcome outcome, FormatStep step, const QString& error)
{
    outcome.state = FormatState::Failed;
    outcome.step = step;
    outcome.error = error;
    return outcome;
}

} // namespace

FormatOutcome CCardFormatter::FormatDevice(const FormatTarget& target, const CardFormatPlan& plan, IFormatProgress& progress)
{
    FormatOutcome outcome;
    if (!target.mountPoint.isEmpty()) {
        const platform::VolumeResult unmounted = m_system.Unmount(target.device);
        if (!unmounted.ok)
            return Failed(outcome, FormatStep::Unmount, unmounted.error);
    }
    if (m_cancel) {
        // Nothing was written yet: the card goes back as it was.
        outcome.state = FormatState::Cancelled;
        outcome.error = QStringLiteral("cancelled");
        return Remount(outcome, target.device);
    }
    const bool full = plan.way == CardWay::FullFormat;
    if (m_system.CanWriteDevice(target.device)) {
        bool cancelled = false;
        bool touched = false;
        QString error;
        if (full && !EraseDevice(target.device, progress, cancelled, touched, &error)) {
            outcome.began = touched;
            if (cancelled && touched)
                return AfterErasingCancelled(outcome, target, plan);
            if (cancelled) {
                outcome.state = FormatState::Cancelled;
                outcome.error = QStringLiteral("cancelled");
                return Remount(outcome, target.device);
            }
            return Remount(Failed(outcome, FormatStep::Erase, error), target.device);
        }
        outcome.began = true;
        const platform::ProcessResult run = m_system.Run(SystemProgram(QStringLiteral("mkfs.fat")), MkfsFatArguments(plan.fs, target.device, target.sectorBytes));
        if (!run.started || run.crashed || run.exitCode != 0)
            return Remount(Failed(outcome, FormatStep::MakeFileSystem, run.error), target.device);
    } else {
        outcome.began = true;
        const platform::VolumeResult formatted = m_system.FormatVfat(
            target.device, QLatin1String(kCardLabel), full, [this, &progress](int percent) {
                if (m_cancel)
                    return false;
                progress.Percent(percent);
                return true;
            });
        if (!formatted.ok) {
            // udisks2 wipes the card's signatures before its job tells any progress, so a
            // cancelled job has touched the card.
            if (m_cancel)
                return AfterErasingCancelled(outcome, target, plan);
            return Remount(Failed(outcome, FormatStep::MakeFileSystem, formatted.error), target.device);
        }
    }
    outcome.state = FormatState::Success;
    outcome.formatted = true;
    progress.Percent(100);
    return Remount(outcome, target.device);
}

FormatOutcome CCardFormatter::AfterErasingCancelled(FormatOutcome outcome, const FormatTarget& target,
                                                    const CardFormatPlan& plan)
{
    // The card's old file system is gone already: a cancel here ends with the quick format's
    // empty one, so that the card can still be used. This step takes no cancel.
    outcome.state = FormatState::Cancelled;
    outcome.began = true;
    outcome.erased = true;
    outcome.error = QStringLiteral("cancelled");
    if (m_system.CanWriteDevice(target.device)) {
        const platform::ProcessResult run = m_system.Run(SystemProgram(QStringLiteral("mkfs.fat")),
                                                         MkfsFatArguments(plan.fs, target.device, target.sectorBytes));
        if (!run.started || run.crashed || run.exitCode != 0) {
            outcome.step = FormatStep::MakeFileSystem;
            outcome.error = run.error;
            return Remount(outcome, target.device);
        }
    } else {
        const platform::VolumeResult formatted =
            m_system.FormatVfat(target.device, QLatin1String(kCardLabel), false, [](int) { return true; });
        if (!formatted.ok) {
            outcome.step = FormatStep::MakeFileSystem;
            outcome.error = formatted.error;
            return Remount(outcome, target.device);
        }
    }
    outcome.formatted = true;
    return Remount(outcome, target.device);
}

FormatOutcome CCardFormatter::EmptyBigCard(const FormatTarget& target, IFormatProgress& progress)
{
    progress.WaitShow();
    FormatOutcome outcome = EmptyBigCardSteps(target, progress);
    if (outcome.state == FormatState::Success)
        progress.Percent(100);
    progress.WaitClose();
    return outcome;
}

FormatOutcome CCardFormatter::EmptyBigCardSteps(const FormatTarget& target, IFormatProgress& progress)
{
    FormatOutcome outcome;
    if (target.mountPoint.isEmpty())
        return Failed(outcome, FormatStep::Empty, QStringLiteral("the card is not mounted"));
    // The label comes first, and a card whose label cannot be set keeps every file: emptied
    // and still unlabelled, the recorder would not take it and the user would have lost it
    // all. udisks2 relabels a FAT file system only while it is unmounted.
    const platform::VolumeResult unmounted = m_system.Unmount(target.device);
    if (!unmounted.ok)
        return Failed(outcome, FormatStep::Unmount, unmounted.error);
    const platform::VolumeResult labelled = m_system.SetLabel(target.device, QLatin1String(kCardLabel));
    if (!labelled.ok)
        return Remount(Failed(outcome, FormatStep::Relabel, labelled.error), target.device);
    outcome = Remount(outcome, target.device);
    if (outcome.mountPoint.isEmpty())
        return outcome.step == FormatStep::None ? Failed(outcome, FormatStep::Mount, outcome.error) : outcome;

    const QDir root(outcome.mountPoint);
    if (!root.exists())
        return Failed(outcome, FormatStep::Empty, QStringLiteral("%1 cannot be read").arg(outcome.mountPoint));
    const QFileInfoList entries = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (m_cancel) {
            outcome.state = FormatState::Cancelled;
            outcome.error = QStringLiteral("cancelled");
            return outcome;
        }
        outcome.began = true;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            return Failed(outcome, FormatStep::Empty, QStringLiteral("%1 cannot be deleted").arg(entry.filePath()));
    }
    outcome.began = true;
    outcome.formatted = true;
    outcome.state = FormatState::Success;
    return outcome;
}

FormatOutcome CCardFormatter::Remount(FormatOutcome outcome, const QString& device)
{
    QString error;
    outcome.mountPoint = m_system.Mount(device, &error);
    if (!outcome.mountPoint.isEmpty())
        return outcome;
    if (error.isEmpty())
        error = QStringLiteral("no mount point was given");
    if (outcome.state == FormatState::Success || outcome.step == FormatStep::None) {
        // A finished format stays formatted: the mount is the step that failed after it. A
        // cancel stays a cancel.
        if (outcome.state != FormatState::Cancelled)
            outcome.state = FormatState::Failed;
        outcome.step = FormatStep::Mount;
        outcome.error = error;
    } else {
        outcome.remountError = error;
    }
    return outcome;
}

bool CCardFormatter::EraseDevice(const QString& device, IFormatProgress& progress, bool& cancelled, bool& touched,
                                 QString* error)
{
    cancelled = false;
    touched = false;
    QFile file(device);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(device, why);
        return false;
    };
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        return fail(file.errorString());
    // fstat gives a block device no size: its end is where a seek to the end lands.
    const qint64 size = ::lseek(file.handle(), 0, SEEK_END);
    if (size <= 0 || ::lseek(file.handle(), 0, SEEK_SET) != 0)
        return fail(QStringLiteral("its size cannot be read"));
    const QByteArray zeros(1 << 20, '\0');
    int shown = -1;
    for (qint64 done = 0; done < size;) {
        if (m_cancel) {
            cancelled = true;
            return false;
        }
        const qint64 n = std::min<qint64>(zeros.size(), size - done);
        touched = true;
        if (file.write(zeros.constData(), n) != n)
            return fail(file.errorString());
        done += n;
        const int percent = int(done * 100 / size);
        if (percent != shown) {
            progress.Percent(percent);
            shown = percent;
        }
    }
    if (!file.flush())
        return fail(file.errorString());
    return true;
}

} // namespace sdcard
