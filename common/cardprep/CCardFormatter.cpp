#include "CCardFormatter.h"

#include "platform/DeviceWriteProtected.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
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

QString FormatRefusalKey(FormatRefusal refusal)
{
    switch (refusal) {
    case FormatRefusal::WriteProtected:
        return QStringLiteral("FORMATWRITEPROTECTED");
    case FormatRefusal::NoMkfsFat:
        return QStringLiteral("FORMATNEEDSMKFS");
    case FormatRefusal::NoFatlabel:
        return QStringLiteral("FORMATNEEDSFATLABEL");
    case FormatRefusal::OtherCard:
        return QStringLiteral("FORMATOTHERCARD");
    case FormatRefusal::None:
        break;
    }
    return {};
}

bool IFormatSystem::WriteProtected(const QString& device, QString* why) const
{
    return platform::DeviceWriteProtected(device, why);
}

bool IFormatSystem::HasProgram(const QString& name) const
{
    return QFileInfo(SystemProgram(name)).isAbsolute();
}

CCardFormatter::CCardFormatter(IFormatSystem& system) : m_system(system) {}

FormatOutcome CCardFormatter::Format(const FormatTarget& target, bool quick, IFormatProgress& progress)
{
    m_cancel = false;
    FormatOutcome refused;
    const QString unavailable = m_system.Unavailable();
    if (!unavailable.isEmpty()) {
        refused.error = unavailable;
        return refused;
    }
    const CardFormatPlan plan = PlanCardFormat(target.totalBytes, quick, target.emptyBigCards);
    // What the format needs is asked for before the card is even unmounted: a refusal leaves it
    // as it was, mounted where it was.
    refused.mountPoint = target.mountPoint;
    if (m_system.WriteProtected(target.device, &refused.error)) {
        refused.refused = FormatRefusal::WriteProtected;
        return refused;
    }
    // A big card is relabelled and emptied, the others formatted: each way's program first.
    const bool big = plan.way == CardWay::EmptyBigCard;
    if (!m_system.HasProgram(big ? QStringLiteral("fatlabel") : QStringLiteral("mkfs.fat"))) {
        refused.refused = big ? FormatRefusal::NoFatlabel : FormatRefusal::NoMkfsFat;
        refused.error.clear();
        return refused;
    }
    const std::shared_ptr<void> awake = m_system.KeepAwake();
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

// The device's first bytes, where mkfs.fat writes first (its reserved sectors from sector 0);
// empty when they cannot be read.
QByteArray DeviceStart(const QString& device)
{
    QFile file(device);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        return {};
    return file.read(64 * 1024);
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
    // The last look before the first write: the reader may hold another card by now.
    if (!SameCard(target))
        return RefuseOtherCard(outcome, target.device);
    const bool full = plan.way == CardWay::FullFormat;
    // The new file system's serial is ours: after the remount, a card without it is not this one.
    const quint32 serial = ChooseVolumeSerial(target.cardId);
    if (m_system.CanWriteDevice(target.device)) {
        bool cancelled = false;
        bool touched = false;
        QString error;
        if (full && !EraseDevice(target.device, progress, cancelled, touched, &error)) {
            if (cancelled && touched)
                return AfterErasingCancelled(outcome, target, plan, serial);
            if (cancelled) {
                outcome.state = FormatState::Cancelled;
                outcome.error = QStringLiteral("cancelled");
                return Remount(outcome, target.device);
            }
            // Zeros that reached the card took its old file system with them.
            outcome.began = outcome.erased = touched;
            return Remount(Failed(outcome, FormatStep::Erase, error), target.device);
        }
        outcome.began = outcome.erased = full;
        // mkfs.fat reads and checks the device before its first write, over the start: a run
        // that failed and left the start as it was wrote nothing.
        const QByteArray start = outcome.began ? QByteArray() : DeviceStart(target.device);
        const platform::ProcessResult run = m_system.Run(SystemProgram(QStringLiteral("mkfs.fat")),
                                                         MkfsFatArguments(plan.fs, target.device, target.sectorBytes, serial));
        if (!run.started || run.crashed || run.exitCode != 0) {
            if (!outcome.began) {
                // A start that cannot be read again (the card pulled) says nothing of a write:
                // the card may have been touched, not that its start was overwritten.
                const QByteArray after = DeviceStart(target.device);
                outcome.startWritten = !start.isEmpty() && !after.isEmpty() && after != start;
                outcome.began = start.isEmpty() || after.isEmpty() || outcome.startWritten;
            }
            return Remount(Failed(outcome, FormatStep::MakeFileSystem, run.error), target.device);
        }
        outcome.began = true;
        outcome.cardId = VolumeSerialText(serial);
    } else {
        // udisks2's job may write before it tells anything: once called, the card counts as
        // touched. A percent of its erasing means zeros were written.
        outcome.began = true;
        bool zeroing = false;
        const platform::VolumeResult formatted = m_system.FormatVfat(
            target.device, QLatin1String(kCardLabel), full, [this, &progress, &zeroing, full](int percent) {
                if (m_cancel)
                    return false;
                zeroing = zeroing || (full && percent > 0);
                progress.Percent(percent);
                return true;
            });
        if (!formatted.ok) {
            // udisks2 wipes the card's signatures before its job tells any progress, so a
            // cancelled job has touched the card.
            if (m_cancel)
                return AfterErasingCancelled(outcome, target, plan, serial);
            outcome.erased = zeroing;
            return Remount(Failed(outcome, FormatStep::MakeFileSystem, formatted.error), target.device);
        }
        // udisks2's Block.Format takes no serial (only udisks2 2.10 can set one afterwards): the
        // new one is read from the device as soon as the job has ended, before anything is mounted.
        if (target.readCardId)
            outcome.cardId = target.readCardId();
    }
    outcome.state = FormatState::Success;
    outcome.formatted = true;
    progress.Percent(100);
    return Remount(outcome, target.device);
}

bool CCardFormatter::SameCard(const FormatTarget& target)
{
    return !target.readCardId || target.readCardId() == target.cardId;
}

FormatOutcome CCardFormatter::RefuseOtherCard(FormatOutcome outcome, const QString& device)
{
    outcome.state = FormatState::Failed;
    outcome.refused = FormatRefusal::OtherCard;
    // Unmounted by this format: whatever the reader holds goes back, untouched.
    QString error;
    outcome.mountPoint = m_system.Mount(device, &error);
    if (outcome.mountPoint.isEmpty())
        outcome.remountError = error.isEmpty() ? QStringLiteral("no mount point was given") : error;
    return outcome;
}

FormatOutcome CCardFormatter::AfterErasingCancelled(FormatOutcome outcome, const FormatTarget& target,
                                                    const CardFormatPlan& plan, quint32 serial)
{
    // The card's old file system is gone already: a cancel here ends with the quick format's
    // empty one, so that the card can still be used. This step takes no cancel.
    outcome.state = FormatState::Cancelled;
    outcome.began = true;
    outcome.erased = true;
    outcome.error = QStringLiteral("cancelled");
    if (m_system.CanWriteDevice(target.device)) {
        const platform::ProcessResult run = m_system.Run(SystemProgram(QStringLiteral("mkfs.fat")),
                                                         MkfsFatArguments(plan.fs, target.device, target.sectorBytes, serial));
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
    if (!SameCard(target))
        return RefuseOtherCard(outcome, target.device);
    const platform::VolumeResult labelled = m_system.SetLabel(target.device, QLatin1String(kCardLabel));
    if (!labelled.ok)
        return Remount(Failed(outcome, FormatStep::Relabel, labelled.error), target.device);
    outcome = Remount(outcome, target.device);
    if (outcome.mountPoint.isEmpty())
        return outcome.step == FormatStep::None ? Failed(outcome, FormatStep::Mount, outcome.error) : outcome;
    // Relabelled, not yet emptied: the card mounted again must still be the one.
    if (!SameCard(target)) {
        outcome.state = FormatState::Failed;
        outcome.refused = FormatRefusal::OtherCard;
        return outcome;
    }

    const QDir root(outcome.mountPoint);
    if (!root.exists())
        return Failed(outcome, FormatStep::Empty, QStringLiteral("%1 cannot be read").arg(outcome.mountPoint));
    const QFileInfoList entries = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A cancel stops the emptying only while every file is still there; once one is gone
        // the rest go too, so that the card is not left half emptied.
        if (m_cancel && !outcome.began) {
            outcome.state = FormatState::Cancelled;
            outcome.error = QStringLiteral("cancelled");
            return outcome;
        }
        bool removedAny = false;
        QString failure;
        const bool removed = RemoveCardEntry(entry, removedAny, failure);
        if (removedAny)
            outcome.began = outcome.emptied = true;
        if (!removed)
            return Failed(outcome, FormatStep::Empty,
                          failure.isEmpty() ? QStringLiteral("%1 cannot be deleted").arg(entry.filePath()) : failure);
    }
    outcome.formatted = true;
    if (m_cancel && outcome.began) {
        // Told as a cancel that came once the card had lost its files: it is empty now.
        outcome.state = FormatState::Cancelled;
        outcome.erased = true;
        outcome.error = QStringLiteral("cancelled");
        return outcome;
    }
    outcome.began = true;
    outcome.state = FormatState::Success;
    // Relabelled and emptied, the card keeps its file system: the identity checked above.
    outcome.cardId = target.cardId;
    return outcome;
}

bool CCardFormatter::RemoveCardEntry(const QFileInfo& entry, bool& removedAny, QString& failure)
{
    const bool folder = entry.isDir() && !entry.isSymLink();
    if (folder) {
        bool whole = true;
        const QFileInfoList children =
            QDir(entry.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& child : children)
            whole = RemoveCardEntry(child, removedAny, failure) && whole;
        if (!whole)
            return false; // the file inside is the one named
    }
    // The folder itself or the file: rmdir or unlink, for the system's words on a failure.
    const QByteArray path = QFile::encodeName(entry.filePath());
    if ((folder ? ::rmdir(path.constData()) : ::unlink(path.constData())) != 0) {
        if (failure.isEmpty())
            failure = QStringLiteral("%1: %2").arg(entry.filePath(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    removedAny = true;
    return true;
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
    // Written zeros wait in the page cache: a card that fails to take them says so only when
    // they are synced, which is done every so often and at the end, so the erasing, not the
    // step after it, reports the failure.
    constexpr qint64 kSyncEvery = qint64(64) << 20;
    const auto synced = [&] { return SyncDevice(file.handle()) || fail(QString::fromLocal8Bit(std::strerror(errno))); };
    int shown = -1;
    for (qint64 done = 0; done < size;) {
        if (m_cancel) {
            cancelled = true;
            return false;
        }
        const qint64 n = std::min<qint64>(zeros.size(), size - done);
        const qint64 written = file.write(zeros.constData(), n);
        if (written > 0)
            touched = true;
        if (written != n)
            return fail(file.errorString());
        done += n;
        if (done % kSyncEvery == 0 && done < size && !synced())
            return false;
        const int percent = int(done * 100 / size);
        if (percent != shown) {
            progress.Percent(percent);
            shown = percent;
        }
    }
    if (!file.flush())
        return fail(file.errorString());
    return synced();
}

bool CCardFormatter::SyncDevice(int fd)
{
    return ::fsync(fd) == 0;
}

} // namespace sdcard
