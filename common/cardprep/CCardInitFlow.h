#pragma once
// Preparing a card for the recorder, after the user has picked it: checks, backup of the
// card's configuration, the format (through the host's format dialog), the folder tree, the
// restore and the optional program copies. Two variants: the configuration tool's, and the
// playback program's older one (six files, five folders, its own default configuration).
//
// The flow runs on the calling (user-interface) thread; what reads or writes the card runs on a
// job of its own (CCardWalk) that the host waits for: the walks of the whole card and the
// reading of the configuration with a Cancel, the steps after the format to their end. The
// host's format dialog runs its worker while RunFormat is inside.

#include "CCardFingerprint.h"
#include "CCardWalk.h"
#include "ICardAccess.h"
#include "platform/VolumeIdentity.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sdcard {

enum class CardFlowVariant { Configurator, Roadlens };

struct CardInitOptions {
    bool backup = true;
    // Either copy puts the card-programs folder's files (the programs' portable archive, which
    // holds the player and the tool together) into the card's pcsw folder; both, once.
    bool copyPlayer = false;  // the older variant's "copy setup file"
    bool copyTool = false;
    bool masterSd = false;    // returned by the dialog, not used
    bool noConfig = false;
};

enum class FormatEnd {
    Done,            // formatted; the options are valid
    Closed,          // closed before any format began: the card is untouched
    FailedAfterStart, // a format began and failed or was cancelled: the card may be emptied
    FormattedNotMounted, // formatted, then a later step failed: the card is empty and not mounted
    FailedErased,      // failed after the erasing had written: the card holds no file system
    FailedErasing,     // the erasing itself failed once it had written: the card's start is zeroed, the rest not
    CancelledErased,   // cancelled after the erasing had begun: the card holds an empty file system
    CancelledUnusable, // cancelled after the erasing had begun, and no new file system could be written
    CancelledEmptied,  // a big card cancelled once a file was deleted: every file was deleted
    FailedPartlyEmptied, // a big card's emptying stopped at a file that could not be deleted: part of its files are gone
    FailedStartWritten   // mkfs.fat failed after overwriting the card's start: its old file system is damaged
};

struct FormatReport {
    FormatEnd end = FormatEnd::Closed;
    CardInitOptions options;
    QString mountPoint;  // where the card is mounted after a format
    QString failure;     // the format's own ends: the step that failed and the system's words
    // After a format: the identity of the card's new file system, known before the card was
    // mounted again (FormatOutcome::cardId); the flow writes only to the card that has it.
    std::optional<QString> cardId = std::nullopt;
};

// What the format dialog asks of the card flow. A card is what it is, not where it is: the
// same reader at the same folder can hold another card by the time Start is pressed.
struct FormatChecks {
    // At Start, on the flow's thread, before anything is done to the card: whether the card is
    // still the one the dialog was opened for (then its configuration is kept, from it). `keep`:
    // the user asks for the card's configuration back on it, so all of it must be read. False
    // when the format may not begin: the flow has said why (or the user cancelled the reading of
    // the card), and nothing was done.
    std::function<bool(bool keep)> atStart;
    // The identity of the file system on the card's device, read now (on the format's worker
    // thread): the format compares it with `cardId` before it first writes to the card, and
    // reads the new one once udisks2 has formatted it.
    std::function<std::optional<QString>()> readCardId = {};
    std::optional<QString> cardId = std::nullopt;
};

// The window side of the flow; every call comes on the flow's thread.
class ICardInitHost {
public:
    virtual ~ICardInitHost() = default;
    // The playback program's close-media step (stop playback, close the source).
    virtual void CloseMedia() {}
    // A message box: `key` of the Message section, `detail` appended when not empty.
    virtual void ShowMessage(const QString& key, const QString& detail) = 0;
    // The text of `key` of the Message section, for a line of a detail.
    virtual QString MessageText(const QString& key) { return key; }
    // Empty when cards can be formatted on this machine; else why not (asked before the card
    // is touched).
    virtual QString FormatUnavailable() { return {}; }
    // While the flow reads the whole card (when the dialog opens, at Start, and a card found at
    // another folder), which can take seconds on a card of many files or a slow one: the walk
    // runs on its own thread; the host shows that the card is being read (walk.Entries()) with
    // a Cancel, the windows going on, until walk.Done() (true). A Cancel calls walk.Cancel()
    // and returns false at once, whether or not the walk has ended.
    virtual bool WaitForWalk(CCardWalk& walk)
    {
        walk.Wait();
        return true;
    }
    // The modal format dialog for the card, which asks `checks` (FormatChecks).
    virtual FormatReport RunFormat(const platform::MountInfo& card, const FormatChecks& checks) = 0;
    // The card's files at `mountPoint`.
    virtual std::unique_ptr<ICardAccess> OpenCard(const QString& mountPoint) = 0;
};

