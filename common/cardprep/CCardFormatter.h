#pragma once
// Formats one removable card (the format dialog's worker): unmount, then mkfs.fat on the
// device where this user may write to it, else udisks2's Block.Format; cards above the big
// size are relabelled, then emptied through the file system. Mounted again at the end.
// A full format cancelled once its erasing has touched the card still ends with the quick
// format's empty file system: the card stays usable; a big card's emptying, once a file is
// gone, runs to its end. A card that refuses writes, or a machine without the program the way
// needs (mkfs.fat, or fatlabel for a big card's label), is refused before anything is done to
// the card.
//
// Format() runs on the worker thread and blocks; Cancel() may come from any thread.

#include "CardFormatRules.h"
#include "platform/Process.h"
#include "platform/VolumeInfo.h"

#include <QFileInfo>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace sdcard {

// The device actions, faked in tests. Every call blocks the worker thread.
class IFormatSystem {
public:
    virtual ~IFormatSystem() = default;
    // Empty when cards can be prepared on this machine; else why not. Asked before a card is
    // touched; the other calls may fail without it.
    virtual QString Unavailable() { return {}; }
    // Whether this user may write to the block device itself (root, the disk group).
    virtual bool CanWriteDevice(const QString& device) const = 0;
    // Whether the device refuses every write (platform::DeviceWriteProtected); the system's words, where
    // it gave any, in `why`.
    virtual bool WriteProtected(const QString& device, QString* why) const;
    // Whether the system program `name` (mkfs.fat, fatlabel) is installed, as SystemProgram
    // finds it. udisks2 runs the same programs to write a FAT file system and its label.
    virtual bool HasProgram(const QString& name) const;
    virtual platform::VolumeResult Unmount(const QString& device) = 0;
    // Mounts the device; its mount point, or empty with the reason in `error`.
    virtual QString Mount(const QString& device, QString* error) = 0;
    // udisks2 Block.Format to vfat with `label`, zeroing first when `erase`. `progress` gets
    // the job's percent and returns false to cancel the job.
    virtual platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                              const std::function<bool(int)>& progress) = 0;
    // udisks2 Filesystem.SetLabel on the unmounted device.
    virtual platform::VolumeResult SetLabel(const QString& device, const QString& label) = 0;
    virtual platform::ProcessResult Run(const QString& program, const QStringList& args) = 0;
    // Holds the machine awake (logind idle and sleep inhibitor) while the result lives; none
    // when no inhibitor can be had: the format goes on.
    virtual std::shared_ptr<void> KeepAwake() { return nullptr; }
};

enum class FormatState { Success = 0, Failed = 1, Cancelled = 2 };

// The step a format failed in, named to the user beside the system's reason.
enum class FormatStep { None, Unmount, Erase, MakeFileSystem, Relabel, Mount, Empty };

// The Message key that names `step`; empty for None.
QString FormatStepKey(FormatStep step);

// Why a format was refused before anything was done to the card. OtherCard: the device no
// longer holds the card the format was started for (it was taken out, or another was put in
// its place); what is there was mounted again untouched.
enum class FormatRefusal { None, WriteProtected, NoMkfsFat, NoFatlabel, OtherCard };

// The Message key that says it; empty for None.
QString FormatRefusalKey(FormatRefusal refusal);

struct FormatTarget {
    QString device;      // /dev/sdb1, or an image file in tests
    QString mountPoint;  // where it is mounted now
    std::optional<quint64> totalBytes;
    int sectorBytes = 512;
    bool emptyBigCards = true;  // off for Roadlens's older dialog, which formats every card
    // The identity of the file system on the device as it tells it now (its volume serial or
    // UUID; nothing when it cannot be read), asked on the worker; empty: not asked. Before its
    // first write to the card the format compares it with `cardId`, the card's when the format
    // was started, and writes nothing to another; after udisks2's format job it reads the new
    // one, before the card is mounted again.
    std::function<std::optional<QString>()> readCardId = {};
    std::optional<QString> cardId = std::nullopt;
};

struct FormatOutcome {
    FormatState state = FormatState::Failed;
    bool began = false;   // a write reached the card: its contents may be gone
    bool formatted = false; // the format itself went through: the card is empty now
    bool erased = false;  // the erasing wrote, or a cancelled emptying ran to its end: the old contents are gone
    bool emptied = false; // a big card's files were deleted one by one (all, or some before a failure)
    bool startWritten = false; // mkfs.fat failed after it had overwritten the card's start: the old file system is damaged
    FormatRefusal refused = FormatRefusal::None; // refused before anything was done
    QString mountPoint;   // after a success, or a refusal (the card was never unmounted)
    FormatStep step = FormatStep::None; // where it failed
    QString error;        // why not: the reason the system gave
    QString remountError; // after another failure: why the card could not be mounted again
    // After a success: the identity the card's file system has now, known before the card was
    // mounted again (the serial given to mkfs.fat; read once udisks2's job had ended; a big
    // card's own, kept). Whatever is mounted now is the formatted card only if it has this one.
    std::optional<QString> cardId = std::nullopt;
};

// How the worker reaches the dialog; calls come on the worker thread.
class IFormatProgress {
public:
    virtual ~IFormatProgress() = default;
    virtual void Percent(int percent) = 0;
    // The please-wait dialog, for the big-card emptying.
    virtual void WaitShow() {}
    virtual void WaitClose() {}
};

class CCardFormatter {
public:
    explicit CCardFormatter(IFormatSystem& system);
    virtual ~CCardFormatter() = default;

    FormatOutcome Format(const FormatTarget& target, bool quick, IFormatProgress& progress);
    void Cancel() { m_cancel = true; }

    // Writes zeros over the whole device with percent and cancel, syncing them to the card as
    // it goes; false on a write or sync failure (with the reason in `error`) or a cancel (then
    // `cancelled` is set). `touched` tells whether a write reached the device: set once one
    // has gone through.
    bool EraseDevice(const QString& device, IFormatProgress& progress, bool& cancelled, bool& touched,
                     QString* error = nullptr);

protected:
    // Deletes one entry of a big card's root, a folder with everything in it; `removedAny` is
    // set once something is gone. The first file or folder that cannot be deleted is named in
    // `failure` with the system's words. A test hooks in here to cancel between two deletions,
    // or to keep a file.
    virtual bool RemoveCardEntry(const QFileInfo& entry, bool& removedAny, QString& failure);
    // Puts the erasing's writes on the card (fsync); false with errno set when the card took
    // them not. A test fails it here, as a failing card does.
    virtual bool SyncDevice(int fd);

private:
    FormatOutcome FormatDevice(const FormatTarget& target, const CardFormatPlan& plan, IFormatProgress& progress);
    FormatOutcome EmptyBigCard(const FormatTarget& target, IFormatProgress& progress);
    FormatOutcome EmptyBigCardSteps(const FormatTarget& target, IFormatProgress& progress);
    FormatOutcome Remount(FormatOutcome outcome, const QString& device);
    // Whether the device still holds the card the format was started for.
    static bool SameCard(const FormatTarget& target);
    // The refusal for a device that holds another card (or none): mounted again as it was.
    FormatOutcome RefuseOtherCard(FormatOutcome outcome, const QString& device);
    // The quick format's steps after a cancel that came once the erasing had begun.
    FormatOutcome AfterErasingCancelled(FormatOutcome outcome, const FormatTarget& target, const CardFormatPlan& plan,
                                        quint32 serial);

    IFormatSystem& m_system;
    std::atomic<bool> m_cancel{false};
};

} // namespace sdcard