struct CardInitSetup {
    CardFlowVariant variant = CardFlowVariant::Configurator;
    QString programFolder;  // read-only assets: the older variant's default configuration, card programs
    QString backupBase;     // a folder of the program's own; each run makes its folder in it
    std::function<void(const QString&)> trace;  // developer trace; may be empty
    // Puts the default configuration on the card, appending what failed; empty: the program
    // folder's config/setting.ini and config/selfadj.ini (the older variant: its setting.ini).
    std::function<bool(ICardAccess& card, QStringList& failed)> copyDefaultConfig;
    // For tests: each walk's hold (CCardWalk), called on the walk's thread.
    std::function<void(qint64 entries)> holdWalk = {};
};

enum class CardInitResult { NotCard, TooSmall, NotFormatted, FormatFailed, Completed, CompletedWithFailures };

class CCardInitFlow {
public:
    CCardInitFlow(CardInitSetup setup, const platform::IVolumeInfo& volumes, ICardInitHost& host);

    // The flow for the folder the user chose (the card's mount root). It works on the card
    // mounted there when it is called: at Start, and before each later step that writes, it
    // checks that the card is still that one, and writes nothing to another. At Start the card
    // must also hold what it held when the dialog opened (CCardFingerprint): a block copy, or a
    // card without identity, in its place is refused, as another identity is. Asked to keep the
    // card's configuration, Start refuses a card of which a kept file or its folder could not be
    // read, naming them; not asked, these are left out and the card gets the default one. After
    // the format it is the card with the new file system's identity, known before the card was
    // mounted again. A walk of the card cancelled when the dialog opens ends the flow.
    CardInitResult Run(const QString& chosenPath);

    // The card files the variant backs up, relative to the card.
    static QStringList BackupFiles(CardFlowVariant variant);
    // The folder of the programs copied onto cards for the program folder: <prefix>/lib/roadlens/
    // card-programs when it is an installation's <prefix>/share/roadlens, else in it (a build).
    static QString CardProgramsFolder(const QString& programFolder);
    // The regular files in it, by name; both copy options put these into the card's pcsw.
    static QStringList CardPrograms(const QString& programFolder);
    static QStringList CardFolders(CardFlowVariant variant);

    // This run's backup folder; empty before a backup or after it was removed.
    QString BackupFolder() const { return m_backupFolder; }

private:
    // At the format dialog's Start: the card still the one, its configuration kept.
    bool AtStart(bool keep);
    // Whether the card mounted on the card's folder is still m_card.
    bool StillTheCard() const;
    // Start when the card's folder no longer holds m_card: says where the card is, or that it
    // is gone or another card is there. False, as nothing may be done.
    bool RefuseNotTheCard();
    // Start when the card read differently than when the dialog opened (a file or folder read
    // then and not now, or the reverse): each is named with the system's words. False.
    bool RefuseUnread(const std::vector<CardReadError>& errors);
    // The card's configuration copied into this run's backup folder. With `keep`, all of it
    // must be read: what cannot be is refused and named, and nothing is kept.
    bool KeepConfiguration(bool keep);
    // What the card at `cardRoot` holds now, read on a walk while the host waits; nothing when
    // the user cancelled. `device`: the card's, whose identity the walk reads first for the
    // window thread's next look at it.
    std::optional<CCardFingerprint> Fingerprint(const QString& cardRoot, const QString& device = QString()) const;
    // The card path as the user's system names it, on the card's folder.
    QString OnCard(const QString& cardPath) const;
    // Where m_card may be mounted now when it is no longer on its device and folder: the folders
    // of the removable mounts with its identity (only where one was read), in mount order; a
    // block copy carries it too.
    QStringList MountedElsewhere() const;
    // The card went, or another is in its place, after it was formatted: nothing more is
    // written, and the message says where its configuration is kept.
    CardInitResult OtherCardAfterFormat(const platform::MountInfo& card);
    bool MakeBackupFolder();
    void RemoveBackups();
    // Whether the backup folder holds a file: a card without configuration files leaves none.
    bool KeptAny() const;
    // Where the card's configuration is kept: the folder when it holds any, else that the card
    // held none (and the empty folder goes).
    void ShowKept();
    bool Restore(ICardAccess& card, const CardInitOptions& options, QStringList& failed);
    bool CopyDefaultConfig(ICardAccess& card, QStringList& failed);
    void CopyPrograms(ICardAccess& card, const CardInitOptions& options, QStringList& failed);
    void Trace(const QString& line) const;
    // For a card whose disk holds other partitions beside the one prepared: the line that names
    // the one formatted and those that keep their files; else empty.
    QString PartitionLine(const platform::MountInfo& card) const;

    // While a job of the flow writes the card, its traces wait for the flow's thread.
    struct TraceBuffer {
        TraceBuffer(QStringList*& slot, QStringList& lines) : m_slot(slot) { m_slot = &lines; }
        ~TraceBuffer() { m_slot = nullptr; }
        QStringList*& m_slot;
    };
    mutable QStringList* m_deferredTraces = nullptr;

    CardInitSetup m_setup;
    const platform::IVolumeInfo& m_volumes;
    ICardInitHost& m_host;
    QString m_backupFolder;
    platform::VolumeIdentity m_card; // the card worked on; after its format, its new file system
    CCardFingerprint m_opened;       // what the card held when the dialog opened
    // What the backup left out as it could not be read (failure lines): kept only where the
    // user did not ask for the card's configuration.
    QStringList m_unread;
};

} // namespace sdcard
